#pragma once

// Shared pieces of the component tests: the application object, a link opener
// that records instead of starting anything, and mouse input.

#include "components/LinkOpener.h"

#include "tests/support/QtPrinters.h"
#include "tests/support/WidgetTestApp.h"

#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace componenttest {

using WidgetApplicationEnvironment = ::WidgetApplicationEnvironment;

// What a click would have opened: a URL, or a program with its folder.
struct Opened
{
    QString url;
    QStringList argv;
    QString folder;

    bool operator==(const Opened &other) const
    {
        return url == other.url && argv == other.argv && folder == other.folder;
    }
    friend void PrintTo(const Opened &o, std::ostream *os)
    {
        *os << "{url \"" << o.url.toStdString() << "\", argv [" << o.argv.join(QLatin1Char(' ')).toStdString()
            << "], folder \"" << o.folder.toStdString() << "\"}";
    }
};

class RecordingLinkOpener : public LinkOpener
{
public:
    using LinkOpener::LinkOpener;
    std::vector<Opened> opened;

protected:
    bool openUrl(const QUrl &url) override
    {
        opened.push_back({url.toString(), {}, {}});
        return true;
    }
    bool startDetached(const QStringList &argv, const QString &folder) override
    {
        opened.push_back({{}, argv, folder});
        return true;
    }
};

inline void sendMouse(QWidget *widget, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

inline void click(QWidget *widget, Qt::MouseButton button = Qt::LeftButton)
{
    const QPoint centre = widget->rect().center();
    sendMouse(widget, QEvent::MouseButtonPress, centre, button);
    sendMouse(widget, QEvent::MouseButtonRelease, centre, button);
}

// The widget as it paints itself.
inline QImage render(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The smallest rectangle holding every pixel of exactly this colour.
inline QRect boundsOf(const QImage &image, const QColor &color)
{
    QRect bounds;
    const QRgb wanted = color.rgb();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == wanted)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

} // namespace componenttest
