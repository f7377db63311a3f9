/*
 * Reads and writes group files. Loading checks that the file exists through the path mapper, reads
 * its bytes on the host, and parses them with the node-data item. The item's integer and string
 * lists then fill a group node and its members. Saving limits the member count, encodes the group
 * as one node-data item with a trailing CR LF, and writes it atomically to the host path. Load
 * failures come back as a status and message rather than as an exception.
 */
#include "app/core/NbGroupFile.h"

#include "app/core/TextLines.h"

#include "platform/AtomicFileWriter.h"
#include "platform/ConsoleProcess.h"
#include "platform/EConvertError.h"
#include "platform/TextFileCodec.h"
#include "storage/TkvNdItem.h"
#include "toolchain/KvPackageHelpers.h"

#include <QFile>
#include <QHash>

namespace {

const QString kName = QStringLiteral("NbGroupName");
const QString kSearchPath32 = QStringLiteral("DefaultSearchPath32");
const QString kSearchPath64 = QStringLiteral("DefaultSearchPath64");
const QString kSearchPathOsx = QStringLiteral("DefaultSearchPathOsx");
const QString kPlatform = QStringLiteral("DelphiPlatForm");
const QString kFileCount = QStringLiteral("FileCount");

// Member keys are numbered from zero: index 3 gives "File3".
QString memberKey(int index)
{
    return QStringLiteral("File") + QString::number(index);
}

// First value of every string name: the list's lookups, without scanning the
// list once per member.
QHash<QString, QString> firstStrings(const TkvNdStrings &strings)
{
    QHash<QString, QString> values;
    for (int i = 0; i < strings.GetCount(); ++i) {
        const QString name = strings.GetName(i);
        // When a name appears more than once, the first value wins. If "File0" occurs twice, the
        // value on its earlier line is used.
        if (!values.contains(name))
            values.insert(name, strings.GetItem(i));
    }
    return values;
}

NbGroupFile::LoadResult failed(const QString &error)
{
    NbGroupFile::LoadResult result;
    result.Status = NbGroupFile::LoadStatus::Failed;
    result.Error = error;
    return result;
}

} // namespace

NbGroupFile::LoadResult NbGroupFile::LoadGroupFile(const QString &FileName, const WinePathMapper &Paths)
{
    // A default LoadResult carries the Missing status, so a file that does not exist adds nothing
    // and reports nothing.
    if (!Paths.fileExists(FileName))
        return LoadResult();
    QFile file(Paths.toHost(FileName));
    if (!file.open(QIODevice::ReadOnly))
        return failed(QStringLiteral("Cannot open the group file \"%1\": %2").arg(FileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return failed(QStringLiteral("Cannot read the group file \"%1\": %2").arg(FileName, file.errorString()));
    return ParseGroupFile(FileName, bytes);
}

NbGroupFile::LoadResult NbGroupFile::ParseGroupFile(const QString &FileName, const QByteArray &Bytes)
{
    LoadResult result;
    result.Status = LoadStatus::NoGroup;
    // Read as lines and joined again, each followed by CR LF.
    const QString text = LinesText(ConsoleProcess::splitLines(TextFileCodec::decode(Bytes)));
    // Text that is empty after decoding and rejoining the lines is NoGroup rather than Failed.
    if (text.isEmpty())
        return result;
    TkvNdItem item;
    try {
        // A malformed number makes the item throw EConvertError. It is turned into a Failed result
        // here, so the exception never leaves the loader.
        item.LoadValue(text, true);
    } catch (const EConvertError &error) {
        return failed(QStringLiteral("The group file \"%1\" holds a malformed number: %2").arg(FileName, error.Message()));
    }
    if (item.NdStrings().GetCount() == 0)
        return result;

    // Taken as a 32-bit number, as the count always was.
    const qint32 count = static_cast<qint32>(item.NdIntegers().GetValue(kFileCount));
    if (count > MaxMembers)
        return failed(QStringLiteral("The group file \"%1\" counts %2 members (FileCount); a group holds at most %3. "
                                     "Nothing was loaded.")
                          .arg(FileName)
                          .arg(count)
                          .arg(MaxMembers));

    const QHash<QString, QString> strings = firstStrings(item.NdStrings());
    TNbGroupNode &group = result.Group.Group;
    group.Classify = Nc_Group;
    group.PROEXT = PE_NONE;
    group.NbName = strings.value(kName);
    // A group without a stored name takes the file's title as its name.
    if (group.NbName.isEmpty())
        group.NbName = ExtractFileNameOnly(FileName, false, false);
    group.Filename = FileName;
    // Only the low byte of the stored platform number is kept. For example, 0x102 becomes 2.
    group.DelphiPlatForm = static_cast<TDelphiPlatform>(item.NdIntegers().GetValue(kPlatform) & 0xFF);
    group.DefaultSearchPath32 = strings.value(kSearchPath32);
    group.DefaultSearchPath64 = strings.value(kSearchPath64);
    group.DefaultSearchPathOsx = strings.value(kSearchPathOsx);
    // Every member from File0 to File(count-1) is created. A key that is absent gives a member
    // with an empty path, so the member count always equals FileCount.
    for (int i = 0; i < count; ++i)
        result.Group.Members.append(TNbGroupNode::Member(strings.value(memberKey(i))));
    result.Status = LoadStatus::Loaded;
    return result;
}

QByteArray NbGroupFile::EncodeGroupFile(const NbGroup &Group, const SaveOptions &Options)
{
    TkvNdItem item;
    item.SetAutoAdd(true);
    item.SetLines(true);
    item.NdStrings().SetValue(kName, Group.Group.NbName);
    // The platform index is written as given. SaveOnClose passes -1 for a platform out of range.
    item.NdIntegers().SetValue(kPlatform, Options.PlatformIndex);
    if (Options.WithSearchPaths) {
        item.NdStrings().SetValue(kSearchPath32, Options.SearchPath32);
        item.NdStrings().SetValue(kSearchPath64, Options.SearchPath64);
        item.NdStrings().SetValue(kSearchPathOsx, Options.SearchPathOsx);
    }
    for (int i = 0; i < Group.Members.size(); ++i)
        item.NdStrings().SetValue(memberKey(i), Group.Members.at(i).Filename);
    // The count comes from the member list, so it matches the number of File keys written above.
    item.NdIntegers().SetValue(kFileCount, Group.Members.size());
    return TextFileCodec::encode(item.GetDataString() + QLatin1String("\r\n"));
}

bool NbGroupFile::SaveGroupFile(const QString &FileName, const NbGroup &Group, const SaveOptions &Options,
                                const WinePathMapper &Paths, QString *Error)
{
    // The count is checked before any path is mapped, so an oversized group never touches the
    // disk.
    if (Group.Members.size() > MaxMembers) {
        if (Error)
            *Error = QStringLiteral("The group \"%1\" has %2 members; a group file holds at most %3. Nothing was saved.")
                         .arg(Group.Group.NbName)
                         .arg(Group.Members.size())
                         .arg(MaxMembers);
        return false;
    }
    const QString host = Paths.toHost(FileName);
    // An empty host path means the Windows drive maps to nothing in the prefix.
    if (host.isEmpty()) {
        if (Error)
            *Error = QStringLiteral("Cannot create \"%1\": its drive is not in the Wine prefix.").arg(FileName);
        return false;
    }
    return AtomicFileWriter::write(host, EncodeGroupFile(Group, Options), Error);
}
