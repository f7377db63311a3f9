program Project1;

uses
  Forms,
  Unit1 in 'src\Unit1.pas' {Form1},
  Helpers;

{$R *.res}

begin
  Application.Initialize;
  Application.Run;
end.
