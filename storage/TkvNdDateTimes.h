#pragma once

#include "storage/TkvCustomNdIntegers.h"
#include "storage/TkvDateTime.h"

// Named date-times, each the signed number of seconds since 1899-12-30 00:00
// local time, encoded as decimal between "|D" and "D|".
class TkvNdDateTimes : public TkvCustomNdIntegers
{
public:
    QString Format() const { return GetFormat(); }
    QString GetFormat() const { return FDateTime.GetFormat(); }
    void SetFormat(const QString &Value) { FDateTime.SetFormat(Value); }

    bool Second() const { return Fsecond; }
    void SetSecond(bool Value) { Fsecond = Value; }

    QString DateTimes(const QString &sName) const { return GetDateTime(sName); }
    QString DataString() const { return GetDataString(false); }

    // Appends; -1 when the name holds a reserved token. An empty name is
    // accepted.
    int AddValue(const QString &sName, qint64 iValue) { return DoAddValue(sName, iValue); }
    int AddNow(const QString &sName);
    // EConvertError for an invalid date or time; nothing is added then.
    int AddDateTime(const QString &sName, int AYear, int AMonth, int ADay, int AHour, int AMinute, int ASecond);

    // The date rendered with Format, a blank, "hh:mm" and, with Second,
    // ":ss". Empty text for an absent name or a value of 0 or less.
    // EConvertError for a value past the year 9999.
    QString GetDateTime(const QString &sName) const;

    QString GetDataString(bool IsList) const;

private:
    TkvDateTime FDateTime;
    bool Fsecond = false;
};
