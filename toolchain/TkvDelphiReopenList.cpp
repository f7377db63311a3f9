/*
 * Mirrors one registry key of an IDE version as a list of strings. The constructor loads the data
 * of each value whose name contains "File_". Entry and SetEntry work on that copy in memory, and
 * Update either reloads it or writes it back. Writing first deletes every matching value of the
 * key, then writes the list as File_0, File_1 and so on, so entries are renumbered in list order.
 */
#include "TkvDelphiReopenList.h"

#include "platform/EListError.h"
#include "toolchain/TkvRegistryRoot.h"

namespace {

// Matched anywhere in a value name, not only as a prefix.
const QString kEntryMark = QStringLiteral("File_");

} // namespace

TkvDelphiReopenList::TkvDelphiReopenList(const TDelphiVersionData &AData, const QString &keyName, HostContextPtr host)
    : FData(AData), FKeyName(keyName), FHost(std::move(host))
{
    Load();
}

QString TkvDelphiReopenList::KeyPath() const
{
    return FData.RootKey + QLatin1Char('\\') + FKeyName;
}

TkvRegistryRoot TkvDelphiReopenList::Registry() const
{
    return TkvRegistryRoot(FHost->registry());
}

bool TkvDelphiReopenList::Update(bool bWrite, QString *Why)
{
    if (bWrite)
        return Write(Why);
    // Load appends, so the list is emptied first.
    FEntries.clear();
    Load();
    return true;
}

void TkvDelphiReopenList::Delete(int Index)
{
    if (Index >= 0 && Index < Count())
        FEntries.removeAt(Index);
}

const QString &TkvDelphiReopenList::Entry(int Index) const
{
    EListError::check(Index, Count());
    return FEntries.at(Index);
}

void TkvDelphiReopenList::SetEntry(int Index, const QString &Value)
{
    EListError::check(Index, Count());
    FEntries[Index] = Value;
}

void TkvDelphiReopenList::Load()
{
    const IkvRegistryKeyPtr key = Registry().OpenKey(KeyPath());
    for (const QString &name : key->GetNames()) {
        if (!name.contains(kEntryMark))
            continue;
        const QString value = key->GetStrValue(name);
        // Values with empty data are dropped, so Count can be lower than the number of File_
        // values in the key.
        if (!value.isEmpty())
            FEntries.append(value);
    }
}

bool TkvDelphiReopenList::Write(QString *Why)
{
    // One refusal (Wine running, a damaged file) would refuse every later change too.
    const auto failed = [Why](const RegistryResult &result) {
        if (!result && Why)
            *Why = result.error();
        return !result;
    };
    const IkvRegistryKeyPtr key = Registry().OpenKey(KeyPath());
    for (const QString &name : key->GetNames()) {
        if (name.contains(kEntryMark) && failed(key->ValueDelete(name)))
            return false;
    }
    for (int i = 0; i < Count(); ++i) {
        if (failed(key->SetStrValue(kEntryMark + QString::number(i), FEntries.at(i))))
            return false;
    }
    return true;
}
