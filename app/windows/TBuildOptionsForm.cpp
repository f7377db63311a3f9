/*
 * Builds the build options window, which mirrors the build options model in seven path edits and
 * one compiler-options pane. Values flow both ways: each edit and the pane write to the model as
 * their text changes, and Refresh writes the model back into the controls whenever the model or
 * the settings change. MakeControls makes the controls lazily, and setVisible, Edit and DCCOptions
 * all call it first; until then only the caption follows the model. Every edit's right button
 * leads to EditEvnent, which picks a folder dialog or the search-path editor by the edit's tag.
 */
#include "app/windows/TBuildOptionsForm.h"

#include "app/core/AppContext.h"
#include "app/core/AppSettings.h"
#include "app/core/BuildOptions.h"
#include "app/windows/CodePane.h"
#include "app/windows/FormFont.h"
#include "app/windows/TDialogForm.h"
#include "components/TColor.h"
#include "components/TkvDirDialog.h"
#include "components/TkvLabBtnEdit.h"
#include "toolchain/KvTextHelpers.h"

#include <QLabel>

namespace {

// One row of the edits table: the object name and the top y in pixels; the row's index is the
// edit's tag.
struct EditRow
{
    const char *name;
    int y;
};

// By Tag.
constexpr EditRow kEdits[] = {{"Edit_Output", 82},       {"Edit_Bplout", 107},      {"Edit_DCPOut", 132},
                              {"Edit_DCUOut", 157},      {"Edit_SearchPath32", 7}, {"Edit_SearchPath64", 32},
                              {"Edit_SearchPathOsx", 57}};

} // namespace

TBuildOptionsForm::TBuildOptionsForm(AppContext &ctx, TkvDirDialog &dirDialog, TDialogForm &dialogForm, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_ctx(ctx),
      m_dirDialog(dirDialog),
      m_dialogForm(dialogForm)
{
    setObjectName(QStringLiteral("BuildOptionsForm"));
    setFont(FormFont());
    // The size is fixed at 449 x 252 because every control is placed by absolute geometry, with no
    // layout to adapt it.
    setFixedSize(449, 252);

    // The caption is the model's from the start; the controls come later.
    setWindowTitle(m_ctx.Build().Caption());
    // Keeps the caption in step with the model even while the edits and the pane are not yet made.
    connect(&m_ctx.Build(), &BuildOptions::changed, this, [this] { setWindowTitle(m_ctx.Build().Caption()); });
}

TkvLabBtnEdit *TBuildOptionsForm::Edit(int tag)
{
    MakeControls();
    // at throws std::out_of_range for a tag outside the array's seven slots instead of reading
    // past it.
    return m_edits.at(tag);
}

CodePane *TBuildOptionsForm::DCCOptions()
{
    MakeControls();
    return m_dccOptions;
}

void TBuildOptionsForm::setVisible(bool visible)
{
    // The controls are made before the base call, so they are already children when the window
    // first shows.
    if (visible)
        MakeControls();
    QDialog::setVisible(visible);
}

void TBuildOptionsForm::MakeControls()
{
    // The compiler pane is made first, so a non-null pane means every control exists and later
    // calls return at once.
    if (m_dccOptions)
        return;
    // Tab order follows the table: the compiler options, then the edits by place.
    m_dccOptions = new CodePane(QStringLiteral("DCCOptions"), this);
    m_dccOptions->setGeometry(0, 202, 449, 50);
    connect(m_dccOptions, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = m_dccOptions->toPlainText();
        // Empty text gives an empty list, because splitting an empty string would give one empty
        // item; text "-B\n-Q" becomes {"-B", "-Q"}.
        m_ctx.Build().SetDccOptions(text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n')));
    });

    // The edit's tag is its index both in kEdits and in m_edits, so the table order must follow
    // BuildOptions' field order.
    for (int tag = 0; tag < BuildOptions::FieldCount; ++tag) {
        auto *edit = new TkvLabBtnEdit(this);
        edit->setObjectName(QLatin1String(kEdits[tag].name));
        edit->SetTag(tag);
        edit->setGeometry(85, kEdits[tag].y, 356, 19);
        // The edit's own label shows only a blank, in silver.
        edit->EditLabel()->SetCaption(QStringLiteral(" "));
        QPalette silver = edit->EditLabel()->palette();
        silver.setColor(QPalette::WindowText, QColor(0xC0, 0xC0, 0xC0));
        edit->EditLabel()->setPalette(silver);
        edit->SetOnRightButtonClick([this](TkvLabBtnEdit *sender) { EditEvnent(sender); });
        // Each keystroke writes the field to the model by tag; the model's change then reaches
        // Refresh, which finds the text equal and leaves the edit alone.
        connect(edit, &QLineEdit::textChanged, this, [this, tag](const QString &text) {
            m_ctx.Build().SetFieldText(tag, text);
        });
        m_edits[tag] = edit;
    }
    AddLabel("Label2", QStringLiteral(u"搜索路径32: "), 11, 8);
    AddLabel("Label7", QStringLiteral(u"搜索路径64: "), 11, 34);
    AddLabel("Label8", QStringLiteral(u"搜索路径Osx: "), 5, 60);
    AddLabel("Label3", QStringLiteral(u"输出路径: "), 24, 84);
    AddLabel("Label4", QStringLiteral(u"BPL输出路径: "), 7, 110);
    AddLabel("Label5", QStringLiteral(u"DCP输出路径: "), 4, 134);
    AddLabel("Label6", QStringLiteral(u"DCU输出路径: "), 3, 159);
    // This label sits just above the compiler pane, which starts at y 202.
    AddLabel("Label1", QStringLiteral(u"DCC编译指令 ↓ "), 176, 182);

    connect(&m_ctx.Build(), &BuildOptions::changed, this, &TBuildOptionsForm::Refresh);
    connect(&m_ctx.Settings(), &AppSettings::changed, this, &TBuildOptionsForm::Refresh);
    // Fills the new controls from the model once; after that only the two signals above refresh
    // them.
    Refresh();
}

void TBuildOptionsForm::AddLabel(const char *name, const QString &text, int x, int y)
{
    auto *label = new QLabel(text, this);
    label->setObjectName(QLatin1String(name));
    label->move(x, y);
    // No layout manages these labels, so each one is sized to its text here.
    label->adjustSize();
}

void TBuildOptionsForm::Refresh()
{
    const BuildOptions &build = m_ctx.Build();
    for (int tag = 0; tag < BuildOptions::FieldCount; ++tag) {
        // Comparing first avoids setText on equal text, which would emit textChanged again and
        // move the cursor while the user types.
        if (m_edits[tag]->text() != build.FieldText(tag))
            m_edits[tag]->setText(build.FieldText(tag));
    }
    // The 64-bit and Osx search paths can be edited only while the model allows other platforms.
    m_edits[BuildOptions::SearchPath64]->setEnabled(build.OtherPlatformsEnabled());
    m_edits[BuildOptions::SearchPathOsx]->setEnabled(build.OtherPlatformsEnabled());
    const QString lines = build.DccOptions().join(QLatin1Char('\n'));
    if (m_dccOptions->toPlainText() != lines)
        m_dccOptions->setPlainText(lines);
    // The text colour is set again on every refresh, so a settings change recolours the pane at
    // once.
    m_dccOptions->SetTextColor(TColor::toQColor(m_ctx.Settings().DccOptionsColour()));
}

void TBuildOptionsForm::EditEvnent(TkvLabBtnEdit *Sender)
{
    m_ctx.PlaySound(0);
    const int tag = Sender->Tag();
    // Output through DCUOut get a folder dialog, and the chosen path is stored only when the
    // dialog is accepted.
    if (tag >= BuildOptions::Output && tag <= BuildOptions::DCUOut) {
        if (m_dirDialog.Execute())
            m_ctx.Build().SetFieldText(tag, StripTrailingBackslash(m_dirDialog.DirPath()));
    } else if (tag >= BuildOptions::SearchPath32 && tag <= BuildOptions::SearchPathOsx) {
        // The editor gets a platform index counted from SearchPath32: with the header's tags 4-6,
        // SearchPathOsx (6) opens index 2.
        m_dialogForm.ShowSearchPathEditor(tag - BuildOptions::SearchPath32);
    }
}
