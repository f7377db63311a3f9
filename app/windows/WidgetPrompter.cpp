/*
 * Puts the Prompter's modal questions on screen with Qt's message, input and colour dialogs. Each
 * method wraps its dialog in onUiThread, so a call from another thread blocks until the
 * user-interface thread has shown the box and got the answer. Message boxes go through one table,
 * used first to add the requested buttons and again to map the click back to a modal result.
 */
#include "app/windows/WidgetPrompter.h"

#include "components/TColor.h"

#include <QApplication>
#include <QColorDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

namespace {

// Runs work on the user-interface thread, waiting for it when called elsewhere.
template <typename Result, typename Work>
Result onUiThread(Work work)
{
    if (QThread::currentThread() == qApp->thread())
        return work();
    // Result must be default-constructible, since it is assigned inside the lambda; capturing by
    // reference works because the blocking connection keeps this frame alive until the work has
    // run.
    Result result{};
    QMetaObject::invokeMethod(qApp, [&] { result = work(); }, Qt::BlockingQueuedConnection);
    return result;
}

struct ButtonRow
{
    TMsgDlgBtn button;
    QMessageBox::StandardButton standard;
    TModalResult result;
};

// Each row ties one button flag to its Qt button and to the result returned when it is clicked;
// buttons are added in this order.
constexpr ButtonRow kButtons[] = {
    {mbYes, QMessageBox::Yes, mrYes},         {mbNo, QMessageBox::No, mrNo},
    {mbOK, QMessageBox::Ok, mrOk},            {mbCancel, QMessageBox::Cancel, mrCancel},
    {mbAbort, QMessageBox::Abort, mrAbort},   {mbRetry, QMessageBox::Retry, mrRetry},
    {mbIgnore, QMessageBox::Ignore, mrIgnore}, {mbNoToAll, QMessageBox::NoToAll, mrNoToAll},
    {mbYesToAll, QMessageBox::YesToAll, mrYesToAll}, {mbHelp, QMessageBox::Help, mrHelp},
    {mbClose, QMessageBox::Close, mrClose},
};

QMessageBox::Icon iconOf(TMsgDlgType type)
{
    switch (type) {
    case mtWarning: return QMessageBox::Warning;
    case mtError: return QMessageBox::Critical;
    case mtInformation: return QMessageBox::Information;
    case mtConfirmation: return QMessageBox::Question;
    case mtCustom: break;
    }
    return QMessageBox::NoIcon;
}

// The caption of a message box of that type.
QString captionOf(TMsgDlgType DlgType)
{
    switch (DlgType) {
    case mtWarning: return QStringLiteral(u"警告");
    case mtError: return QStringLiteral(u"错误");
    case mtInformation: return QStringLiteral(u"信息");
    case mtConfirmation: return QStringLiteral(u"确认");
    case mtCustom: break;
    }
    // mtCustom, and any other value, takes the application's name as caption.
    return QApplication::applicationName();
}

int showMessage(const QString &msg, TMsgDlgType type, TMsgDlgButtons buttons)
{
    QMessageBox box(iconOf(type), captionOf(type), msg, QMessageBox::NoButton,
                    QApplication::activeWindow());
    for (const ButtonRow &row : kButtons) {
        if (buttons & row.button)
            box.addButton(row.standard);
    }
    // All has no standard button, so it is added by text and recognised by pointer after the box
    // closes.
    QAbstractButton *all = (buttons & mbAll) ? box.addButton(QStringLiteral("All"), QMessageBox::AcceptRole) : nullptr;
    // With no flag set the box would have no button to close it, so OK is added.
    if (box.buttons().isEmpty())
        box.addButton(QMessageBox::Ok);
    box.exec();
    if (all && box.clickedButton() == all)
        return mrAll;
    const QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
    for (const ButtonRow &row : kButtons) {
        if (row.standard == pressed)
            return row.result;
    }
    // No row matched, as when the click maps to no standard button; Cancel is reported only if it
    // was offered.
    return (buttons & mbCancel) ? mrCancel : mrNone;
}

} // namespace

int WidgetPrompter::MessageDlg(const QString &Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons)
{
    return onUiThread<int>([&] { return showMessage(Msg, DlgType, Buttons); });
}

bool WidgetPrompter::Question(const QString &Caption, const QString &Text)
{
    return onUiThread<bool>([&] {
        return QMessageBox::question(QApplication::activeWindow(), Caption, Text, QMessageBox::Yes | QMessageBox::No) ==
               QMessageBox::Yes;
    });
}

bool WidgetPrompter::InputQuery(const QString &Caption, const QString &Prompt, QString &Value)
{
    return onUiThread<bool>([&] {
        bool ok = false;
        const QString text =
            QInputDialog::getText(QApplication::activeWindow(), Caption, Prompt, QLineEdit::Normal, Value, &ok);
        // Value is both the initial text and the output, and it is left untouched when the user
        // cancels.
        if (ok)
            Value = text;
        return ok;
    });
}

std::optional<int> WidgetPrompter::ChooseColor(int Colour)
{
    return onUiThread<std::optional<int>>([&]() -> std::optional<int> {
        const QColor chosen = QColorDialog::getColor(TColor::toQColor(Colour), QApplication::activeWindow());
        // An invalid colour is how QColorDialog::getColor reports a cancelled dialog.
        if (!chosen.isValid())
            return std::nullopt;
        return static_cast<int>(TColor::fromQColor(chosen));
    });
}
