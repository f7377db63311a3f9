/*
 * Holds the seven Delphi sources of the demo projects as raw string literals and hands them out,
 * each paired with the Windows path it belongs at under C:\Projects. The paths group them into
 * three folders: DemoApp (a console program and the two units it names), DemoTools (a package and
 * its two units) and BrokenApp (one program). Each program and package refers to its units by bare
 * file name, so those units must share its folder.
 */
#include "DemoSampleProjects.h"

namespace {

// Running it prints "Hello, Zemblar!" and then, after Add(3) and Add(4), "Total: 7, largest: 4".
const char *const kDemoAppDpr = R"(program DemoApp;

{$APPTYPE CONSOLE}

uses
  SysUtils,
  Greeting in 'Greeting.pas',
  Tally in 'Tally.pas';

var
  Counter: TTally;
begin
  Counter := TTally.Create;
  try
    WriteLn(MakeGreeting('Zemblar'));
    Counter.Add(3);
    Counter.Add(4);
    WriteLn(Format('Total: %d, largest: %d', [Counter.Total, Counter.Largest]));
  finally
    Counter.Free;
  end;
end.
)";

// Trim runs before the test, so an empty or all-blank name gives 'Hello!' and ' Ann ' gives
// 'Hello, Ann!'.
const char *const kGreetingPas = R"(unit Greeting;

interface

function MakeGreeting(const Name: string): string;

implementation

uses
  SysUtils;

function MakeGreeting(const Name: string): string;
begin
  if Trim(Name) = '' then
    Result := 'Hello!'
  else
    Result := Format('Hello, %s!', [Trim(Name)]);
end;

end.
)";

// The first Add always sets FLargest, so a first value of -5 becomes the largest instead of
// staying below the initial 0.
const char *const kTallyPas = R"(unit Tally;

interface

type
  TTally = class
  private
    FTotal: Integer;
    FLargest: Integer;
    FCount: Integer;
  public
    procedure Add(Value: Integer);
    property Total: Integer read FTotal;
    property Largest: Integer read FLargest;
    property Count: Integer read FCount;
  end;

implementation

procedure TTally.Add(Value: Integer);
begin
  Inc(FTotal, Value);
  if (FCount = 0) or (Value > FLargest) then
    FLargest := Value;
  Inc(FCount);
end;

end.
)";

// The contains clause names the two units below by file name; requires rtl is its only dependency.
const char *const kDemoToolsDpk = R"(package DemoTools;

{$ALIGN 8}
{$ASSERTIONS ON}
{$BOOLEVAL OFF}
{$DEBUGINFO ON}
{$EXTENDEDSYNTAX ON}
{$IMPORTEDDATA ON}
{$IOCHECKS ON}
{$LOCALSYMBOLS ON}
{$LONGSTRINGS ON}
{$OPENSTRINGS ON}
{$OPTIMIZATION ON}
{$OVERFLOWCHECKS OFF}
{$RANGECHECKS OFF}
{$REFERENCEINFO ON}
{$SAFEDIVIDE OFF}
{$STACKFRAMES OFF}
{$TYPEDADDRESS OFF}
{$VARSTRINGCHECKS ON}
{$WRITEABLECONST OFF}
{$MINENUMSIZE 1}
{$IMAGEBASE $400000}
{$DESCRIPTION 'Zemblar Demo Tools'}
{$IMPLICITBUILD ON}

requires
  rtl;

contains
  DemoStrings in 'DemoStrings.pas',
  DemoMath in 'DemoMath.pas';

end.
)";

// CountWords treats every character up to and including space as a separator, so '  a bc ' counts
// 2 words.
const char *const kDemoStringsPas = R"(unit DemoStrings;

interface

function Reverse(const S: string): string;
function CountWords(const S: string): Integer;

implementation

function Reverse(const S: string): string;
var
  I, N: Integer;
begin
  N := Length(S);
  SetLength(Result, N);
  for I := 1 to N do
    Result[I] := S[N - I + 1];
end;

function CountWords(const S: string): Integer;
var
  I: Integer;
  InWord: Boolean;
begin
  Result := 0;
  InWord := False;
  for I := 1 to Length(S) do
    if S[I] <= ' ' then
      InWord := False
    else if not InWord then
    begin
      InWord := True;
      Inc(Result);
    end;
end;

end.
)";

// GreatestCommonDivisor(-12, 18): Abs gives 12 and 18, then the loop goes (18,12), (12,6), (6,0)
// and returns 6; both zero gives 0.
const char *const kDemoMathPas = R"(unit DemoMath;

interface

function Clamp(Value, Low, High: Integer): Integer;
function GreatestCommonDivisor(A, B: Integer): Integer;

implementation

function Clamp(Value, Low, High: Integer): Integer;
begin
  if Value < Low then
    Result := Low
  else if Value > High then
    Result := High
  else
    Result := Value;
end;

function GreatestCommonDivisor(A, B: Integer): Integer;
var
  T: Integer;
begin
  A := Abs(A);
  B := Abs(B);
  while B <> 0 do
  begin
    T := A mod B;
    A := B;
    B := T;
  end;
  Result := A;
end;

end.
)";

// Names a unit that is not there, so the log shows a failed build.
const char *const kBrokenAppDpr = R"(program BrokenApp;

{$APPTYPE CONSOLE}

uses
  SysUtils,
  Reports in 'Reports.pas';

begin
  WriteLn(Reports.Summary);
end.
)";

} // namespace

// The list order is the order callers receive the files in.
QList<DemoSampleProjects::File> DemoSampleProjects::files()
{
    // The paths and texts are plain ASCII, so the Latin-1 conversion keeps them byte for byte,
    // with the LF line ends of the literals.
    const auto file = [](const char *path, const char *text) {
        return File{QString::fromLatin1(path), QString::fromLatin1(text)};
    };
    return {
        file("C:\\Projects\\DemoApp\\DemoApp.dpr", kDemoAppDpr),
        file("C:\\Projects\\DemoApp\\Greeting.pas", kGreetingPas),
        file("C:\\Projects\\DemoApp\\Tally.pas", kTallyPas),
        file("C:\\Projects\\DemoTools\\DemoTools.dpk", kDemoToolsDpk),
        file("C:\\Projects\\DemoTools\\DemoStrings.pas", kDemoStringsPas),
        file("C:\\Projects\\DemoTools\\DemoMath.pas", kDemoMathPas),
        file("C:\\Projects\\BrokenApp\\BrokenApp.dpr", kBrokenAppDpr),
    };
}
