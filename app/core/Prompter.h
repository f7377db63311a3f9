#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// Kinds of message box; the type picks the box's caption, icon and sound.
enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Buttons of a message box, combined as a bit set.
enum TMsgDlgBtn : std::uint16_t {
    mbYes = 0x0001,
    mbNo = 0x0002,
    mbOK = 0x0004,
    mbCancel = 0x0008,
    mbAbort = 0x0010,
    mbRetry = 0x0020,
    mbIgnore = 0x0040,
    mbAll = 0x0080,
    mbNoToAll = 0x0100,
    mbYesToAll = 0x0200,
    mbHelp = 0x0400,
    mbClose = 0x0800,
};
using TMsgDlgButtons = std::uint16_t;
inline constexpr TMsgDlgButtons mbOKOnly = mbOK;
inline constexpr TMsgDlgButtons mbYesNo = mbYes | mbNo;

// What a modal box returns: the button the user pressed.
enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrClose = 8,
    mrHelp = 9,
    mrAll = 12,
    mrNoToAll = 13,
    mrYesToAll = 14,
};

// Every modal question the program asks goes through this seam: the windows
// show real boxes, a headless front end answers on its own, tests script the
// answers. Implementations may be called from a build worker and must then
// wait for the answer on the user-interface thread.
//
// None of these plays a sound; AppContext::SoundMessageDlg plays the sound of
// the type first and then calls MessageDlg.
class Prompter
{
public:
    virtual ~Prompter() = default;

    // The standard message box: text, type, buttons; returns a TModalResult.
    virtual int MessageDlg(const QString &Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons) = 0;
    // The plain question box: caption, question icon, Yes and No. True for Yes.
    virtual bool Question(const QString &Caption, const QString &Text) = 0;
    // A one-line input box; Value is the initial text and, when confirmed, the answer.
    virtual bool InputQuery(const QString &Caption, const QString &Prompt, QString &Value) = 0;
    // The colour chooser, starting at Colour (a colour value: red in the low byte,
    // then green, then blue). Empty when cancelled.
    virtual std::optional<int> ChooseColor(int Colour) = 0;
};
