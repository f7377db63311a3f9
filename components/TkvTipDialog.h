#pragma once

#include "components/Picture.h"
#include "components/TFormBorderStyle.h"
#include "components/TkvGradientColorStyle.h"
#include "components/TkvPosition.h"

#include "sound/TkvWave.h"
#include "sound/WaveOutDevice.h"

#include <QByteArray>
#include <QColor>
#include <QIcon>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class LinkOpener;
class QLabel;
class QPainter;
class TkvTipForm;

// A notification popup: a small frameless window with a bold title, a block
// of text, an optional picture at the left and a close icon, over a gradient,
// placed at a corner of the screen's work area. The window is built on the
// first Show and reused; it stays until Close (there is no timeout). An
// optional sound plays while it is open.
class TkvTipDialog : public QObject
{
    Q_OBJECT

public:
    using TNotifyEvent = std::function<void(QObject *Sender)>;

    static constexpr int WindowWidth = 258;
    static constexpr int WindowHeight = 98;
    // Distance from the work area's edges.
    static constexpr int Margin = 7;

    // The factory gives the sound's output device (tests pass a fake).
    explicit TkvTipDialog(QObject *owner = nullptr, WaveOutDeviceFactory deviceFactory = {});
    ~TkvTipDialog() override;

    // Builds the window if needed, applies the properties, fires OnShow, starts
    // the sound and shows the window without taking the focus. Again while open:
    // the properties are applied again and the window stays.
    void Show();
    // Stops the sound, fires OnClose and hides the window; nothing when the tip
    // is not open.
    void Close();
    bool IsOpen() const { return FIsClose; }
    // The window; null until the first Show.
    QWidget *TipForm() const;

    // Top-left corner of a window of `window` size placed by `position` on the
    // work area, 7 pixels in from its edges (`custom` for PoCustom).
    static QPoint PlaceWindow(TkvPosition position, const QRect &workArea, QSize window, QPoint custom);
    // The rounded window region for a client size: 4 pixels in at the left,
    // right and bottom, 2 at the top, its corner pixels cut.
    static QRegion RoundRegion(QSize client);

    const QString &About() const { return FAbout; }
    void SetAbout(const QString &value) { FAbout = value; }
    // Applied at the next Show.
    const QString &Title() const { return FTitle; }
    void SetTitle(const QString &value) { FTitle = value; }
    // Lines separated by CR LF or LF; applied at once when the window exists.
    const QString &Text() const { return FText; }
    void SetText(const QString &value);
    const QColor &Color() const { return FColor; }
    void SetColor(const QColor &value);
    // The title link applies at once; the text and picture links at Show.
    const QString &TitleLink() const { return FTitleLink; }
    void SetTitleLink(const QString &value);
    const QString &TextLink() const { return FTextLink; }
    void SetTextLink(const QString &value) { FTextLink = value; }
    const QString &ImageLink() const { return FImageLink; }
    void SetImageLink(const QString &value) { FImageLink = value; }
    const QColor &TitleFontColor() const { return FTitleFontColor; }
    void SetTitleFontColor(const QColor &value);
    const QColor &TextFontColor() const { return FTextFontColor; }
    void SetTextFontColor(const QColor &value);
    // 255 is opaque.
    quint8 AlphaBlendValue() const { return FAlphaBlendValue; }
    void SetAlphaBlendValue(quint8 value);
    // A file or folder whose icon becomes Picture; a path naming nothing
    // clears ImagePath and leaves Picture as it was.
    const QString &ImagePath() const { return FImagePath; }
    void SetImagePath(const QString &value);
    TkvPosition Position() const { return FPosition; }
    void SetPosition(TkvPosition value) { FPosition = value; }
    const Picture &GetPicture() const { return FPicture; }
    void SetPicture(const Picture &value) { FPicture = value; }
    bool ShowImage() const { return FShowImage; }
    void SetShowImage(bool value) { FShowImage = value; }
    // An empty icon clears it and leaves the shown close image as it is; the
    // built-in close icon is used when the window is built without one.
    const QIcon &CloseIcon() const { return FCloseIcon; }
    void SetCloseIcon(const QIcon &value);
    // Move the window at once, whatever Position is.
    int WindowLeft() const { return FWindowLeft; }
    void SetWindowLeft(int value);
    int WindowTop() const { return FWindowTop; }
    void SetWindowTop(int value);
    const QColor &GradientColorStrat() const { return FGradientColorStrat; }
    void SetGradientColorStrat(const QColor &value);
    const QColor &GradientColorStop() const { return FGradientColorStop; }
    void SetGradientColorStop(const QColor &value);
    TkvGradientColorStyle GradientColorStyle() const { return FGradientColorStyle; }
    void SetGradientColorStyle(TkvGradientColorStyle value);
    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle value);
    const QColor &BorderColor() const { return FBorderColor; }
    void SetBorderColor(const QColor &value);
    TkvWave &Wave() { return *FWave; }
    bool WavePlay() const { return FWavePlay; }
    void SetWavePlay(bool value) { FWavePlay = value; }

    // The sound as the owner's stored form keeps it: the wave's bytes as loaded,
    // empty when it holds none (then nothing is stored).
    QByteArray WaveData() const { return FWave->Stream(); }
    // Loads stored sound bytes; throws EStreamError for fewer than 40 bytes.
    void LoadWaveData(const QByteArray &data) { FWave->LoadFromStream(data); }

    // Fired by Show and Close with this component as Sender.
    void SetOnShow(TNotifyEvent handler) { FOnShow = std::move(handler); }
    void SetOnClose(TNotifyEvent handler) { FOnClose = std::move(handler); }
    // Replace the default action of a click (opening the control's link).
    void SetOnImageCilck(TNotifyEvent handler) { FOnImageCilck = std::move(handler); }
    void SetOnTextCilck(TNotifyEvent handler) { FOnTextCilck = std::move(handler); }
    void SetOnTitleCilck(TNotifyEvent handler) { FOnTitleCilck = std::move(handler); }

    // Where links open; the desktop unless set. Not owned.
    void SetLinkOpener(LinkOpener *opener);

protected:
    // The window's paint handler; it only calls PaintTip.
    virtual void TipFormPaint(QPainter &painter);
    // Background by GradientColorStyle, then the border for bsSingle.
    virtual void PaintTip(QPainter &painter);
    virtual void PaintBorder(QPainter &painter);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateTipForm();
    QLabel *newLabel(const char *name, QRect geometry, bool bold);
    // Region and repaint after a property of the look changed.
    void RepaintTip();
    void applyRegion();
    void applyCursors();
    void applyCloseImage(const QPixmap &pixmap);
    void clickAction(const TNotifyEvent &event, const QString &link);
    bool dragFilter(QWidget *control, QEvent *event);
    bool titleFilter(QEvent *event);
    bool closeImageFilter(QEvent *event);
    bool isClick(QWidget *control, QEvent *event);

    QString FAbout;
    QString FTitle;
    QString FText;
    QColor FColor;
    QString FTitleLink;
    QString FTextLink;
    QString FImageLink;
    QColor FTitleFontColor;
    QColor FTextFontColor;
    quint8 FAlphaBlendValue = 188;
    QString FImagePath;
    TkvPosition FPosition = PoRightBottom;
    TNotifyEvent FOnShow;
    TNotifyEvent FOnClose;
    Picture FPicture;
    bool FShowImage = false;
    TNotifyEvent FOnImageCilck;
    TNotifyEvent FOnTextCilck;
    TNotifyEvent FOnTitleCilck;
    QIcon FCloseIcon;
    int FWindowLeft = 0;
    int FWindowTop = 0;
    QColor FGradientColorStrat;
    QColor FGradientColorStop;
    TkvGradientColorStyle FGradientColorStyle = gcsDefault;
    TFormBorderStyle FBorderStyle = bsNone;
    QColor FBorderColor;
    std::unique_ptr<TkvWave> FWave;
    bool FWavePlay = false;

    // The built-in close icon (a 16 × 16 .ico image).
    QByteArray FMemStream;
    bool FIsClose = false;
    std::unique_ptr<TkvTipForm> FTipForm;
    QLabel *FLabTitle = nullptr;
    QLabel *FLabText = nullptr;
    QLabel *FImgClose = nullptr;
    QLabel *FImage = nullptr;

    // The links the controls carry, as last applied.
    QString m_titleHint;
    QString m_textHint;
    QString m_imageHint;
    QWidget *m_pressedOn = nullptr;
    LinkOpener *m_opener;
};
