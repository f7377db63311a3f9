#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class AppContext;

// The search-path editor: one platform's search path as a list of folders.
// Open takes the build options' path of that platform, Accept writes the list
// back to it.
class SearchPathEditor : public QObject
{
    Q_OBJECT

public:
    explicit SearchPathEditor(AppContext &ctx, QObject *parent = nullptr);

    // Platform index 0 Win32, 1 Win64, 2 OSX.
    void Open(int platformIndex);
    int PlatformIndex() const { return m_platformIndex; }
    const QStringList &Rows() const { return m_rows; }

    // Appends an existing folder; anything else is refused with "路径不正确.".
    bool Add(const QString &path);
    void Remove(int row);
    void Clear();
    // Writes the rows to the build options; an empty list empties the path.
    void Accept();

    // The non-empty pieces of a search path, in order and unchanged.
    static QStringList SplitRows(const QString &searchPath);
    // One row alone; several each followed by ";".
    static QString JoinRows(const QStringList &rows);

signals:
    void changed();

private:
    AppContext &m_ctx;
    int m_platformIndex = 0;
    QStringList m_rows;
};
