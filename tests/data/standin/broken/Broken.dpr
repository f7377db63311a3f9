program Broken;

uses
  BadUnit;

begin
end.
