unit Unit1;

interface

uses
  Windows, SysUtils, Classes, Forms, Helpers;

type
  TForm1 = class(TForm)
  end;

implementation

{zemblar:warning W1036 Variable 'i' might not have been initialized}

end.
