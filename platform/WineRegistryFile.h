#pragma once

#include "platform/RegistryValue.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <optional>
#include <vector>

// A Wine registry file (user.reg) held as its own bytes plus an index of keys
// and values. Nothing is re-encoded: serialize() gives back the file byte for
// byte, and a change rewrites only the lines it touches (plus the key's
// timestamp lines, as Wine does). New keys and values are written in Wine's own
// form and placed where Wine would save them (keys in tree order, values by name).
//
// Parsing never fails: whatever could not be understood is listed in issues()
// and skipped for reads. Such a file is never changed, since an edit of a file
// we do not fully understand could damage it.
class WineRegistryFile
{
public:
    static constexpr const char *Signature = "WINE REGISTRY Version 2";

    explicit WineRegistryFile(QByteArray content);
    ~WineRegistryFile();
    WineRegistryFile(const WineRegistryFile &) = delete;
    WineRegistryFile &operator=(const WineRegistryFile &) = delete;

    // What a new file starts with: signature, comment, blank line, arch line.
    static QByteArray newFileHeader(bool win64);

    bool isClean() const { return m_issueCount == 0; }
    // "line N: reason" for the first problems found.
    const QStringList &issues() const { return m_issues; }
    int issueCount() const { return m_issueCount; }
    // Lines ending in CR LF, which Wine never writes (it writes LF only).
    bool hasCrLfLineEnds() const { return m_crLf; }
    // The file does not end the way Wine ends every file it saves, with a line
    // feed after a complete key: it was probably cut off, and whatever followed
    // is lost. Reads take what is there.
    bool looksCutOff() const { return m_cutOff; }

    QByteArray serialize() const;

    bool keyExists(QStringView path) const;
    bool hasSubkeys(QStringView path) const;
    std::optional<RegistryValue> value(QStringView path, QStringView name) const;
    QStringList valueNames(QStringView path) const;
    int keyCount() const { return int(m_blocks.size()); }

    // Changes refuse to touch a file that is not clean. `now` is a FILETIME
    // (100 ns units since 1601) for the key's timestamp.
    // Creates the key (class "Data") when it does not exist.
    bool setValue(QStringView path, QStringView name, const RegistryValue &value, quint64 now);
    bool deleteValue(QStringView path, QStringView name, quint64 now);
    // Refuses a missing key, the root and keys with subkeys.
    bool deleteKey(QStringView path, quint64 now);

    static quint64 currentFileTime();

private:
    struct ValueRef
    {
        QString name;
        qsizetype begin; // start of its first line, relative to the block
        qsizetype end;   // just after its last line
    };
    struct Block;

    void parse();
    void addIssue(qsizetype line, const QString &reason);
    QByteArrayView bytes(const Block &block) const;
    Block *findBlock(QStringView foldedPath) const;
    int findValue(const Block &block, QStringView name) const;
    void splice(Block &block, qsizetype from, qsizetype to, QByteArrayView replacement);
    void touch(Block &block, quint64 now);
    void insertValue(Block &block, QStringView name, const RegistryValue &value);
    qsizetype blockIndex(const Block *block) const;
    void insertBlock(qsizetype index, std::unique_ptr<Block> block);
    std::unique_ptr<Block> makeBlock(const QString &path, qsizetype index, bool withClass, quint64 now,
                                     QStringView name, const RegistryValue *value) const;
    QString spelledPath(const QString &normalizedPath, const QString &folded, qsizetype *insertAt) const;
    bool endsWithNewlineBefore(qsizetype index) const;
    const QHash<QString, int> &subkeyCounts() const;
    void countAncestors(const QString &folded, int delta) const;

    QByteArray m_raw;
    qsizetype m_preambleSize = 0;
    std::vector<std::unique_ptr<Block>> m_blocks;
    QHash<QString, Block *> m_byPath;
    mutable std::unique_ptr<QHash<QString, int>> m_subkeyCounts;
    QStringList m_issues;
    int m_issueCount = 0;
    bool m_crLf = false;
    bool m_cutOff = false;
};
