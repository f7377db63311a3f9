unit DemoReg;

interface

uses
  Classes, DesignIntf;

procedure Register;

implementation

procedure Register;
begin
end;

end.
