/*
 * Keeps a journal of registry changes in memory and in a JSON file, so the last change can be
 * undone. Record snapshots the keys, Begin stores an incomplete entry and saves it before the
 * change runs, and Settle afterwards keeps only the values that changed, dropping older settled
 * entries. Undo restores the newest entry's values and empties the journal. Each public step locks
 * m_mutex, and each step that alters the entries rewrites the whole file through SaveLocked, which
 * writes nothing once Load has refused the file.
 */
#include "app/core/UndoJournal.h"

#include "platform/AtomicFileWriter.h"
#include "platform/HostContext.h"
#include "platform/RegularFile.h"
#include "toolchain/KvPackageHelpers.h"
#include "toolchain/TkvDelphiTool.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kFormat = QStringLiteral("zemblar-registry-undo");
constexpr int kVersion = 1;
// Far above what a few keys of one IDE version take.
constexpr qsizetype kMaxFileBytes = 16 * 1024 * 1024;

QJsonObject entryToJson(const UndoEntry &entry)
{
    // Id is left out: Load assigns it anew, in file order.
    return QJsonObject{{QStringLiteral("what"), entry.What},
                       {QStringLiteral("prefix"), entry.Prefix},
                       {QStringLiteral("rootKey"), entry.RootKey},
                       {QStringLiteral("versionName"), entry.VersionName},
                       {QStringLiteral("time"), entry.Time.toString(Qt::ISODateWithMs)},
                       {QStringLiteral("complete"), entry.Complete},
                       {QStringLiteral("keys"), entry.Before.ToJson()}};
}

std::optional<UndoEntry> entryFromJson(const QJsonValue &json, QString *error)
{
    const QJsonObject object = json.toObject();
    UndoEntry entry;
    QString *const texts[] = {&entry.What, &entry.Prefix, &entry.RootKey, &entry.VersionName};
    const char *const names[] = {"what", "prefix", "rootKey", "versionName"};
    for (int i = 0; i < 4; ++i) {
        const QJsonValue text = object.value(QLatin1String(names[i]));
        if (!text.isString()) {
            *error = QStringLiteral("\"%1\" is missing").arg(QLatin1String(names[i]));
            return std::nullopt;
        }
        *texts[i] = text.toString();
    }
    const QJsonValue complete = object.value(QStringLiteral("complete"));
    const QJsonValue keys = object.value(QStringLiteral("keys"));
    if (!complete.isBool() || !keys.isArray()) {
        *error = QStringLiteral("\"complete\" or \"keys\" is missing");
        return std::nullopt;
    }
    entry.Complete = complete.toBool();
    // time is not required: a missing or malformed one leaves an invalid QDateTime rather than
    // refusing the entry.
    entry.Time = QDateTime::fromString(object.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs);
    const auto before = RegistrySnapshot::FromJson(keys.toArray(), error);
    if (!before)
        return std::nullopt;
    entry.Before = *before;
    return entry;
}

void appendKey(QStringList &keys, const QString &key)
{
    // Registry key names ignore case, so "R\Package Cache\A" and "R\package cache\a" are kept
    // once.
    if (!keys.contains(key, Qt::CaseInsensitive))
        keys << key;
}

} // namespace

UndoJournal::UndoJournal(QString file) : m_file(std::move(file))
{
    // Runs before the object can be shared, so it fills m_entries without the mutex.
    Load();
}

void UndoJournal::Load()
{
    // No file means an empty journal that stays writable; the first save creates it.
    if (!QFileInfo::exists(m_file))
        return;
    const auto refuse = [this](const QString &reason) {
        // Once false, SaveLocked never writes, and this message stays as Problem().
        m_readable = false;
        m_problem = QStringLiteral("The undo journal %1 cannot be read (%2); it is left as it is, and changes can be "
                                   "undone only until the program ends. Move it away to start a new journal.")
                        .arg(m_file, reason);
    };
    QByteArray content;
    QString error;
    if (!RegularFile::read(m_file, &content, &error, kMaxFileBytes + 1))
        return refuse(error);
    if (content.size() > kMaxFileBytes)
        return refuse(QStringLiteral("it is larger than %1 bytes").arg(kMaxFileBytes));
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(content, &parse);
    if (parse.error != QJsonParseError::NoError)
        return refuse(QStringLiteral("%1 at byte %2").arg(parse.errorString()).arg(parse.offset));
    const QJsonObject top = document.object();
    if (top.value(QStringLiteral("format")).toString() != kFormat || top.value(QStringLiteral("version")).toInt() != kVersion
        || !top.value(QStringLiteral("changes")).isArray())
        return refuse(QStringLiteral("not a journal of format %1 version %2").arg(kFormat).arg(kVersion));
    QList<UndoEntry> entries;
    const QJsonArray changes = top.value(QStringLiteral("changes")).toArray();
    for (qsizetype i = 0; i < changes.size(); ++i) {
        auto entry = entryFromJson(changes.at(i), &error);
        if (!entry)
            return refuse(QStringLiteral("change %1: %2").arg(i + 1).arg(error));
        entry->Id = m_nextId++;
        entries << *entry;
    }
    // Entries are taken only when every change parses; any refusal leaves the journal empty in
    // memory.
    m_entries = entries;
}

void UndoJournal::SaveLocked()
{
    // Returns without touching m_problem, so the reason Load gave stays reported.
    if (!m_readable)
        return;
    QJsonArray changes;
    for (const UndoEntry &entry : m_entries)
        changes.append(entryToJson(entry));
    const QJsonObject top{{QStringLiteral("format"), kFormat}, {QStringLiteral("version"), kVersion},
                          {QStringLiteral("changes"), changes}};
    QString error;
    // The journal's folder may not exist yet; a failure here shows up as a failed write below.
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    if (AtomicFileWriter::write(m_file, QJsonDocument(top).toJson(QJsonDocument::Compact), &error))
        m_problem.clear();
    else
        m_problem = QStringLiteral("The undo journal %1 could not be written: %2").arg(m_file, error);
}

QString UndoJournal::Problem() const
{
    std::lock_guard guard(m_mutex);
    return m_problem;
}

quint64 UndoJournal::Begin(UndoEntry Entry)
{
    std::lock_guard guard(m_mutex);
    // Saved as incomplete and running before the change starts, so a crash leaves the whole of its
    // keys on disk to restore.
    Entry.Id = m_nextId++;
    Entry.Complete = false;
    m_entries << Entry;
    m_running << Entry.Id;
    SaveLocked();
    return Entry.Id;
}

void UndoJournal::Settle(quint64 Id, const RegistrySnapshot &Changed)
{
    std::lock_guard guard(m_mutex);
    m_running.removeAll(Id);
    // Walks from the end so removeAt leaves unvisited indices in place. Example: entries 1, 2
    // (running), 3; settling 3 with changes keeps 2 and 3 and drops 1, while settling 3 with
    // nothing changed drops only 3.
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
        UndoEntry &entry = m_entries[i];
        if (entry.Id == Id && !Changed.IsEmpty()) {
            entry.Before = Changed;
            entry.Complete = true;
        } else if (entry.Id == Id || (!Changed.IsEmpty() && !m_running.contains(entry.Id))) {
            // A change that altered nothing is none; after one that did, only it is kept.
            m_entries.removeAt(i);
        }
    }
    SaveLocked();
}

void UndoJournal::Record(const TkvDelphiTool &Tool, const QStringList &KeyPaths, const QString &What,
                         const std::function<void()> &Change)
{
    RegistryBackend &registry = *Tool.Host()->registry();
    UndoEntry entry;
    entry.What = What;
    entry.Prefix = Tool.Host()->prefixPath();
    entry.RootKey = Tool.VersionData().RootKey;
    entry.VersionName = Tool.VersionName();
    entry.Time = QDateTime::currentDateTimeUtc();
    entry.Before = RegistrySnapshot::Take(registry, KeyPaths);
    // Copied because entry is moved into Begin; ChangedIn compares the registry against this full
    // snapshot.
    const RegistrySnapshot before = entry.Before;
    const quint64 id = Begin(std::move(entry));
    // The change runs without the mutex, so other records and Problem() go on meanwhile; Begin and
    // Settle each lock only briefly.
    try {
        Change();
    } catch (...) {
        // Settled even when Change throws, so the entry never stays running and blocks Undo; the
        // exception then goes on to the caller.
        Settle(id, before.ChangedIn(registry));
        throw;
    }
    Settle(id, before.ChangedIn(registry));
}

std::optional<UndoEntry> UndoJournal::Last() const
{
    std::lock_guard guard(m_mutex);
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
        // Running entries are skipped; an incomplete entry loaded from the file is not running
        // after a restart and is returned.
        if (!m_running.contains(m_entries[i].Id))
            return m_entries[i];
    }
    return std::nullopt;
}

bool UndoJournal::Undo(const HostContext &Host, QStringList *Done, QString *Error)
{
    // Held throughout, so that no change starts while the registry goes back.
    std::lock_guard guard(m_mutex);
    const auto fail = [Error](const QString &reason) {
        if (Error)
            *Error = reason;
        return false;
    };
    // With nothing running, m_entries.last() is the same entry Last() returns.
    if (!m_running.isEmpty())
        return fail(QStringLiteral("Another registry change is being made; try again when it is over"));
    if (m_entries.isEmpty())
        return fail(QStringLiteral("There is no change to undo"));
    const UndoEntry entry = m_entries.last();
    if (entry.Prefix != Host.prefixPath())
        return fail(QStringLiteral("The last change was made in the Wine prefix %1, not in %2")
                        .arg(entry.Prefix, Host.prefixPath()));
    // Before holds the changed values once the entry is complete, and the whole of its keys
    // otherwise.
    const RegistryResult result = entry.Before.Restore(*Host.registry(), Done);
    if (!result)
        return fail(result.error());
    // Every entry goes, not only the one restored, so a second Undo reports that there is nothing
    // to undo.
    m_entries.clear();
    SaveLocked();
    return true;
}

QStringList UndoJournal::PackageKeys(const TkvDelphiTool &Tool, const QStringList &PackageFiles)
{
    const QString root = Tool.VersionData().RootKey;
    // Known Packages always comes first; each file adds its Package Cache key, skipping names that
    // come out empty and repeats that differ only in case.
    QStringList keys{root + QStringLiteral("\\Known Packages")};
    for (const QString &file : PackageFiles) {
        const QString name = ExtractFileNameOnly(file, false, true);
        if (!name.isEmpty())
            appendKey(keys, root + QStringLiteral("\\Package Cache\\") + name);
    }
    return keys;
}

QStringList UndoJournal::ExpertKeys(const TkvDelphiTool &Tool)
{
    return {Tool.VersionData().RootKey + QStringLiteral("\\Experts")};
}

QStringList UndoJournal::ReopenKeys(const TkvDelphiTool &Tool)
{
    const QString root = Tool.VersionData().RootKey;
    return {root + QStringLiteral("\\Closed Projects"), root + QStringLiteral("\\Closed Files")};
}

QStringList UndoJournal::InstallKeys(const TkvDelphiTool &Tool, const QString &PackageFile)
{
    QStringList keys = PackageKeys(Tool, {PackageFile});
    const QString library = Tool.VersionData().RootKey + QStringLiteral("\\Library");
    keys << library;
    // One package gives up to six keys: Known Packages, its cache entry, Library and the three
    // platform keys below it.
    for (const char *platform : {"Win32", "Win64", "OSX32"})
        keys << library + QLatin1Char('\\') + QLatin1String(platform);
    return keys;
}
