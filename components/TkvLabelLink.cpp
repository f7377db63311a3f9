/*
 * A plain-text label drawn as a link through a style sheet built from a text colour and the
 * background. Leaving the label restores the rest colour and underline, and entering it swaps to
 * the enter colour without the underline. Suits decides which targets SetLink and SetLinkType
 * accept. A left press followed by a release inside the label calls Click, which hands the target
 * to the LinkOpener.
 */
#include "components/TkvLabelLink.h"

#include "components/LinkOpener.h"
#include "components/TColor.h"

#include <QFileInfo>
#include <QMouseEvent>

TkvLabelLink::TkvLabelLink(QWidget *parent)
    : QLabel(parent), FAbout(QStringLiteral("关于.")), FFontColor(TColor::toQColor(0xFF8000)),
      FEnterFontColor(TColor::toQColor(0x740BF4)), m_opener(&LinkOpener::desktop())
{
    setTextFormat(Qt::PlainText);
    // FontSize starts from the inherited font, so it matches what is drawn until SetFontSize
    // changes it.
    FFontSize = font().pointSize();
    setUnderline(true);
    applyColors(FFontColor);
}

bool TkvLabelLink::Suits(const QString &link, TkvLinkType type) const
{
    switch (type) {
    case TyURL:
        return link.contains(QLatin1String("http"), Qt::CaseInsensitive);
    case TyMail:
        return link.contains(QLatin1Char('@'));
    case TyExe:
        // Existence is checked against the host path at the moment of setting, not at click time.
        return QFileInfo(m_opener->hostPathOf(link)).isFile();
    case TyFolder:
        return QFileInfo(m_opener->hostPathOf(link)).isDir();
    }
    return false;
}

void TkvLabelLink::SetLinkType(TkvLinkType value)
{
    FLinkType = value;
    // The new type is kept even when the old link is dropped.
    if (!Suits(FLink, value))
        FLink.clear();
}

bool TkvLabelLink::SetLink(const QString &value)
{
    if (!Suits(value, FLinkType))
        return false;
    FLink = value;
    return true;
}

void TkvLabelLink::SetFontSize(int value)
{
    if (value <= 0)
        return;
    FFontSize = value;
    QFont f = font();
    f.setPointSize(value);
    setFont(f);
}

void TkvLabelLink::SetFontColor(const QColor &value)
{
    FFontColor = value;
    applyColors(value);
}

void TkvLabelLink::SetBackgroundColor(const QColor &value)
{
    m_background = value;
    // The current hover state picks the text colour, so the background can change under the mouse
    // without a flicker back to the rest colour.
    applyColors(underMouse() ? FEnterFontColor : FFontColor);
}

void TkvLabelLink::SetLinkOpener(LinkOpener *opener)
{
    // Passing null brings back the desktop opener.
    m_opener = opener ? opener : &LinkOpener::desktop();
}

void TkvLabelLink::Click()
{
    switch (FLinkType) {
    case TyURL:
        // The chosen browser gets the link as its single argument.
        if (!FBrowser.isEmpty())
            m_opener->runProgram(FBrowser, {FLink}, QString());
        else
            m_opener->openTarget(FLink);
        break;
    case TyMail:
        // The desktop's mail program, whatever it is.
        m_opener->openTarget(QStringLiteral("mailto:") + FLink);
        break;
    case TyExe:
    case TyFolder:
        // A program starts in its own folder; a document opens in its application.
        m_opener->openTarget(FLink);
        break;
    }
}

void TkvLabelLink::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void TkvLabelLink::mouseReleaseEvent(QMouseEvent *event)
{
    // Pressing inside and releasing outside cancels the click, and so does a press with another
    // button; Click runs only after the base handling.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    QLabel::mouseReleaseEvent(event);
    if (click)
        Click();
}

void TkvLabelLink::enterEvent(QEnterEvent *event)
{
    applyColors(FEnterFontColor);
    setUnderline(false);
    setCursor(Qt::PointingHandCursor);
    QLabel::enterEvent(event);
}

void TkvLabelLink::leaveEvent(QEvent *event)
{
    applyColors(FFontColor);
    setUnderline(true);
    unsetCursor();
    QLabel::leaveEvent(event);
}

void TkvLabelLink::setUnderline(bool on)
{
    QFont f = font();
    f.setUnderline(on);
    // Bold, italic and strike-out are turned off on every call, so those styles never last on this
    // label.
    f.setBold(false);
    f.setItalic(false);
    f.setStrikeOut(false);
    setFont(f);
}

void TkvLabelLink::applyColors(const QColor &text)
{
    setStyleSheet(TColor::labelStyleSheet(text, m_background));
}
