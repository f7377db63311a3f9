#pragma once

#include <QColor>
#include <QHash>
#include <QObject>
#include <QPalette>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The program's styles: the system style, then the twelve styles it carries as
// resources (":/skins/<name>.skin", a colour per role, and ":/skins/Skin.qss",
// the style sheet they share). A carried style is Qt's Fusion style with the
// style's palette and the style sheet filled with its colours.
class Skins
{
public:
    using TColours = QHash<QString, QColor>;

    // The platform's own look; "Windows" names it too, as settings written on
    // Windows do.
    static const QString SystemSkin;
    // The compiler text panes' background in the system style.
    static const QColor SystemLogBase;

    // The system style first, then the carried styles by name.
    static QStringList Names();
    // The colours of a carried style by role; empty for the system style and unknown names.
    static TColours Colours(const QString &Name);
    static QPalette Palette(const TColours &Colours);
    static QString StyleSheet(const TColours &Colours);
    // The style applied last (the system style before any).
    static const QString &Current();
    // The background of the compiler text panes in the current style.
    static QColor LogBase();
    // A compiler pane's palette: the widget's own on LogBase with this text
    // colour, its selection as visible without focus as with it.
    static QPalette LogPalette(const QWidget *Pane, const QColor &Text);

    static bool IsSystem(const QString &Name);
};

// Makes Name the application's style. An unknown name changes nothing and
// gives false with the reason in *Error.
bool ApplySkin(const QString &Name, QString *Error = nullptr);

// Calls Callback(Form, Name) once per style name, the system style first;
// nothing without a callback.
using TSkinCallback = std::function<void(QObject *Form, const QString &Name)>;
void EnumSkins(const TSkinCallback &Callback, QObject *Form);
