#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>

// The per-build settings of the current project, as the build options dialog
// shows them: four output folders, three per-platform search paths (texts of
// folders separated by ";") and the compiler-option lines. The main window
// fills them when the IDE version changes or a project is opened; builds,
// installs and the project-info file read them.
class BuildOptions : public QObject
{
    Q_OBJECT

public:
    // The fields, numbered as the dialog's edits' Tag.
    enum Field { Output, Bplout, DCPOut, DCUOut, SearchPath32, SearchPath64, SearchPathOsx, FieldCount };

    explicit BuildOptions(QObject *parent = nullptr);

    QString FieldText(int tag) const;
    void SetFieldText(int tag, const QString &text);
    // The search path of platform index 0 Win32, 1 Win64, 2 OSX; empty for any other.
    QString SearchPath(int platformIndex) const;
    void SetSearchPath(int platformIndex, const QString &text);

    const QStringList &DccOptions() const { return m_dccOptions; }
    void SetDccOptions(const QStringList &lines);

    // Whether the Win64 and OSX search paths apply to the selected version.
    bool OtherPlatformsEnabled() const { return m_otherPlatformsEnabled; }
    void SetOtherPlatformsEnabled(bool enabled);

    // The dialog's caption: the selected version's name and " 的编译选项".
    const QString &Caption() const { return m_caption; }
    void SetCaption(const QString &caption);

signals:
    void changed();

private:
    std::array<QString, FieldCount> m_fields;
    QStringList m_dccOptions;
    bool m_otherPlatformsEnabled = true;
    QString m_caption;
};
