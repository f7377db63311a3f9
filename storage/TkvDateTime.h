#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

// A date-time held as the signed number of seconds since 1899-12-30 00:00
// local time (whole days times 86400 plus the seconds of the day), and the
// pattern its date part is shown with.
//
// Format tokens (letters in any case, runs of the same letter):
//   YYYY (three or more Y) four-digit year, YY (one or two Y) last two digits;
//   MM (two or more M) two-digit month, M month without a leading zero;
//   DD (two or more D) two-digit day, D day without a leading zero.
// Text in single or double quotes is copied without its quotes; every other
// character is copied as is.
class TkvDateTime
{
public:
    static constexpr qint64 SecondsPerDay = 86400;

    QString Format() const { return GetFormat(); }
    QString GetFormat() const { return FFormat; }
    void SetFormat(const QString &Value) { FFormat = Value; }

    // Years 1..9999, a real calendar day, hour 0..23, minute and second
    // 0..59; anything else raises EConvertError.
    static qint64 EncodeDateTime(int AYear, int AMonth, int ADay, int AHour, int AMinute, int ASecond);
    static bool TryEncodeDateTime(int AYear, int AMonth, int ADay, int AHour, int AMinute, int ASecond,
                                  qint64 &Result);

    // The current local date and time, to the second.
    static qint64 Now();

    // The calendar day of a value; EConvertError outside years 1..9999.
    static QDate DateOf(qint64 Seconds);

    // The date part rendered with Format.
    QString FormatDate(qint64 Seconds) const;
    // "hh:mm", or "hh:mm:ss" with WithSeconds.
    static QString FormatTime(qint64 Seconds, bool WithSeconds);

private:
    QString FFormat = QStringLiteral("YYYY-MM-DD");
};
