#pragma once

#include "components/Picture.h"
#include "components/TAboutOptions.h"

#include "sound/TkvWave.h"
#include "sound/WaveOutDevice.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class LinkOpener;
class QDialog;
class QLabel;
class QMovie;
class TkvLabelLink;
class TkvLabelText;

// A modal "about" window built from properties: a picture at the top left
// (aoImage), text lines beside it and a link at the bottom right (aoWebLink).
// The window and its controls are made on the first Show and reused; each
// Show lays them out again. An optional sound plays while it is open.
//
// Layout, in client coordinates: with a picture of gw × gh the client area is
// (gw + Width + 16) × (gh + Height + 16), the picture at (8, 8) and the text at
// (gw + 20, 8); without one the client area is Width × Height and the text at
// (8, 8). The link's right edge is 15 pixels in from the right and its top 50
// pixels up from the bottom. An aoImage box with an empty picture lays out a
// 0 × 0 picture.
class TkvAboutDialog : public QObject
{
    Q_OBJECT

public:
    using TNotifyEvent = std::function<void(QObject *Sender)>;

    static constexpr int ImageMargin = 8;

    // The factory gives the sound's output device (tests pass a fake).
    explicit TkvAboutDialog(QObject *owner = nullptr, WaveOutDeviceFactory deviceFactory = {});
    ~TkvAboutDialog() override;

    // Lays the window out, fires OnShow, plays the sound, runs the window
    // modally, stops the sound and fires OnHide; returns once it was closed.
    void Show();
    // The about window; null before the first Show.
    QDialog *Form() const;

    const QString &About() const { return FAbout; }
    void SetAbout(const QString &value) { FAbout = value; }
    const QString &Caption() const { return FCaption; }
    void SetCaption(const QString &value) { FCaption = value; }
    const QStringList &Text() const { return FText; }
    void SetText(const QStringList &value) { FText = value; }
    const Picture &Image() const { return FImage; }
    void SetImage(const Picture &value) { FImage = value; }
    TAboutOptions Options() const { return FOptions; }
    void SetOptions(TAboutOptions value) { FOptions = value; }
    const QString &LinkTitle() const { return FLinkTitle; }
    void SetLinkTitle(const QString &value) { FLinkTitle = value; }
    // A web address (it contains "http"), or the path or file URL of a local
    // file such as the program's help page, opened in its application.
    const QString &LinkWeb() const { return FLinkWeb; }
    void SetLinkWeb(const QString &value) { FLinkWeb = value; }
    // Invalid (the default): the style's window colour.
    const QColor &Color() const { return FColor; }
    void SetColor(const QColor &value) { FColor = value; }
    const QColor &LinkFontColor() const { return FLinkFontColor; }
    void SetLinkFontColor(const QColor &value) { FLinkFontColor = value; }
    const QColor &LinkEnterFontColor() const { return FLinkEnterFontColor; }
    void SetLinkEnterFontColor(const QColor &value) { FLinkEnterFontColor = value; }
    int Height() const { return FHeight; }
    void SetHeight(int value) { FHeight = value; }
    int Width() const { return FWidth; }
    void SetWidth(int value) { FWidth = value; }
    const QIcon &Icon() const { return FIcon; }
    void SetIcon(const QIcon &value) { FIcon = value; }
    const QFont &TextFont() const { return FTextFont; }
    void SetTextFont(const QFont &value) { FTextFont = value; }
    // Invalid (the default): the style's text colour.
    const QColor &TextFontColor() const { return FTextFontColor; }
    void SetTextFontColor(const QColor &value) { FTextFontColor = value; }
    // Animates a GIF picture; switched on while the window shows one, it starts at once.
    bool GifImage() const { return FGifImage; }
    void SetGifImage(bool value);
    TkvWave &Wave() { return *FWave; }
    bool WavePlay() const { return FWavePlay; }
    void SetWavePlay(bool value) { FWavePlay = value; }

    // The sound as the owner's stored form keeps it (see TkvTipDialog).
    QByteArray WaveData() const { return FWave->Stream(); }
    void LoadWaveData(const QByteArray &data) { FWave->LoadFromStream(data); }

    // Sender: the picture control.
    void SetOnImageClick(TNotifyEvent handler) { FOnImageClick = std::move(handler); }
    // Sender: the about window. OnShow fires before it opens, OnHide after it closed.
    void SetOnShow(TNotifyEvent handler) { FOnShow = std::move(handler); }
    void SetOnHide(TNotifyEvent handler) { FOnHide = std::move(handler); }

    // Where the link opens; the desktop unless set. Not owned.
    void SetLinkOpener(LinkOpener *opener);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createForm();
    void layoutImage();
    void layoutText();
    void layoutLink();
    void showPicture();
    void stopAnimation();
    bool wavePlays() const;

    QString FAbout;
    QString FCaption;
    QStringList FText;
    Picture FImage;
    TAboutOptions FOptions;
    QString FLinkTitle;
    QString FLinkWeb;
    QColor FColor;
    QColor FLinkFontColor;
    QColor FLinkEnterFontColor;
    int FHeight = 0;
    int FWidth = 318;
    QIcon FIcon;
    QFont FTextFont;
    QColor FTextFontColor;
    TNotifyEvent FOnImageClick;
    TNotifyEvent FOnShow;
    TNotifyEvent FOnHide;
    std::unique_ptr<TkvWave> FWave;
    bool FWavePlay = false;
    bool FGifImage = false;

    std::unique_ptr<QDialog> AboutDlg;
    QLabel *AboutImage = nullptr;
    TkvLabelText *AboutText = nullptr;
    TkvLabelLink *AboutLinkLab = nullptr;
    QMovie *m_movie = nullptr;
    // The picture the window shows, as copied at the last Show.
    Picture m_shownPicture;
    bool m_imagePressed = false;
    LinkOpener *m_opener;
};
