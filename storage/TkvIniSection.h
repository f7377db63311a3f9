#pragma once

#include "storage/TkvIniIdent.h"

#include <QList>
#include <QString>

// One named section of a settings file: an ordered list of key/value entries.
// Keys are compared exactly (case-sensitive); duplicates are allowed and every
// lookup finds the first match.
//
// Numbers as text: integers are written in plain decimal. Reading an integer
// accepts leading spaces, an optional sign and decimal digits, or hexadecimal
// digits after "$", "x" or "0x"; trailing characters (blanks included) and
// values out of range are conversion errors. Hexadecimal text is a bit pattern
// of the type's width, so "$FFFFFFFF" reads as -1. Floating-point numbers are
// written in the shortest form that reads back to the same value, with ASCII
// digits, "-" and an "e" exponent and the decimal separator of the process's
// default QLocale; reading accepts the same form ("E" too, "inf", "nan",
// surrounding blanks) and rejects group separators and a "." that is not the
// locale's decimal separator.
class TkvIniSection
{
public:
    explicit TkvIniSection(const QString &ASection);
    virtual ~TkvIniSection();

    TkvIniSection(const TkvIniSection &) = delete;
    TkvIniSection &operator=(const TkvIniSection &) = delete;

    const QString &Section() const { return FSection; }
    int Count() const { return GetCount(); }
    int GetCount() const;

    TkvIniIdent Items(int Index) const { return GetIniIdentItem(Index); }
    void SetItems(int Index, const TkvIniIdent &Item) { SetIniIdentItem(Index, Item); }

    QString StringValues(const QString &Ident) const { return GetIniValueString(Ident); }
    void SetStringValues(const QString &Ident, const QString &Value) { SetIniValueString(Ident, Value); }
    int IntegerValues(const QString &Ident) const { return GetIniValueInteger(Ident); }
    void SetIntegerValues(const QString &Ident, int Value) { SetIniValueInteger(Ident, Value); }
    bool BooleanValues(const QString &Ident) const { return GetIniValueBoolean(Ident); }
    void SetBooleanValues(const QString &Ident, bool Value) { SetIniValueBoolean(Ident, Value); }
    qint64 Int64Values(const QString &Ident) const { return GetIniValueInt64(Ident); }
    void SetInt64Values(const QString &Ident, qint64 Value) { SetIniValueInt64(Ident, Value); }
    double FloatValues(const QString &Ident) const { return GetIniValueFloat(Ident); }
    void SetFloatValues(const QString &Ident, double Value) { SetIniValueFloat(Ident, Value); }

    int GetIdentIndex(const QString &Ident) const;

    // Always appends (no duplicate check) and returns the new entry's position.
    int Add(const QString &Ident, const QString &Value);
    int Add(const QString &Ident, const char *Value) { return Add(Ident, QString::fromUtf8(Value)); }
    int Add(const QString &Ident, int Value);
    int Add(const QString &Ident, bool Value);
    int Add(const QString &Ident, qint64 Value);
    int Add(const QString &Ident, double Value);

    void Delete(int Index);
    void Delete(const QString &Ident);
    void Clear();

    // "[name]" and the "key=value" lines joined by CR LF, no break after the
    // last line; empty when the section has no entries.
    QString ToString() const;

    TkvIniIdent GetIniIdentItem(int Index) const;
    void SetIniIdentItem(int Index, const TkvIniIdent &Item);

    QString GetIniValueString(const QString &Ident) const;
    void SetIniValueString(const QString &Ident, const QString &Value);
    int GetIniValueInteger(const QString &Ident) const;
    void SetIniValueInteger(const QString &Ident, int Value);
    bool GetIniValueBoolean(const QString &Ident) const;
    void SetIniValueBoolean(const QString &Ident, bool Value);
    qint64 GetIniValueInt64(const QString &Ident) const;
    void SetIniValueInt64(const QString &Ident, qint64 Value);
    double GetIniValueFloat(const QString &Ident) const;
    void SetIniValueFloat(const QString &Ident, double Value);

    // The value texts shared with the file's Read/Write operations. The
    // parsers throw EConvertError.
    static int ParseInteger(const QString &Text);
    static qint64 ParseInt64(const QString &Text);
    static double ParseFloat(const QString &Text);
    static QString IntegerText(qint64 Value);
    static QString BooleanText(bool Value);
    static QString FloatText(double Value);
    // Only the low 8 bits count, as the stored flag was a byte.
    static bool IntegerToBoolean(int Value) { return (Value & 0xFF) != 0; }

private:
    QString FSection;
    QList<TkvIniIdent> FItems;
};
