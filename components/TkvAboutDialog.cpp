/*
 * Runs the about window. Show creates the dialog on first use and lays out the picture, text and
 * link again from the current properties. It then centres the window and runs it modally between
 * OnShow and OnHide, with the sound playing only while it is open. An event filter on the picture
 * turns a left press and release inside it into OnImageClick.
 */
#include "components/TkvAboutDialog.h"

#include "components/LinkOpener.h"
#include "components/TColor.h"
#include "components/TkvLabelLink.h"
#include "components/TkvLabelText.h"

#include <QBuffer>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <QScreen>

namespace {

constexpr int kTextGap = 20;
constexpr int kLinkRight = 15;
constexpr int kLinkBottom = 50;

} // namespace

TkvAboutDialog::TkvAboutDialog(QObject *owner, WaveOutDeviceFactory deviceFactory)
    : QObject(owner), FAbout(QStringLiteral("关于.")), FCaption(QStringLiteral("关于.")),
      FLinkTitle(QStringLiteral("Zemblar 帮助")), FLinkFontColor(TColor::toQColor(0xFF9224)),
      FLinkEnterFontColor(TColor::toQColor(0x8C1AFF)), FWave(std::make_unique<TkvWave>(std::move(deviceFactory))),
      m_opener(&LinkOpener::desktop())
{
}

TkvAboutDialog::~TkvAboutDialog()
{
    // The sound is stopped first; resetting AboutDlg then destroys the child labels and any movie
    // with it.
    FWave->Stop();
    AboutDlg.reset();
}

QDialog *TkvAboutDialog::Form() const
{
    return AboutDlg.get();
}

void TkvAboutDialog::SetLinkOpener(LinkOpener *opener)
{
    // A null opener falls back to the desktop one. An existing link label switches at once, and a
    // label created later takes m_opener in layoutLink.
    m_opener = opener ? opener : &LinkOpener::desktop();
    if (AboutLinkLab)
        AboutLinkLab->SetLinkOpener(m_opener);
}

void TkvAboutDialog::SetGifImage(bool value)
{
    FGifImage = value;
    // Only a GIF already on screen without a movie starts animating here. Switching off leaves a
    // running movie until the picture is laid out again.
    if (value && AboutImage && m_shownPicture.isGif() && !m_movie)
        showPicture();
}

void TkvAboutDialog::createForm()
{
    AboutDlg = std::make_unique<QDialog>(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                      Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                                      Qt::WindowStaysOnTopHint);
    AboutDlg->setObjectName(QStringLiteral("AboutDlg"));
}

bool TkvAboutDialog::wavePlays() const
{
    return FWavePlay && FWave->FileSize() > 0;
}

void TkvAboutDialog::Show()
{
    if (!AboutDlg)
        createForm();
    QDialog *form = AboutDlg.get();
    form->setWindowTitle(FCaption);
    form->setWindowIcon(FIcon);
    // The selector names the dialog object, so the background does not spill into its child
    // labels.
    form->setStyleSheet(FColor.isValid() ? QStringLiteral("QDialog#AboutDlg { background-color: %1; }").arg(FColor.name())
                                         : QString());
    // layoutImage may enlarge this size and layoutLink places the link from the final size, so the
    // picture must be laid out before the link.
    form->setFixedSize(FWidth, FHeight);
    if (FOptions & aoImage)
        layoutImage();
    else if (AboutImage)
        AboutImage->hide(); // a picture left from an earlier Show would cover the text
    layoutText();
    if (FOptions & aoWebLink)
        layoutLink();
    else if (AboutLinkLab)
        AboutLinkLab->hide();

    const QScreen *screen = QGuiApplication::primaryScreen();
    if (screen)
        form->move(screen->availableGeometry().center() - QPoint(form->width() / 2, form->height() / 2));

    if (FOnShow)
        FOnShow(form);
    if (wavePlays())
        FWave->Play();
    form->exec();
    if (wavePlays())
        FWave->Stop();
    if (FOnHide)
        FOnHide(form);
}

void TkvAboutDialog::layoutImage()
{
    if (!AboutImage) {
        AboutImage = new QLabel(AboutDlg.get());
        AboutImage->setObjectName(QStringLiteral("AboutImage"));
        AboutImage->installEventFilter(this);
    }
    const QSize picture = FImage.size();
    AboutImage->setGeometry(QRect(QPoint(ImageMargin, ImageMargin), picture));
    // For example, a 145 × 208 picture with Width 318 and Height 0 gives 145 + 318 + 16 = 479 by
    // 208 + 0 + 16 = 224.
    AboutDlg->setFixedSize(picture.width() + FWidth + 2 * ImageMargin, picture.height() + FHeight + 2 * ImageMargin);
    m_shownPicture = FImage;
    showPicture();
    AboutImage->show();
}

void TkvAboutDialog::showPicture()
{
    stopAnimation();
    if (FGifImage && m_shownPicture.isGif()) {
        m_movie = new QMovie(AboutImage);
        // QMovie reads from its device while it runs, so the bytes go into a buffer owned by the
        // movie and freed with it.
        auto *buffer = new QBuffer(m_movie);
        buffer->setData(m_shownPicture.data());
        buffer->open(QIODevice::ReadOnly);
        m_movie->setDevice(buffer);
        AboutImage->setMovie(m_movie);
        m_movie->start();
    } else {
        AboutImage->setPixmap(m_shownPicture.pixmap());
    }
}

void TkvAboutDialog::stopAnimation()
{
    if (!m_movie)
        return;
    // The label is cleared first, so it stops showing the movie before the movie is deleted.
    AboutImage->clear();
    delete m_movie;
    m_movie = nullptr;
}

void TkvAboutDialog::layoutText()
{
    if (!AboutText) {
        AboutText = new TkvLabelText(AboutDlg.get());
        AboutText->setObjectName(QStringLiteral("AboutText"));
    }
    // For example, a 145-pixel-wide picture puts the text at x = 145 + 20 = 165.
    const int left = (FOptions & aoImage) ? FImage.size().width() + kTextGap : ImageMargin;
    AboutText->move(left, ImageMargin);
    AboutText->setFont(FTextFont);
    AboutText->SetFontColor(FTextFontColor);
    AboutText->SetLines(FText);
    AboutText->show();
}

void TkvAboutDialog::layoutLink()
{
    if (!AboutLinkLab) {
        AboutLinkLab = new TkvLabelLink(AboutDlg.get());
        AboutLinkLab->setObjectName(QStringLiteral("AboutLinkLab"));
        AboutLinkLab->SetLinkOpener(m_opener);
    }
    AboutLinkLab->setText(FLinkTitle);
    // A web address, else a local file such as the help page; anything else
    // is refused and the label keeps its previous target.
    const TkvLinkType type = AboutLinkLab->Suits(FLinkWeb, TyURL) ? TyURL : TyExe;
    if (AboutLinkLab->Suits(FLinkWeb, type)) {
        AboutLinkLab->SetLinkType(type);
        AboutLinkLab->SetLink(FLinkWeb);
    }
    AboutLinkLab->SetEnterFontColor(FLinkEnterFontColor);
    AboutLinkLab->SetFontColor(FLinkFontColor);
    // The label is sized to its text before placement because its x is derived from its width. A
    // 100-pixel label in a 479 × 224 window goes to (364, 174).
    AboutLinkLab->adjustSize();
    AboutLinkLab->move(AboutDlg->width() - AboutLinkLab->width() - kLinkRight, AboutDlg->height() - kLinkBottom);
    AboutLinkLab->show();
}

bool TkvAboutDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (!AboutDlg || watched != AboutImage)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        // Remembers whether the press was a left one; a release counts only after that.
        m_imagePressed = static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
    } else if (event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const bool click = m_imagePressed && mouse->button() == Qt::LeftButton &&
                           AboutImage->rect().contains(mouse->position().toPoint());
        m_imagePressed = false;
        if (click && FOnImageClick)
            FOnImageClick(AboutImage);
    }
    // Returning false lets the label still receive every event.
    return false;
}
