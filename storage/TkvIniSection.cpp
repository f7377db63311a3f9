/*
 * Stores one settings section as an ordered list of key/value text and converts typed values to
 * and from that text. Each typed setter turns its value into text through IntegerText, BooleanText
 * or FloatText. It then writes that text through SetIniValueString, which replaces the first
 * matching key or appends a new one. Typed getters read the text back through the parsers. The
 * integer getters treat an absent or empty value as 0, while the float getter passes the text to
 * ParseFloat unchanged. Floats are formatted and parsed in the C locale, with only the decimal
 * separator swapped for the default locale's.
 */
#include "storage/TkvIniSection.h"

#include "platform/DelphiText.h"
#include "platform/EConvertError.h"
#include "platform/EListError.h"

#include <QLocale>

#include <limits>
#include <type_traits>

namespace {

// Floats use the C form (ASCII digits, "-", "e" exponent) with only the
// decimal separator taken from the default locale: some locales format
// numbers in a way their own parser does not read back.
QLocale cLocale()
{
    QLocale locale = QLocale::c();
    // Group separators are neither written nor accepted, so "1,000" fails rather than reading as
    // 1000.
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return locale;
}

} // namespace

TkvIniSection::TkvIniSection(const QString &ASection) : FSection(ASection) {}

TkvIniSection::~TkvIniSection() = default;

int TkvIniSection::GetCount() const
{
    return int(FItems.size());
}

int TkvIniSection::GetIdentIndex(const QString &Ident) const
{
    for (qsizetype i = 0; i < FItems.size(); ++i) {
        if (FItems[i].Ident == Ident)
            return int(i);
    }
    return -1;
}

int TkvIniSection::Add(const QString &Ident, const QString &Value)
{
    FItems.append(TkvIniIdent{Ident, Value});
    // The new entry is last, so its position is the old count.
    return int(FItems.size() - 1);
}

int TkvIniSection::Add(const QString &Ident, int Value)
{
    // An int widens to qint64 unchanged, so this text matches what the qint64 overload writes.
    return Add(Ident, IntegerText(Value));
}

int TkvIniSection::Add(const QString &Ident, bool Value)
{
    return Add(Ident, BooleanText(Value));
}

int TkvIniSection::Add(const QString &Ident, qint64 Value)
{
    return Add(Ident, IntegerText(Value));
}

int TkvIniSection::Add(const QString &Ident, double Value)
{
    return Add(Ident, FloatText(Value));
}

void TkvIniSection::Delete(int Index)
{
    // Unlike Delete by key, a bad position is an error rather than a no-op.
    EListError::check(Index, FItems.size());
    FItems.removeAt(Index);
}

void TkvIniSection::Delete(const QString &Ident)
{
    const int index = GetIdentIndex(Ident);
    // An absent key is ignored; only the first of any duplicate keys is removed.
    if (index >= 0)
        FItems.removeAt(index);
}

void TkvIniSection::Clear()
{
    FItems.clear();
}

QString TkvIniSection::ToString() const
{
    if (FItems.isEmpty())
        return QString();
    // For example, section "Main" with a=1 and b=2 gives "[Main]\r\na=1\r\nb=2".
    QString text = u'[' + FSection + u']';
    for (const TkvIniIdent &item : FItems)
        text += QLatin1String("\r\n") + item.Ident + u'=' + item.Value;
    return text;
}

TkvIniIdent TkvIniSection::GetIniIdentItem(int Index) const
{
    EListError::check(Index, FItems.size());
    return FItems[Index];
}

void TkvIniSection::SetIniIdentItem(int Index, const TkvIniIdent &Item)
{
    EListError::check(Index, FItems.size());
    FItems[Index] = Item;
}

QString TkvIniSection::GetIniValueString(const QString &Ident) const
{
    const int index = GetIdentIndex(Ident);
    return index >= 0 ? FItems[index].Value : QString();
}

void TkvIniSection::SetIniValueString(const QString &Ident, const QString &Value)
{
    const int index = GetIdentIndex(Ident);
    if (index >= 0)
        FItems[index].Value = Value;
    else
        Add(Ident, Value);
}

int TkvIniSection::GetIniValueInteger(const QString &Ident) const
{
    const QString text = GetIniValueString(Ident);
    // An empty value, whether stored or absent, reads as 0 without reaching the parser.
    return text.isEmpty() ? 0 : ParseInteger(text);
}

void TkvIniSection::SetIniValueInteger(const QString &Ident, int Value)
{
    SetIniValueString(Ident, IntegerText(Value));
}

bool TkvIniSection::GetIniValueBoolean(const QString &Ident) const
{
    // For example, a stored "256" has 0 in its low byte and reads as false; "257" reads as true.
    return IntegerToBoolean(GetIniValueInteger(Ident));
}

void TkvIniSection::SetIniValueBoolean(const QString &Ident, bool Value)
{
    SetIniValueString(Ident, BooleanText(Value));
}

qint64 TkvIniSection::GetIniValueInt64(const QString &Ident) const
{
    const QString text = GetIniValueString(Ident);
    return text.isEmpty() ? 0 : ParseInt64(text);
}

void TkvIniSection::SetIniValueInt64(const QString &Ident, qint64 Value)
{
    SetIniValueString(Ident, IntegerText(Value));
}

double TkvIniSection::GetIniValueFloat(const QString &Ident) const
{
    // No default here: an absent key is a conversion error like any bad text.
    return ParseFloat(GetIniValueString(Ident));
}

void TkvIniSection::SetIniValueFloat(const QString &Ident, double Value)
{
    SetIniValueString(Ident, FloatText(Value));
}

int TkvIniSection::ParseInteger(const QString &Text)
{
    return DelphiText::StrToInt(Text);
}

qint64 TkvIniSection::ParseInt64(const QString &Text)
{
    return DelphiText::StrToInt64(Text);
}

double TkvIniSection::ParseFloat(const QString &Text)
{
    // The default locale's separator, for example "," in a locale that writes 1,5.
    const QString point = QLocale().decimalPoint();
    QString text = Text;
    // Where the separator is ".", the text already has the C form and passes through as is.
    if (point != QLatin1String(".")) {
        // "1.500" must not read as 1.5 where "." groups thousands.
        if (text.contains(u'.'))
            throw EConvertError::invalidValue(Text, "floating point");
        // For example, "1,5" becomes "1.5" before the C locale reads it.
        text.replace(point, QLatin1String("."));
    }
    bool ok = false;
    // An empty text fails here too, so an absent key throws.
    const double value = cLocale().toDouble(text, &ok);
    if (!ok)
        throw EConvertError::invalidValue(Text, "floating point");
    return value;
}

QString TkvIniSection::IntegerText(qint64 Value)
{
    return QString::number(Value);
}

QString TkvIniSection::BooleanText(bool Value)
{
    // Written as "1" or "0", which GetIniValueBoolean reads back through the integer parser.
    return Value ? QStringLiteral("1") : QStringLiteral("0");
}

QString TkvIniSection::FloatText(double Value)
{
    // The shortest form that reads back to the same value, in C notation; for example, 0.1 gives
    // "0.1".
    QString text = cLocale().toString(Value, 'g', QLocale::FloatingPointShortest);
    // Only the "." is swapped afterwards, so 0.1 becomes "0,1" where the default separator is ",".
    return text.replace(u'.', QLocale().decimalPoint());
}
