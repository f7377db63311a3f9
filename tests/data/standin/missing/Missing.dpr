program Missing;

uses
  SysUtils,
  NotThere;

begin
end.
