#pragma once

#include "components/TkvLinkType.h"

#include <QColor>
#include <QLabel>
#include <QString>

class LinkOpener;

// A one-line hyperlink label: underlined at rest, in its enter colour without
// the underline under the mouse, and a click opens its target by LinkType.
class TkvLabelLink : public QLabel
{
    Q_OBJECT

public:
    explicit TkvLabelLink(QWidget *parent = nullptr);

    const QString &About() const { return FAbout; }
    void SetAbout(const QString &value) { FAbout = value; }

    TkvLinkType LinkType() const { return FLinkType; }
    // Empties Link when the current target does not suit the new type.
    void SetLinkType(TkvLinkType value);
    const QString &Link() const { return FLink; }
    // Taken only when it suits LinkType: TyURL contains "http" in any case,
    // TyMail contains "@", TyExe names an existing file and TyFolder an existing
    // folder (a Windows path is looked up in the Wine prefix). Otherwise the
    // old target stays and the result is false.
    bool SetLink(const QString &value);
    bool Suits(const QString &link, TkvLinkType type) const;

    int FontSize() const { return FFontSize; }
    // Only sizes above 0 (points) are taken.
    void SetFontSize(int value);
    const QColor &FontColor() const { return FFontColor; }
    void SetFontColor(const QColor &value);
    const QColor &EnterFontColor() const { return FEnterFontColor; }
    void SetEnterFontColor(const QColor &value) { FEnterFontColor = value; }
    // A program to open web links with; empty: the desktop's handler.
    const QString &Browser() const { return FBrowser; }
    void SetBrowser(const QString &value) { FBrowser = value; }
    // Background behind the caption; invalid (the default) lets the parent show.
    void SetBackgroundColor(const QColor &value);

    // Where clicks open their target; the desktop unless set. Not owned.
    void SetLinkOpener(LinkOpener *opener);
    LinkOpener &Opener() const { return *m_opener; }

    // What a click does after the label's own handling: opens Link by LinkType.
    virtual void Click();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void setUnderline(bool on);
    void applyColors(const QColor &text);

    QString FAbout;
    TkvLinkType FLinkType = TyURL;
    QString FLink;
    int FFontSize = 0;
    QColor FFontColor;
    QColor FEnterFontColor;
    QString FBrowser;
    QColor m_background;
    LinkOpener *m_opener;
    bool m_pressed = false;
};
