/*
 * Turns typed reads and writes of one key into calls on the registry backend, storing text as
 * little-endian UTF-16 with a closing NUL and integers as four little-endian bytes. Reads go
 * through Value, whose first call on an object makes the backend look again and whose later calls
 * use what the backend holds; writes and deletes always go straight to the backend.
 */
#include "TkvRegistryKey.h"

#include "platform/DelphiText.h"
#include "platform/RegistryBackend.h"

#include <QtEndian>

namespace {

QByteArray utf16WithNul(const QString &text)
{
    // The buffer is zero-filled and one character longer than the text, so the last two bytes stay
    // NUL; "ab" gives six bytes.
    QByteArray bytes(static_cast<qsizetype>(text.size() + 1) * 2, '\0');
    qToLittleEndian<char16_t>(text.utf16(), text.size(), bytes.data());
    return bytes;
}

// Text up to the first NUL, without the characters up to U+0020 at either end.
QString plainText(const QByteArray &utf16)
{
    // An odd byte count drops the last byte in the division.
    const qsizetype units = utf16.size() / 2;
    QString text(units, Qt::Uninitialized);
    qFromLittleEndian<char16_t>(utf16.constData(), units, text.data());
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    if (nul >= 0)
        text.truncate(nul);
    return DelphiText::trimControls(text);
}

} // namespace

TkvRegistryKey::TkvRegistryKey(std::shared_ptr<RegistryBackend> registry, RegistryHive AHKEY, const QString &AKey)
    : m_registry(std::move(registry))
    , FHkey(AHKEY)
    , FKey(AKey)
{
}

std::optional<RegistryValue> TkvRegistryKey::Value(const QString &Name)
{
    return FirstRead() ? m_registry->value(FKey, Name) : m_registry->heldValue(FKey, Name);
}

int TkvRegistryKey::GetIntValue(const QString &Name)
{
    const auto value = Value(Name);
    // A missing value, another type or a size other than four bytes all read as 0, so 0 cannot
    // tell an absent value from a stored zero.
    if (!value || value->type != RegistryValue::Dword || value->data.size() != 4)
        return 0;
    return qFromLittleEndian<qint32>(value->data.constData());
}

RegistryResult TkvRegistryKey::SetIntValue(const QString &Name, int Value)
{
    QByteArray data(4, '\0');
    qToLittleEndian<qint32>(Value, data.data());
    return m_registry->setValue(FKey, Name, RegistryValue{RegistryValue::Dword, data});
}

QString TkvRegistryKey::GetStrValue(const QString &Name)
{
    const auto value = Value(Name);
    // Any type other than Sz reads as an empty string.
    if (!value || value->type != RegistryValue::Sz)
        return QString();
    return plainText(value->data);
}

RegistryResult TkvRegistryKey::SetStrValue(const QString &Name, const QString &Value)
{
    return m_registry->setValue(FKey, Name, RegistryValue{RegistryValue::Sz, utf16WithNul(Value)});
}

QByteArray TkvRegistryKey::GetBinValue(const QString &Name)
{
    const auto value = Value(Name);
    if (!value || value->type != RegistryValue::Binary)
        return QByteArray();
    return value->data;
}

RegistryResult TkvRegistryKey::SetBinValue(const QString &Name, const QByteArray &Value)
{
    return m_registry->setValue(FKey, Name, RegistryValue{RegistryValue::Binary, Value});
}

QStringList TkvRegistryKey::GetNames()
{
    return FirstRead() ? m_registry->valueNames(FKey) : m_registry->heldValueNames(FKey);
}

RegistryResult TkvRegistryKey::ValueDelete(const QString &Name)
{
    return m_registry->deleteValue(FKey, Name);
}

// Goes through Value, so on a fresh object this check counts as the first read.
bool TkvRegistryKey::ValueExists(const QString &Name)
{
    return Value(Name).has_value();
}

RegistryResult TkvRegistryKey::ClearValue()
{
    // GetNames uses up the first read, so the existence checks that follow answer from the held
    // values; values deleted before a refused deletion stay deleted.
    for (const QString &name : GetNames()) {
        if (!ValueExists(name))
            continue;
        // A registry that refused one change refuses the rest too.
        if (RegistryResult result = ValueDelete(name); !result)
            return result;
    }
    return RegistryResult();
}
