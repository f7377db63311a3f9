#include "TkvRegistryKey.h"

#include "platform/DelphiText.h"
#include "platform/RegistryBackend.h"

#include <QtEndian>

namespace {

QByteArray utf16WithNul(const QString &text)
{
    QByteArray bytes(static_cast<qsizetype>(text.size() + 1) * 2, '\0');
    qToLittleEndian<char16_t>(text.utf16(), text.size(), bytes.data());
    return bytes;
}

// Text up to the first NUL, without the characters up to U+0020 at either end.
QString plainText(const QByteArray &utf16)
{
    const qsizetype units = utf16.size() / 2;
    QString text(units, Qt::Uninitialized);
    qFromLittleEndian<char16_t>(utf16.constData(), units, text.data());
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    if (nul >= 0)
        text.truncate(nul);
    return DelphiText::trimControls(text);
}

} // namespace

TkvRegistryKey::TkvRegistryKey(RegistryHive AHKEY, const QString &AKey)
    : FHkey(AHKEY)
    , FKey(AKey)
{
}

int TkvRegistryKey::GetIntValue(const QString &Name)
{
    const auto value = RegistryBackend::current()->value(FKey, Name);
    if (!value || value->type != RegistryValue::Dword || value->data.size() != 4)
        return 0;
    return qFromLittleEndian<qint32>(value->data.constData());
}

void TkvRegistryKey::SetIntValue(const QString &Name, int Value)
{
    QByteArray data(4, '\0');
    qToLittleEndian<qint32>(Value, data.data());
    RegistryBackend::current()->setValue(FKey, Name, RegistryValue{RegistryValue::Dword, data});
}

QString TkvRegistryKey::GetStrValue(const QString &Name)
{
    const auto value = RegistryBackend::current()->value(FKey, Name);
    if (!value || value->type != RegistryValue::Sz)
        return QString();
    return plainText(value->data);
}

void TkvRegistryKey::SetStrValue(const QString &Name, const QString &Value)
{
    RegistryBackend::current()->setValue(FKey, Name, RegistryValue{RegistryValue::Sz, utf16WithNul(Value)});
}

QByteArray TkvRegistryKey::GetBinValue(const QString &Name)
{
    const auto value = RegistryBackend::current()->value(FKey, Name);
    if (!value || value->type != RegistryValue::Binary)
        return QByteArray();
    return value->data;
}

void TkvRegistryKey::SetBinValue(const QString &Name, const QByteArray &Value)
{
    RegistryBackend::current()->setValue(FKey, Name, RegistryValue{RegistryValue::Binary, Value});
}

QStringList TkvRegistryKey::GetNames()
{
    return RegistryBackend::current()->valueNames(FKey);
}

bool TkvRegistryKey::ValueDelete(const QString &Name)
{
    return RegistryBackend::current()->deleteValue(FKey, Name);
}

bool TkvRegistryKey::ValueExists(const QString &Name)
{
    return RegistryBackend::current()->value(FKey, Name).has_value();
}

void TkvRegistryKey::ClearValue()
{
    const auto backend = RegistryBackend::current();
    for (const QString &name : backend->valueNames(FKey)) {
        if (backend->value(FKey, name))
            backend->deleteValue(FKey, name);
    }
}
