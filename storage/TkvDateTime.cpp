/*
 * Converts between calendar date-times and a signed count of seconds since 1899-12-30 00:00, and
 * renders such counts as text. Encoding goes through Qt's Julian day numbers, taken relative to a
 * fixed epoch day. Decoding splits the count into floored days and a second of the day, so
 * negative counts stay consistent. FormatDate walks the instance's pattern once: it copies quoted
 * text, expands runs of Y, M and D through renderRun, and copies everything else. FormatTime uses
 * only the time of day and needs no pattern.
 */
#include "storage/TkvDateTime.h"

#include "platform/EConvertError.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace {

// Julian day of the epoch; subtracting it from a date's Julian day gives the day count.
const qint64 kEpochJulianDay = QDate(1899, 12, 30).toJulianDay();

// Days and seconds of the day, rounding towards the past so that negative
// values still give a time of day in 0..86399.
qint64 floorDays(qint64 seconds)
{
    // C++ division truncates toward zero, so -1 second gives 0 here, and the check below lowers it
    // to day -1.
    qint64 days = seconds / TkvDateTime::SecondsPerDay;
    if (seconds % TkvDateTime::SecondsPerDay < 0)
        --days;
    return days;
}

qint64 secondOfDay(qint64 seconds)
{
    const qint64 rest = seconds % TkvDateTime::SecondsPerDay;
    // For example, -1 gives a remainder of -1, which is raised to 86399, that is 23:59:59 of the
    // previous day.
    return rest < 0 ? rest + TkvDateTime::SecondsPerDay : rest;
}

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

bool isFormatLetter(QChar c)
{
    const QChar u = c.toUpper();
    return u == u'Y' || u == u'M' || u == u'D';
}

QString renderRun(QChar letter, qsizetype length, const QDate &date)
{
    switch (letter.toUpper().unicode()) {
    case u'Y':
        // Year 2024 with "YY" gives "24"; year 5 with "YYYY" gives "0005".
        return length >= 3 ? QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0')) : twoDigits(date.year() % 100);
    case u'M':
        return length >= 2 ? twoDigits(date.month()) : QString::number(date.month());
    // Only D reaches here, as renderRun is called only for letters accepted by isFormatLetter.
    default:
        return length >= 2 ? twoDigits(date.day()) : QString::number(date.day());
    }
}

} // namespace

bool TkvDateTime::TryEncodeDateTime(int AYear, int AMonth, int ADay, int AHour, int AMinute, int ASecond,
                                    qint64 &Result)
{
    if (AYear < 1 || AYear > 9999 || !QDate::isValid(AYear, AMonth, ADay))
        return false;
    if (AHour < 0 || AHour > 23 || AMinute < 0 || AMinute > 59 || ASecond < 0 || ASecond > 59)
        return false;
    const qint64 days = QDate(AYear, AMonth, ADay).toJulianDay() - kEpochJulianDay;
    // For example, 1900-01-01 12:00:00 is 2 days after the epoch: 2 * 86400 + 43200 = 216000.
    Result = days * SecondsPerDay + AHour * 3600 + AMinute * 60 + ASecond;
    return true;
}

qint64 TkvDateTime::EncodeDateTime(int AYear, int AMonth, int ADay, int AHour, int AMinute, int ASecond)
{
    qint64 result = 0;
    if (!TryEncodeDateTime(AYear, AMonth, ADay, AHour, AMinute, ASecond, result)) {
        // The rejected fields are shown zero-padded in the exception text, in year-month-day
        // hour:minute:second order.
        const QString text = QStringLiteral("%1-%2-%3 %4:%5:%6")
                                 .arg(AYear, 4, 10, QLatin1Char('0'))
                                 .arg(AMonth, 2, 10, QLatin1Char('0'))
                                 .arg(ADay, 2, 10, QLatin1Char('0'))
                                 .arg(AHour, 2, 10, QLatin1Char('0'))
                                 .arg(AMinute, 2, 10, QLatin1Char('0'))
                                 .arg(ASecond, 2, 10, QLatin1Char('0'));
        throw EConvertError::invalidValue(text, "date and time");
    }
    return result;
}

qint64 TkvDateTime::Now()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    // Fractions of a second are dropped, since only whole seconds are passed on.
    return EncodeDateTime(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second());
}

QDate TkvDateTime::DateOf(qint64 Seconds)
{
    // Limits the day count before QDate sees it; years past 9999 are refused anyway.
    constexpr qint64 kMaxDays = 3000000;
    const qint64 days = floorDays(Seconds);
    // Outside the day limit an invalid QDate is used instead, so the check below throws rather
    // than handing a huge offset to Qt.
    const QDate date = (days > -kMaxDays && days < kMaxDays) ? QDate::fromJulianDay(kEpochJulianDay + days) : QDate();
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        throw EConvertError::invalidValue(QString::number(Seconds), "date and time");
    return date;
}

QString TkvDateTime::FormatDate(qint64 Seconds) const
{
    const QDate date = DateOf(Seconds);
    QString result;
    const qsizetype n = FFormat.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = FFormat[i];
        // An unclosed quote copies the rest of the pattern as literal text.
        if (c == u'"' || c == u'\'') {
            const qsizetype close = FFormat.indexOf(c, i + 1);
            const qsizetype end = close < 0 ? n : close;
            // The quote characters themselves are never copied; two quotes with nothing between
            // them add nothing.
            result += QStringView(FFormat).mid(i + 1, end - i - 1);
            i = close < 0 ? n : close + 1;
        } else if (isFormatLetter(c)) {
            qsizetype j = i + 1;
            // Runs are matched without regard to case, so "yYyY" counts as one four-letter run.
            while (j < n && FFormat[j].toUpper() == c.toUpper())
                ++j;
            result += renderRun(c, j - i, date);
            i = j;
        } else {
            result += c;
            ++i;
        }
    }
    return result;
}

QString TkvDateTime::FormatTime(qint64 Seconds, bool WithSeconds)
{
    const qint64 rest = secondOfDay(Seconds);
    // For example, 216000 seconds leaves 43200 in the day: 43200 / 3600 is 12 hours and 0 minutes,
    // giving "12:00".
    QString result = twoDigits(int(rest / 3600)) + u':' + twoDigits(int(rest / 60 % 60));
    if (WithSeconds)
        result += u':' + twoDigits(int(rest % 60));
    return result;
}
