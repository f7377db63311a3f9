/*
 * Builds and runs a notification popup. The window and its four labels are created on the first
 * Show; each Show then places the window on the primary screen's work area, copies the stored
 * properties onto the labels and plays the optional sound. Setters store a value and, once the
 * window exists, apply it at once or through RepaintTip, which resets the mask and schedules a
 * paint that runs TipFormPaint and then PaintTip. An event filter on the labels turns mouse input
 * into window drags, clicks that run a handler or open a link, and closing.
 */
#include "components/TkvTipDialog.h"

#include "components/LinkOpener.h"
#include "components/ProgramArtwork.h"
#include "components/TColor.h"
#include "components/TipGradient.h"
#include "components/TkvTipForm.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace {

QFont tipFont(bool bold)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    font.setBold(bold);
    return font;
}

// A label shows line feeds; CR LF and lone CRs become one.
QString displayText(QString text)
{
    // CR LF is replaced before lone CRs; the other order would turn each CR LF into two line
    // feeds. Example: "a\r\nb\rc" becomes "a\nb\nc".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QRect workArea()
{
    // With no primary screen the area is a null rectangle at the origin, and PlaceWindow computes
    // from its zero-size edges.
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace

TkvTipDialog::TkvTipDialog(QObject *owner, WaveOutDeviceFactory deviceFactory)
    : QObject(owner), FAbout(QStringLiteral("关于.")), FTitle(QStringLiteral("Zemblar")),
      FText(QStringLiteral("这是一条提示.\r\n点击右上角的图标关闭.")), FColor(TColor::toQColor(0xFF80FF)),
      FTitleFontColor(Qt::black), FTextFontColor(Qt::black), FGradientColorStrat(TColor::toQColor(0xFFEEDD)),
      FGradientColorStop(TColor::toQColor(0xF9F9F9)), FBorderColor(TColor::toQColor(0xFFFFFF)),
      FWave(std::make_unique<TkvWave>(std::move(deviceFactory))), FMemStream(ProgramArtwork::TipCloseIcon()),
      m_opener(&LinkOpener::desktop())
{
}

TkvTipDialog::~TkvTipDialog()
{
    FWave->Stop();
    // While the window goes, FTipForm is already null and the filter ignores its children.
    FTipForm.reset();
}

QWidget *TkvTipDialog::TipForm() const
{
    return FTipForm.get();
}

void TkvTipDialog::SetLinkOpener(LinkOpener *opener)
{
    m_opener = opener ? opener : &LinkOpener::desktop();
}

QLabel *TkvTipDialog::newLabel(const char *name, QRect geometry, bool bold)
{
    // Needs FTipForm already built. The filter sends every label's mouse events to eventFilter,
    // and applyCursors later clears the hand cursor on the title, text and picture labels that
    // have no link.
    auto *label = new QLabel(FTipForm.get());
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFont(tipFont(bold));
    label->setCursor(Qt::PointingHandCursor);
    label->installEventFilter(this);
    return label;
}

void TkvTipDialog::CreateTipForm()
{
    // The form calls back into TipFormPaint for painting, so overrides of the paint methods take
    // effect.
    FTipForm = std::make_unique<TkvTipForm>([this](QPainter &painter) { TipFormPaint(painter); });
    FTipForm->setObjectName(QStringLiteral("FTipForm"));
    FTipForm->setFont(tipFont(false));
    FTipForm->move(0, 0);
    FTipForm->resize(WindowWidth, WindowHeight);

    FLabText = newLabel("FLabText", QRect(78, 24, 170, 66), false);

    FImgClose = newLabel("FImgClose", QRect(236, 5, 16, 16), false);
    // A CloseIcon set before the window exists wins over the built-in icon bytes in FMemStream.
    applyCloseImage(FCloseIcon.isNull() ? Picture::fromData(FMemStream).pixmap()
                                        : Picture::fromIcon(FCloseIcon, QSize(16, 16)).pixmap());

    FLabTitle = newLabel("FLabTitle", QRect(5, 5, 3, 13), true);

    FImage = newLabel("Image", QRect(16, 38, 38, 38), false);
    FImage->setAlignment(Qt::AlignCenter);
    RepaintTip();
}

QPoint TkvTipDialog::PlaceWindow(TkvPosition position, const QRect &area, QSize window, QPoint custom)
{
    // Example on a 1920 × 1040 area at the origin with a 258 × 98 window: right = 1919 + 1 − 258 −
    // 7 = 1655 and bottom = 1039 + 1 − 98 − 7 = 934, so PoRightBottom gives (1655, 934) and
    // PoDesktopCenter gives (831, 471).
    const int right = area.right() + 1 - window.width() - Margin;
    const int bottom = area.bottom() + 1 - window.height() - Margin;
    const int left = area.left() + Margin;
    const int top = area.top() + Margin;
    switch (position) {
    case PoDesktopCenter:
        return area.topLeft() + QPoint((area.width() - window.width()) / 2, (area.height() - window.height()) / 2);
    case PoRightTop:
        return {right, top};
    case PoRightBottom:
        return {right, bottom};
    case PoLeftTop:
        return {left, top};
    case PoLeftBottom:
        return {left, bottom};
    case PoCustom:
        break;
    }
    return custom;
}

void TkvTipDialog::Show()
{
    if (!FTipForm)
        CreateTipForm();
    // The frame size is used so the whole window, frame included, keeps the margin; for PoCustom
    // the stored WindowLeft and WindowTop are the place.
    FTipForm->move(PlaceWindow(FPosition, workArea(), FTipForm->frameGeometry().size(), {FWindowLeft, FWindowTop}));
    FTipForm->setWindowOpacity(FAlphaBlendValue / 255.0);

    // The text and picture links take effect only here, as the click handlers read these copies.
    m_textHint = FTextLink;
    m_imageHint = FImageLink;
    FLabTitle->setText(FTitle);
    FLabTitle->adjustSize();
    m_titleHint = FTitleLink;
    FLabText->setText(displayText(FText));

    FImage->setVisible(FShowImage);
    // Without the picture the text label widens to start at x 8 and end 10 pixels short of the
    // window's width, which is 248 pixels for the 258-pixel window.
    if (FShowImage)
        FLabText->setGeometry(78, FLabText->y(), 170, FLabText->height());
    else
        FLabText->setGeometry(8, FLabText->y(), FTipForm->width() - 10, FLabText->height());

    FLabText->setStyleSheet(TColor::labelStyleSheet(FTextFontColor));
    FLabTitle->setStyleSheet(TColor::labelStyleSheet(FTitleFontColor));
    applyCursors();
    FImage->setPixmap(FPicture.pixmap());

    // OnShow runs before FIsClose is set and before the window appears, so the handler sees IsOpen
    // as it was before this Show.
    if (FOnShow)
        FOnShow(this);
    FIsClose = true;
    // Sound plays only when enabled and the wave holds some bytes.
    if (FWavePlay && FWave->FileSize() > 0)
        FWave->Play();
    FTipForm->show();
}

void TkvTipDialog::Close()
{
    if (!FTipForm || !FIsClose)
        return;
    FWave->Stop();
    if (FOnClose)
        FOnClose(this);
    FTipForm->hide();
    FIsClose = false;
}

void TkvTipDialog::applyCursors()
{
    // A label without a link gets the default cursor back, so only the clickable ones show the
    // hand.
    const auto cursorFor = [](QLabel *label, const QString &link) {
        if (link.isEmpty())
            label->unsetCursor();
        else
            label->setCursor(Qt::PointingHandCursor);
    };
    cursorFor(FLabTitle, FTitleLink);
    cursorFor(FLabText, FTextLink);
    cursorFor(FImage, FImageLink);
}

void TkvTipDialog::applyCloseImage(const QPixmap &pixmap)
{
    FImgClose->setPixmap(pixmap);
    // Sized by the pixmap's device-independent size, so a high-density pixmap keeps its logical
    // size on screen.
    FImgClose->resize(pixmap.deviceIndependentSize().toSize());
}

void TkvTipDialog::SetText(const QString &value)
{
    FText = value;
    if (FTipForm)
        FLabText->setText(displayText(value));
}

void TkvTipDialog::SetTitleLink(const QString &value)
{
    FTitleLink = value;
    if (FTipForm)
        m_titleHint = value;
}

void TkvTipDialog::SetTitleFontColor(const QColor &value)
{
    FTitleFontColor = value;
    if (FTipForm)
        FLabTitle->setStyleSheet(TColor::labelStyleSheet(value));
}

void TkvTipDialog::SetTextFontColor(const QColor &value)
{
    FTextFontColor = value;
    if (FTipForm)
        FLabText->setStyleSheet(TColor::labelStyleSheet(value));
}

void TkvTipDialog::SetAlphaBlendValue(quint8 value)
{
    FAlphaBlendValue = value;
    if (FTipForm)
        FTipForm->setWindowOpacity(value / 255.0);
}

void TkvTipDialog::SetImagePath(const QString &value)
{
    // The existence check runs on the host path the opener gives, while ImagePath keeps the value
    // as it was passed.
    const QString host = m_opener->hostPathOf(value);
    if (host.isEmpty() || !QFileInfo::exists(host)) {
        FImagePath.clear();
        return;
    }
    FImagePath = value;
    // The file's icon at 32 × 32 appears only while ShowImage is set, since Show hides the picture
    // label otherwise.
    FPicture = Picture::fromIcon(QFileIconProvider().icon(QFileInfo(host)), QSize(32, 32));
    if (FTipForm)
        FImage->setPixmap(FPicture.pixmap());
}

void TkvTipDialog::SetCloseIcon(const QIcon &value)
{
    FCloseIcon = value;
    if (FTipForm && !value.isNull())
        applyCloseImage(Picture::fromIcon(value, QSize(16, 16)).pixmap());
}

void TkvTipDialog::SetWindowLeft(int value)
{
    FWindowLeft = value;
    // A later Show places the window again by Position, which uses these values only for PoCustom.
    if (FTipForm)
        FTipForm->move(value, FTipForm->y());
}

void TkvTipDialog::SetWindowTop(int value)
{
    FWindowTop = value;
    if (FTipForm)
        FTipForm->move(FTipForm->x(), value);
}

void TkvTipDialog::SetColor(const QColor &value)
{
    if (value == FColor)
        return;
    FColor = value;
    // Repaints only in gcsDefault; other styles show the new color at their next repaint.
    if (FGradientColorStyle == gcsDefault)
        RepaintTip();
}

void TkvTipDialog::SetGradientColorStrat(const QColor &value)
{
    if (value == FGradientColorStrat)
        return;
    FGradientColorStrat = value;
    RepaintTip();
}

void TkvTipDialog::SetGradientColorStop(const QColor &value)
{
    if (value == FGradientColorStop)
        return;
    FGradientColorStop = value;
    RepaintTip();
}

void TkvTipDialog::SetGradientColorStyle(TkvGradientColorStyle value)
{
    if (value == FGradientColorStyle)
        return;
    FGradientColorStyle = value;
    RepaintTip();
}

void TkvTipDialog::SetBorderStyle(TFormBorderStyle value)
{
    if (value == FBorderStyle)
        return;
    FBorderStyle = value;
    RepaintTip();
}

void TkvTipDialog::SetBorderColor(const QColor &value)
{
    if (value == FBorderColor)
        return;
    FBorderColor = value;
    RepaintTip();
}

QRegion TkvTipDialog::RoundRegion(QSize client)
{
    // A rounded rectangle from (4, 2) to (width - 4, height - 4) whose 4 × 4
    // corner ellipses take one pixel off each corner.
    const QRect box(QPoint(4, 2), QPoint(client.width() - 5, client.height() - 5));
    // Two overlapping rectangles, one a pixel narrower and one a pixel shorter, leave out the four
    // corner pixels. Example for 258 × 98: the box runs from (4, 2) to (253, 93), and the points
    // (4, 2), (253, 2), (4, 93) and (253, 93) fall outside.
    return QRegion(box.adjusted(1, 0, -1, 0)) + QRegion(box.adjusted(0, 1, 0, -1));
}

void TkvTipDialog::RepaintTip()
{
    if (!FTipForm)
        return;
    applyRegion();
    FTipForm->update();
}

void TkvTipDialog::applyRegion()
{
    // Only bsNone is masked; every other style clears the mask. An equal mask is skipped, so the
    // same shape is not set again.
    const QRegion region = FBorderStyle == bsNone ? RoundRegion(FTipForm->size()) : QRegion();
    if (region == FTipForm->mask())
        return;
    if (region.isEmpty())
        FTipForm->clearMask();
    else
        FTipForm->setMask(region);
}

void TkvTipDialog::TipFormPaint(QPainter &painter)
{
    PaintTip(painter);
}

void TkvTipDialog::PaintTip(QPainter &painter)
{
    if (!FTipForm)
        return;
    const QRect client = FTipForm->rect();
    painter.fillRect(client, FColor);
    // The gradient is drawn one pixel in from each edge over the FColor fill, and a null gradient
    // image leaves the plain fill.
    const QRect area = client.adjusted(1, 1, -1, -1);
    const QImage background = TipGradient::Render(FGradientColorStyle, FGradientColorStrat, FGradientColorStop, area.size());
    if (!background.isNull())
        painter.drawImage(area.topLeft(), background);
    if (FBorderStyle == bsSingle)
        PaintBorder(painter);
}

void TkvTipDialog::PaintBorder(QPainter &painter)
{
    const QRect client = FTipForm->rect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::NoBrush);
    const auto frame = [&](const QRect &r) {
        painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), FBorderColor);
        painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), FBorderColor);
        painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), FBorderColor);
        painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), FBorderColor);
    };
    // Two nested one-pixel frames give a two-pixel border, the outer one on the window's edge.
    frame(client.adjusted(1, 1, -1, -1));
    frame(client);
}

void TkvTipDialog::clickAction(const TNotifyEvent &event, const QString &link)
{
    if (event) {
        event(this);
        return;
    }
    // Trimmed so a whitespace-only link opens nothing.
    const QString target = link.trimmed();
    if (!target.isEmpty())
        m_opener->openTarget(target);
}

bool TkvTipDialog::isClick(QWidget *control, QEvent *event)
{
    // Callers pass only press and release events. Other buttons return before touching
    // m_pressedOn, so a right click cannot cancel or complete a left one.
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        m_pressedOn = control;
        return false;
    }
    // A click needs the press on the same control and the release inside its rectangle; either way
    // the press is forgotten.
    const bool click = m_pressedOn == control && control->rect().contains(mouse->position().toPoint());
    m_pressedOn = nullptr;
    return click;
}

// The text and the picture drag the window, and are clicked when released
// without moving.
bool TkvTipDialog::dragFilter(QWidget *control, QEvent *event)
{
    const auto global = [event] { return static_cast<QMouseEvent *>(event)->globalPosition().toPoint(); };
    const auto left = [event] { return static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton; };
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (left())
            FTipForm->DragPress(global());
        isClick(control, event);
        return true;
    case QEvent::MouseMove:
        return FTipForm->DragMove(global());
    case QEvent::MouseButtonRelease:
        // When DragRelease reports a drag, the pending press is dropped so no click follows.
        if (left() && FTipForm->DragRelease()) {
            m_pressedOn = nullptr;
            return true;
        }
        if (isClick(control, event))
            clickAction(control == FLabText ? FOnTextCilck : FOnImageCilck,
                        control == FLabText ? m_textHint : m_imageHint);
        return true;
    default:
        return false;
    }
}

bool TkvTipDialog::titleFilter(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        isClick(FLabTitle, event);
        return true;
    case QEvent::MouseButtonRelease:
        if (isClick(FLabTitle, event))
            clickAction(FOnTitleCilck, m_titleHint);
        return true;
    case QEvent::Enter:
    case QEvent::Leave: {
        QFont font = FLabTitle->font();
        // Underlined on enter and plain on leave; returning false leaves the event to the label.
        font.setUnderline(event->type() == QEvent::Enter);
        FLabTitle->setFont(font);
        return false;
    }
    default:
        return false;
    }
}

bool TkvTipDialog::closeImageFilter(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        isClick(FImgClose, event);
        return true;
    case QEvent::MouseButtonRelease:
        if (isClick(FImgClose, event))
            Close();
        return true;
    case QEvent::Enter:
        // Shifted down 2 on enter and back up 2 on leave, so each pair returns it to its place.
        FImgClose->move(FImgClose->pos() + QPoint(0, 2));
        return false;
    case QEvent::Leave:
        FImgClose->move(FImgClose->pos() - QPoint(0, 2));
        return false;
    default:
        return false;
    }
}

bool TkvTipDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (!FTipForm)
        return false;
    if (watched == FLabText || watched == FImage)
        return dragFilter(static_cast<QWidget *>(watched), event);
    if (watched == FLabTitle)
        return titleFilter(event);
    if (watched == FImgClose)
        return closeImageFilter(event);
    return QObject::eventFilter(watched, event);
}
