/*
 * Finds, loads and applies the program's styles. A carried style comes from Qt resources: its
 * .skin file is parsed as INI, and its Colours section becomes a hash from role to colour. That
 * hash both builds a QPalette and fills the placeholders of the shared style sheet. ApplySkin
 * records the platform's style the first time it runs, then switches between that style with its
 * standard palette and Fusion with a carried style's palette and sheet. The current name and the
 * log background are kept in function-local statics, which Current, LogBase and LogPalette read.
 */
#include "app/windows/Skins.h"

#include "storage/TkvIniFile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStyle>
#include <QStyleFactory>

namespace {

const QString kFolder = QStringLiteral(":/skins/");
const QString kExtension = QStringLiteral(".skin");

// The name of the applied style, kept in a function-local static that is read and written only
// through this accessor.
QString &currentSkin()
{
    static QString name = Skins::SystemSkin;
    return name;
}

QColor &currentLogBase()
{
    static QColor colour = Skins::SystemLogBase;
    return colour;
}

// The platform's style, remembered before the first carried style replaces it.
QString &systemStyleName()
{
    // Stays empty until ApplySkin first runs.
    static QString name;
    return name;
}

QString readResource(const QString &path)
{
    QFile file(path);
    // A missing resource and an empty one both give an empty string.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QColor colour(const Skins::TColours &colours, const char *role)
{
    // A role absent from the hash gives a default-constructed, invalid QColor.
    return colours.value(QLatin1String(role));
}

} // namespace

const QString Skins::SystemSkin = QStringLiteral("System");
const QColor Skins::SystemLogBase = QColor(0x10, 0x14, 0x18);

bool Skins::IsSystem(const QString &Name)
{
    // A setting that names "Windows" also selects the system style.
    return Name == SystemSkin || Name == QLatin1String("Windows");
}

QStringList Skins::Names()
{
    QStringList names{SystemSkin};
    // Lists the resource folder's .skin files sorted by name, and each file X.skin contributes the
    // name X.
    const QStringList files = QDir(kFolder).entryList({QStringLiteral("*") + kExtension}, QDir::Files, QDir::Name);
    for (const QString &file : files)
        names << file.chopped(kExtension.size());
    return names;
}

Skins::TColours Skins::Colours(const QString &Name)
{
    TColours colours;
    // A name containing '/' could reach outside the skins folder, so it gets empty colours, like
    // an unknown name.
    if (IsSystem(Name) || Name.contains(QLatin1Char('/')))
        return colours;
    const QString text = readResource(kFolder + Name + kExtension);
    if (text.isEmpty())
        return colours;
    TkvIniFile ini;
    ini.LoadFromText(text);
    const int index = ini.GetSectionIndex(QStringLiteral("Colours"));
    if (index < 0)
        return colours;
    const TkvIniSection *section = ini.GetSection(index);
    // Every key of the section is taken as it stands; a value that QColor::fromString cannot parse
    // gives an invalid colour.
    for (int i = 0; i < section->GetCount(); ++i) {
        const TkvIniIdent entry = section->GetIniIdentItem(i);
        colours.insert(entry.Ident, QColor::fromString(entry.Value));
    }
    return colours;
}

QPalette Skins::Palette(const TColours &Colours)
{
    QPalette p;
    // The Button colour also serves as the base of the bevel shades below.
    const QColor button = colour(Colours, "Button");
    const std::pair<QPalette::ColorRole, const char *> roles[] = {
        {QPalette::Window, "Window"},           {QPalette::WindowText, "WindowText"},
        {QPalette::Base, "Base"},               {QPalette::AlternateBase, "AlternateBase"},
        {QPalette::Text, "Text"},               {QPalette::Button, "Button"},
        {QPalette::ButtonText, "ButtonText"},   {QPalette::Highlight, "Highlight"},
        {QPalette::HighlightedText, "HighlightedText"}, {QPalette::ToolTipBase, "ToolTipBase"},
        {QPalette::ToolTipText, "ToolTipText"}, {QPalette::Link, "Link"},
        {QPalette::PlaceholderText, "DisabledText"}, {QPalette::BrightText, "HighlightedText"}};
    for (const auto &[role, name] : roles)
        p.setColor(role, colour(Colours, name));
    // lighter(150) makes the colour 1.5 times as bright: a button of #808080 gets a Light of about
    // #c0c0c0.
    p.setColor(QPalette::Light, button.lighter(150));
    p.setColor(QPalette::Midlight, button.lighter(125));
    p.setColor(QPalette::Mid, button.darker(130));
    p.setColor(QPalette::Dark, button.darker(160));
    p.setColor(QPalette::Shadow, button.darker(250));
    // Disabled text of every kind takes the DisabledText colour.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, colour(Colours, "DisabledText"));
    // A selection stays as visible when its window is not active.
    p.setColor(QPalette::Inactive, QPalette::Highlight, colour(Colours, "Highlight"));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, colour(Colours, "HighlightedText"));
    return p;
}

QString Skins::StyleSheet(const TColours &Colours)
{
    QString sheet = readResource(kFolder + QStringLiteral("Skin.qss"));
    // The check mark in the colour of selected text.
    const bool lightMark = colour(Colours, "HighlightedText").lightnessF() > 0.5;
    sheet.replace(QStringLiteral("@CheckImage@"), kFolder + (lightMark ? QStringLiteral("check-light.png")
                                                                       : QStringLiteral("check-dark.png")));
    // After @CheckImage@ is replaced, each @Role@ placeholder becomes that colour's #rrggbb name.
    for (auto it = Colours.constBegin(); it != Colours.constEnd(); ++it)
        sheet.replace(QLatin1Char('@') + it.key() + QLatin1Char('@'), it.value().name());
    return sheet;
}

const QString &Skins::Current()
{
    return currentSkin();
}

QColor Skins::LogBase()
{
    return currentLogBase();
}

QPalette Skins::LogPalette(const QWidget *Pane, const QColor &Text)
{
    // The pane's application palette is the starting point, so everything except base and text
    // follows the current style.
    QPalette p = QApplication::palette(Pane);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Base, LogBase());
        p.setColor(group, QPalette::Text, Text);
    }
    // Inactive highlight colours are copied from the active ones.
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    return p;
}

bool ApplySkin(const QString &Name, QString *Error)
{
    // The platform style is recorded only once, before any setStyle call here can replace it;
    // later calls keep that first value.
    if (systemStyleName().isEmpty())
        systemStyleName() = QApplication::style()->name();
    const bool system = Skins::IsSystem(Name);
    const Skins::TColours colours = system ? Skins::TColours() : Skins::Colours(Name);
    // A carried style without colours (missing file, no Colours section, or an empty one) fails
    // before anything has changed.
    if (!system && colours.isEmpty()) {
        if (Error)
            *Error = QStringLiteral("Style \"%1\" not found.").arg(Name);
        return false;
    }
    // The old sheet goes first, so that the widgets give back what it set
    // before the new palette arrives; then the new sheet is laid over it.
    qApp->setStyleSheet(QString());
    // The log background comes from the style's LogBase key; without that key it is an invalid
    // QColor.
    currentLogBase() = system ? Skins::SystemLogBase : colours.value(QStringLiteral("LogBase"));
    const QString styleName = system ? systemStyleName() : QStringLiteral("Fusion");
    // The style object is recreated only when the name differs, compared ignoring case.
    if (QApplication::style()->name().compare(styleName, Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStyleFactory::create(styleName));
    if (system) {
        // The system style gets back its standard palette and no sheet, since the sheet was
        // cleared above.
        QApplication::setPalette(QApplication::style()->standardPalette());
    } else {
        QApplication::setPalette(Skins::Palette(colours));
        qApp->setStyleSheet(Skins::StyleSheet(colours));
    }
    // A system name such as "Windows" is stored as SystemSkin.
    currentSkin() = system ? Skins::SystemSkin : Name;
    return true;
}

void EnumSkins(const TSkinCallback &Callback, QObject *Form)
{
    // An empty std::function is skipped instead of being called.
    if (!Callback)
        return;
    for (const QString &name : Skins::Names())
        Callback(Form, name);
}
