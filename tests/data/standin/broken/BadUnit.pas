unit BadUnit;

interface

implementation

procedure Run;
begin
  x := 1; {zemblar:error E2003 Undeclared identifier: 'x'}
  y := 2; {zemblar:error E2003 Undeclared identifier: 'y'}
end;

end.
