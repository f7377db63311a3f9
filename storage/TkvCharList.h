#pragma once

#include <QChar>
#include <QString>

// A growable buffer of UTF-16 characters: the text a node-data item encodes
// into and parses from.
class TkvCharList
{
public:
    qsizetype Count() const { return GetCount(); }
    qsizetype GetCount() const;

    // Raises EListError outside 0..Count-1.
    QChar Chars(qsizetype Index) const;

    QString ToString() const { return GetToString(); }
    QString GetToString() const;

    // With Clear, or into an empty buffer, the content becomes exactly Value;
    // otherwise Value is appended. An empty Value changes nothing, even with
    // Clear.
    void WriteString(const QString &Value, bool Clear);

    void ClearArray();

private:
    QString FChars;
};
