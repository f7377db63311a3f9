#include "TkvDelphiReopenList.h"

#include "platform/EListError.h"
#include "toolchain/TkvRegistryRoot.h"

namespace {

const QString kEntryMark = QStringLiteral("File_");

} // namespace

TkvDelphiReopenList::TkvDelphiReopenList(const TDelphiVersionData &AData, const QString &keyName)
    : FData(AData), FKeyName(keyName)
{
    Load();
}

QString TkvDelphiReopenList::KeyPath() const
{
    return FData.RootKey + QLatin1Char('\\') + FKeyName;
}

void TkvDelphiReopenList::Update(bool bWrite)
{
    if (bWrite) {
        Write();
    } else {
        FEntries.clear();
        Load();
    }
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
    const IkvRegistryKeyPtr key = TkvRegistryRoot().OpenKey(KeyPath());
    for (const QString &name : key->GetNames()) {
        if (!name.contains(kEntryMark))
            continue;
        const QString value = key->GetStrValue(name);
        if (!value.isEmpty())
            FEntries.append(value);
    }
}

void TkvDelphiReopenList::Write()
{
    const IkvRegistryKeyPtr key = TkvRegistryRoot().OpenKey(KeyPath());
    for (const QString &name : key->GetNames()) {
        if (name.contains(kEntryMark))
            key->ValueDelete(name);
    }
    for (int i = 0; i < Count(); ++i)
        key->SetStrValue(kEntryMark + QString::number(i), FEntries.at(i));
}
