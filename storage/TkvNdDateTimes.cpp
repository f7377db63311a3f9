/*
 * Adds date-time entry points and text rendering to the shared list of named 64-bit values,
 * storing each date-time as its second count.
 */
#include "storage/TkvNdDateTimes.h"

int TkvNdDateTimes::AddNow(const QString &sName)
{
    return DoAddValue(sName, TkvDateTime::Now());
}

int TkvNdDateTimes::AddDateTime(const QString &sName, int AYear, int AMonth, int ADay, int AHour, int AMinute,
                                int ASecond)
{
    // The encoding throws before DoAddValue is reached, so an invalid date adds nothing.
    return DoAddValue(sName, TkvDateTime::EncodeDateTime(AYear, AMonth, ADay, AHour, AMinute, ASecond));
}

QString TkvNdDateTimes::GetDateTime(const QString &sName) const
{
    if (GetValueIndex(sName) < 0)
        return QString();
    const qint64 value = GetValue(sName);
    if (value <= 0)
        return QString();
    // For example, 216000 with Format "YYYY-MM-DD" gives "1900-01-01 12:00", with ":00" appended
    // when Second is set.
    return FDateTime.FormatDate(value) + u' ' + TkvDateTime::FormatTime(value, Fsecond);
}

QString TkvNdDateTimes::GetDataString(bool IsList) const
{
    return BlockString(IsList, QStringLiteral("|D"), QStringLiteral("D|"));
}
