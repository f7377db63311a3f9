/*
 * Parses a user.reg image into key blocks that point into the raw bytes, and edits it in place so
 * untouched blocks serialize back byte for byte. parse() splits the file into a preamble and one
 * Block per key line, recording offsets of the key line, #time line, header end and each value
 * line, and notes issues, CR LF and a cut-off end. Lookups go through m_byPath by folded path,
 * with repeated sections chained through duplicate; subkey counts are built on first use. An edit
 * copies a block's bytes into its own buffer, splice() rewrites a range and shifts every stored
 * offset, and touch() restamps the key; serialize() concatenates the preamble and every block.
 */
#include "WineRegistryFile.h"

#include "platform/RegistryPath.h"
#include "platform/WineRegistryEscape.h"
#include "platform/WineRegistryValueLine.h"

#include <QSet>

#include <algorithm>
#include <ctime>

namespace {

// Offset added to Unix time, counted in 100 ns ticks (FileTimeTicksPerSecond per second), to form
// the file time used for #time lines and key stamps.
constexpr quint64 FileTimeOf1970 = 116444736000000000ULL;
constexpr quint64 FileTimeTicksPerSecond = 10000000ULL;
// Only this many issue messages are kept; m_issueCount still counts all.
constexpr int MaxIssuesKept = 10;

inline bool isBlank(char c)
{
    // '\n' is not blank: it ends lines.
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// "] <unix seconds>" part of a key line, as Wine writes it.
QByteArray keyStamp(quint64 now)
{
    // Times before the Unix epoch give 0; seconds are truncated to 32 bits.
    const quint64 seconds = now > FileTimeOf1970 ? (now - FileTimeOf1970) / FileTimeTicksPerSecond : 0;
    return ' ' + QByteArray::number(quint32(seconds));
}

QByteArray timeLine(quint64 now)
{
    // High word unpadded, low word padded to eight hex digits: 0x100000002 gives #time=100000002.
    return "#time=" + QByteArray::number(quint32(now >> 32), 16)
        + QByteArray::number(quint32(now & 0xFFFFFFFFU), 16).rightJustified(8, '0');
}

// Length of the leading whole components two folded paths share.
qsizetype commonComponentLength(QStringView a, QStringView b)
{
    const qsizetype common = std::min(a.size(), b.size());
    qsizetype matched = 0;
    // A match counts only where both paths end a component at the same index: "ab\cd" and "ab\ce"
    // share 2, "ab" and "abc" share 0; stopping at common keeps indexing inside the shorter path.
    for (qsizetype i = 0; i <= common; ++i) {
        const bool endA = i == a.size() || a[i] == u'\\';
        const bool endB = i == b.size() || b[i] == u'\\';
        if (endA || endB) {
            if (endA && endB)
                matched = i;
            else
                break;
        }
        if (i == common || a[i] != b[i])
            break;
    }
    return matched;
}

} // namespace

// One key section: the bytes from the blank lines before its key line up to the next section, read
// from m_raw or, once edited, from own. Offsets are relative to its first byte, so edits to other
// blocks leave them valid.
struct WineRegistryFile::Block
{
    QString path;   // normalized, spelled as in the file
    QString folded; // index key
    qsizetype rawBegin = 0;
    // Fixed once the next key line or the end of the file is found.
    qsizetype rawSize = 0;
    QByteArray own; // the block's bytes once it was changed
    bool owned = false;
    // Offsets relative to the block's first byte (its leading blank line).
    qsizetype keyLine = 0;
    qsizetype keyNameEnd = 0; // just after ']'
    qsizetype keyLineEnd = 0; // end of the key line's text
    // -1 when the section has no #time line; touch() then rewrites only the key line.
    qsizetype timeLine = -1;
    qsizetype timeLineEnd = -1;
    qsizetype headerEnd = 0; // after the key line and the option lines right below it
    // Value entries in file order; each may span several lines.
    std::vector<ValueRef> values;
    // Built by findValue for more than eight values and dropped when the values change.
    mutable std::unique_ptr<QHash<QString, int>> valueIndex;
    Block *duplicate = nullptr; // a later section of the same key
    Block *lastDuplicate = nullptr; // kept on the first section only
    // On the first section of a repeated key: where each name was given last.
    mutable std::unique_ptr<QHash<QString, std::pair<const Block *, int>>> mergedIndex;
};

WineRegistryFile::WineRegistryFile(QByteArray content)
    : m_raw(std::move(content))
{
    // Parsing happens once; edits keep the offsets current instead of parsing again.
    parse();
}

WineRegistryFile::~WineRegistryFile() = default;

QByteArray WineRegistryFile::newFileHeader(bool win64)
{
    // Starts with Signature, so a new file passes parse()'s first-line check.
    return QByteArray(Signature) + "\n;; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\n\n#arch="
        + (win64 ? "win64" : "win32") + "\n";
}

quint64 WineRegistryFile::currentFileTime()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // tv_nsec / 100 turns nanoseconds into 100 ns ticks.
    return FileTimeOf1970 + quint64(now.tv_sec) * FileTimeTicksPerSecond + quint64(now.tv_nsec) / 100;
}

void WineRegistryFile::addIssue(qsizetype line, const QString &reason)
{
    // The count grows for every issue, so issueCount() can exceed the kept messages.
    if (m_issueCount++ < MaxIssuesKept)
        m_issues.append(QStringLiteral("line %1: %2").arg(line).arg(reason));
}

void WineRegistryFile::parse()
{
    const QByteArrayView text(m_raw);
    const qsizetype size = text.size();

    const qsizetype firstNewline = text.indexOf('\n');
    const qsizetype firstEnd = firstNewline < 0 ? size : firstNewline;
    if (text.first(firstEnd) != QByteArrayView(Signature))
        addIssue(1, QStringLiteral("the file does not start with \"%1\"").arg(QLatin1StringView(Signature)));
    // Only the first NUL is reported, its line found by counting the newlines before it.
    if (const qsizetype nul = text.indexOf('\0'); nul >= 0)
        addIssue(text.first(nul).count('\n') + 1, QStringLiteral("the file contains a NUL byte"));

    // With no key line the whole file stays preamble.
    m_preambleSize = size;
    Block *current = nullptr;
    bool inHeader = false;
    qsizetype blankStart = -1;
    qsizetype lineNumber = 2;
    qsizetype pos = firstNewline < 0 ? size : firstNewline + 1;
    qsizetype keysWithTime = 0;
    // Set by a CR before the first newline or by any later line whose CR precedes a newline; a CR
    // at the very end of a file without a final newline does not count.
    m_crLf = firstNewline > 0 && text[firstNewline - 1] == '\r';
    WineRegistryValueLine::Parsed parsed;
    QString keyName;
    QString error;

    while (pos < size) {
        const qsizetype lineStart = pos;
        const qsizetype newline = text.indexOf('\n', pos);
        const qsizetype lineEnd = newline < 0 ? size : newline;
        const qsizetype next = newline < 0 ? size : newline + 1;
        qsizetype contentEnd = lineEnd;
        if (contentEnd > lineStart && text[contentEnd - 1] == '\r') {
            --contentEnd;
            m_crLf = m_crLf || newline >= 0;
        }
        qsizetype p = lineStart;
        while (p < contentEnd && isBlank(text[p]))
            ++p;

        // A blank run is not stored by itself: its start is kept so a following key line claims it
        // as its block's start. A blank line also ends the option lines under a key.
        if (p == contentEnd) {
            if (blankStart < 0)
                blankStart = lineStart;
            inHeader = false;
            pos = next;
            ++lineNumber;
            continue;
        }
        const qsizetype blankRun = blankStart;
        blankStart = -1;
        const char first = text[p];

        if (first == '[') {
            qsizetype q = p + 1;
            // Parsed within the line's content only, so a missing ']' is Unterminated instead of
            // running into the next line.
            const auto result = WineRegistryEscape::parse(text.first(contentEnd), q, ']', keyName);
            if (result == WineRegistryEscape::Result::Unterminated) {
                addIssue(lineNumber, QStringLiteral("the key name has no closing ']'"));
                current = nullptr; // its values must not land in the previous key
                inHeader = false;
                pos = next;
                ++lineNumber;
                continue;
            }
            if (result == WineRegistryEscape::Result::InvalidUtf8)
                addIssue(lineNumber, QStringLiteral("the key name is not valid UTF-8"));
            // After ']' only blanks and one run of digits may follow.
            const qsizetype nameEnd = q;
            while (q < contentEnd && isBlank(text[q]))
                ++q;
            while (q < contentEnd && text[q] >= '0' && text[q] <= '9')
                ++q;
            while (q < contentEnd && isBlank(text[q]))
                ++q;
            if (q != contentEnd)
                addIssue(lineNumber, QStringLiteral("unexpected text after the key name"));

            // The block starts at the first blank line before its key line, so the separating
            // blank lines travel with it; the previous block ends there.
            const qsizetype blockStart = blankRun >= 0 ? blankRun : lineStart;
            if (m_blocks.empty())
                m_preambleSize = blockStart;
            else
                m_blocks.back()->rawSize = blockStart - m_blocks.back()->rawBegin;

            auto block = std::make_unique<Block>();
            block->path = RegistryPath::normalized(keyName);
            block->folded = RegistryPath::folded(block->path);
            block->rawBegin = blockStart;
            block->keyLine = lineStart - blockStart;
            block->keyNameEnd = nameEnd - blockStart;
            block->keyLineEnd = contentEnd - blockStart;
            // Until option lines follow, the header ends right after the key line.
            block->headerEnd = next - blockStart;
            current = block.get();
            auto existing = m_byPath.find(block->folded);
            if (existing == m_byPath.end()) {
                m_byPath.insert(block->folded, current);
            } else {
                addIssue(lineNumber, QStringLiteral("the key [%1] appears more than once").arg(block->path));
                Block *first = existing.value();
                (first->lastDuplicate ? first->lastDuplicate : first)->duplicate = current;
                first->lastDuplicate = current;
            }
            m_blocks.push_back(std::move(block));
            inHeader = true;
            pos = next;
            ++lineNumber;
            continue;
        }

        // WineRegistryValueLine::parse sets end past the whole entry, which may cover continuation
        // lines; the line number advances by the newlines inside it.
        if (first == '"' || first == '@') {
            inHeader = false;
            qsizetype end = next;
            if (!WineRegistryValueLine::parse(text, lineStart, parsed, end, error, false))
                addIssue(lineNumber, error);
            else if (!current)
                addIssue(lineNumber, QStringLiteral("a value outside of any key"));
            else
                current->values.push_back(
                    ValueRef{parsed.name, lineStart - current->rawBegin, end - current->rawBegin});
            lineNumber += text.sliced(lineStart, end - lineStart).count('\n');
            // A final entry without a newline still occupies a line.
            if (end == size && (end == lineStart || text[end - 1] != '\n'))
                ++lineNumber;
            pos = end;
            continue;
        }

        if (first == '#') {
            // #time, #class, #link and options we do not know are all kept as they are.
            if (current) {
                // Only option lines right under the key line, with no blank, comment or value
                // between, extend the header, so new values go after them.
                if (inHeader)
                    current->headerEnd = next - current->rawBegin;
                // Only the first #time line of a section is tracked.
                if (current->timeLine < 0 && text.sliced(p, contentEnd - p).startsWith("#time=")) {
                    current->timeLine = lineStart - current->rawBegin;
                    current->timeLineEnd = contentEnd - current->rawBegin;
                    ++keysWithTime;
                }
            }
        } else if (first == ';') {
            inHeader = false;
        } else {
            addIssue(lineNumber, QStringLiteral("unrecognised line"));
            inHeader = false;
        }
        pos = next;
        ++lineNumber;
    }
    // The last block runs to the end of the file.
    if (!m_blocks.empty())
        m_blocks.back()->rawSize = size - m_blocks.back()->rawBegin;

    // Wine writes "#time=" right below every key line, so a last key without
    // it in a file that has them was cut off at its key line.
    m_cutOff = (size > 0 && text[size - 1] != '\n')
        || (keysWithTime > 0 && !m_blocks.empty() && m_blocks.back()->timeLine < 0);
}

QByteArrayView WineRegistryFile::bytes(const Block &block) const
{
    // The block's offsets apply to either source.
    if (block.owned)
        return QByteArrayView(block.own);
    return QByteArrayView(m_raw).sliced(block.rawBegin, block.rawSize);
}

QByteArray WineRegistryFile::serialize() const
{
    // Sizes are summed first so the output is allocated once.
    qsizetype total = m_preambleSize;
    for (const auto &block : m_blocks)
        total += bytes(*block).size();
    QByteArray out;
    out.reserve(total);
    out.append(QByteArrayView(m_raw).first(m_preambleSize));
    for (const auto &block : m_blocks)
        out.append(bytes(*block));
    return out;
}

WineRegistryFile::Block *WineRegistryFile::findBlock(QStringView foldedPath) const
{
    // nullptr when the path has no section.
    return m_byPath.value(foldedPath.toString(), nullptr);
}

int WineRegistryFile::findValue(const Block &block, QStringView name) const
{
    // Later entries win, as they do when Wine loads the file.
    constexpr size_t LinearLimit = 8;
    // Up to eight values are searched backward; more use a folded-name index whose forward inserts
    // let later entries overwrite earlier ones, so both ways find the last entry.
    if (block.values.size() <= LinearLimit) {
        for (int i = int(block.values.size()) - 1; i >= 0; --i) {
            if (RegistryPath::equalNames(block.values[size_t(i)].name, name))
                return i;
        }
        return -1;
    }
    if (!block.valueIndex) {
        auto index = std::make_unique<QHash<QString, int>>();
        index->reserve(qsizetype(block.values.size()));
        for (size_t i = 0; i < block.values.size(); ++i)
            index->insert(RegistryPath::folded(block.values[i].name), int(i));
        block.valueIndex = std::move(index);
    }
    return block.valueIndex->value(RegistryPath::folded(name), -1);
}

const QHash<QString, int> &WineRegistryFile::subkeyCounts() const
{
    // Maps each folded ancestor path, the root (an empty path) included, to how many sections lie
    // below it. Built on first use, then kept in step by countAncestors from insertBlock and
    // deleteKey.
    if (!m_subkeyCounts) {
        m_subkeyCounts = std::make_unique<QHash<QString, int>>();
        for (const auto &block : m_blocks)
            countAncestors(block->folded, 1);
    }
    return *m_subkeyCounts;
}

void WineRegistryFile::countAncestors(const QString &folded, int delta) const
{
    // Before the counts are first built there is nothing to update; an empty path has no
    // ancestors.
    if (!m_subkeyCounts || folded.isEmpty())
        return;
    auto add = [&](const QString &ancestor) {
        int &count = (*m_subkeyCounts)[ancestor];
        count += delta;
        // A count reaching zero removes the entry, so contains() means at least one subkey.
        if (count <= 0)
            m_subkeyCounts->remove(ancestor);
    };
    add(QString());
    // For "a\b\c" delta goes to the root, "a" and "a\b", not to the path itself.
    for (qsizetype slash = folded.indexOf(u'\\'); slash >= 0; slash = folded.indexOf(u'\\', slash + 1))
        add(folded.left(slash));
}

bool WineRegistryFile::keyExists(QStringView path) const
{
    const QString folded = RegistryPath::folded(RegistryPath::normalized(path));
    // A key exists as the root, with a section, or with sections below it: "a" exists when only
    // [a\b] is in the file.
    return folded.isEmpty() || findBlock(folded) || subkeyCounts().contains(folded);
}

bool WineRegistryFile::hasSubkeys(QStringView path) const
{
    return subkeyCounts().contains(RegistryPath::folded(RegistryPath::normalized(path)));
}

std::optional<RegistryValue> WineRegistryFile::value(QStringView path, QStringView name) const
{
    const Block *found = findBlock(RegistryPath::folded(RegistryPath::normalized(path)));
    if (!found)
        return std::nullopt;
    int foundIndex = -1;
    if (found->duplicate) {
        // A key given more than once reads as Wine merges it: later values win.
        if (!found->mergedIndex) {
            auto merged = std::make_unique<QHash<QString, std::pair<const Block *, int>>>();
            // Sections are walked in file order, so a later entry replaces an earlier one; the
            // index is built once per first section.
            for (const Block *block = found; block; block = block->duplicate) {
                for (size_t i = 0; i < block->values.size(); ++i)
                    merged->insert(RegistryPath::folded(block->values[i].name), {block, int(i)});
            }
            found->mergedIndex = std::move(merged);
        }
        const auto where = found->mergedIndex->value(RegistryPath::folded(name), {nullptr, -1});
        found = where.first;
        foundIndex = where.second;
    } else {
        foundIndex = findValue(*found, name);
    }
    if (!found || foundIndex < 0)
        return std::nullopt;
    const ValueRef &ref = found->values[size_t(foundIndex)];
    WineRegistryValueLine::Parsed parsed;
    qsizetype end = 0;
    QString error;
    // The value entry is parsed again from the block's current bytes on each lookup; one that
    // fails to parse reads as absent.
    if (!WineRegistryValueLine::parse(bytes(*found), ref.begin, parsed, end, error))
        return std::nullopt;
    return parsed.value;
}

QStringList WineRegistryFile::valueNames(QStringView path) const
{
    QStringList names;
    const Block *first = findBlock(RegistryPath::folded(RegistryPath::normalized(path)));
    if (!first)
        return names;
    // Names keep their stored spelling; with repeated sections the first spelling met wins.
    if (!first->duplicate) {
        for (const ValueRef &ref : first->values)
            names.append(ref.name);
    } else {
        // A key given more than once lists each name once.
        QSet<QString> seen;
        for (const Block *block = first; block; block = block->duplicate) {
            for (const ValueRef &ref : block->values) {
                if (!seen.contains(RegistryPath::folded(ref.name))) {
                    seen.insert(RegistryPath::folded(ref.name));
                    names.append(ref.name);
                }
            }
        }
    }
    // Wine holds a key's values sorted by name and enumerates them so; a file
    // written by hand may list them in another order.
    const auto byName = [](const QString &a, const QString &b) { return RegistryPath::compareNames(a, b) < 0; };
    // Sorting is skipped when already in order; stable_sort keeps names that compare equal in the
    // order found.
    if (!std::is_sorted(names.cbegin(), names.cend(), byName))
        std::stable_sort(names.begin(), names.end(), byName);
    return names;
}

void WineRegistryFile::splice(Block &block, qsizetype from, qsizetype to, QByteArrayView replacement)
{
    // The first edit copies the block out of m_raw; m_raw itself is not changed after parsing, so
    // other blocks' slices stay valid.
    if (!block.owned) {
        block.own = bytes(block).toByteArray();
        block.owned = true;
    }
    block.own.replace(from, to - from, replacement);
    const qsizetype delta = replacement.size() - (to - from);
    // A start at the insertion point moves behind the new text; an end there stays.
    const auto shiftStart = [&](qsizetype &offset) {
        if (offset >= to)
            offset += delta;
    };
    const auto shiftEnd = [&](qsizetype &offset) {
        if (offset >= to && offset > from)
            offset += delta;
    };
    // An insertion of 5 bytes at 10 moves a start at 10 to 15 but leaves an end at 10; replacing
    // [4,10) moves an end at 10 by delta, as it lies past from.
    shiftStart(block.keyLine);
    shiftEnd(block.keyNameEnd);
    shiftEnd(block.keyLineEnd);
    if (block.timeLine >= 0) {
        shiftStart(block.timeLine);
        shiftEnd(block.timeLineEnd);
    }
    shiftEnd(block.headerEnd);
    for (ValueRef &ref : block.values) {
        shiftStart(ref.begin);
        shiftEnd(ref.end);
    }
}

void WineRegistryFile::touch(Block &block, quint64 now)
{
    const QByteArray stamp = keyStamp(now);
    // The text between ']' and the line end, an old stamp or nothing, becomes " <seconds>";
    // keyLineEnd is set directly because an end equal to an empty range's start is not moved.
    splice(block, block.keyNameEnd, block.keyLineEnd, stamp);
    block.keyLineEnd = block.keyNameEnd + stamp.size();
    // A section without a #time line gets none added.
    if (block.timeLine >= 0)
        splice(block, block.timeLine, block.timeLineEnd, timeLine(now));
}

void WineRegistryFile::insertValue(Block &block, QStringView name, const RegistryValue &value)
{
    // Wine keeps a key's values sorted by name and saves them in that order.
    size_t index = 0;
    // The new value goes after every name sorting at or before it, so it comes last among equal
    // names: "b" among "a", "c" lands before "c".
    while (index < block.values.size() && RegistryPath::compareNames(block.values[index].name, name) <= 0)
        ++index;
    // With no values it goes right after the header; past the last value when it sorts last.
    qsizetype at = block.headerEnd;
    if (index < block.values.size())
        at = block.values[index].begin;
    else if (!block.values.empty())
        at = block.values.back().end;
    QByteArray text = WineRegistryValueLine::format(name, value);
    const QByteArrayView current = bytes(block);
    qsizetype lineStart = at;
    // If the bytes before the insertion point lack a newline, one is prepended, and the value's
    // own line starts one byte later.
    if (at > 0 && current[at - 1] != '\n') {
        text.prepend('\n');
        ++lineStart;
    }
    splice(block, at, at, text);
    // The new entry is added after splice(), so its offsets are not shifted by it.
    block.values.insert(block.values.begin() + qsizetype(index), ValueRef{name.toString(), lineStart, at + text.size()});
    block.valueIndex.reset();
}

qsizetype WineRegistryFile::blockIndex(const Block *block) const
{
    for (size_t i = 0; i < m_blocks.size(); ++i) {
        if (m_blocks[i].get() == block)
            return qsizetype(i);
    }
    return -1;
}

bool WineRegistryFile::endsWithNewlineBefore(qsizetype index) const
{
    const QByteArrayView before = index > 0 ? bytes(*m_blocks[size_t(index - 1)])
                                            : QByteArrayView(m_raw).first(m_preambleSize);
    // True at the file's start after an empty preamble, so no extra newline is needed there.
    return before.isEmpty() || before.back() == '\n';
}

std::unique_ptr<WineRegistryFile::Block> WineRegistryFile::makeBlock(const QString &path, qsizetype index,
                                                                     bool withClass, quint64 now,
                                                                     QStringView name,
                                                                     const RegistryValue *value) const
{
    auto block = std::make_unique<Block>();
    block->path = path;
    block->folded = RegistryPath::folded(path);
    block->owned = true;
    QByteArray &text = block->own;
    // A missing newline before the block is added first; then one blank line separates the new
    // section, as parse() gives blank lines to the block after them.
    if (!endsWithNewlineBefore(index))
        text += '\n';
    text += '\n';
    block->keyLine = text.size();
    text += '[';
    bool firstComponent = true;
    // Each component is escaped by itself with '[' and ']' special, and components are joined by
    // the escaped form of one backslash.
    for (QStringView component : QStringView(path).tokenize(u'\\')) {
        if (!firstComponent)
            text += "\\\\";
        firstComponent = false;
        WineRegistryEscape::append(text, component, '[', ']');
    }
    text += ']';
    block->keyNameEnd = text.size();
    text += keyStamp(now);
    block->keyLineEnd = text.size();
    text += '\n';
    block->timeLine = text.size();
    text += timeLine(now);
    block->timeLineEnd = text.size();
    text += '\n';
    // Only a key that did not exist before gets the #class line.
    if (withClass)
        text += "#class=\"Data\"\n";
    block->headerEnd = text.size();
    // A given value is the section's only entry, right after the header.
    if (value) {
        const qsizetype begin = text.size();
        text += WineRegistryValueLine::format(name, *value);
        block->values.push_back(ValueRef{name.toString(), begin, text.size()});
    }
    block->rawSize = text.size();
    return block;
}

void WineRegistryFile::insertBlock(qsizetype index, std::unique_ptr<Block> block)
{
    // Callers add only paths with no section yet, so m_byPath gains an entry and the counts one
    // section.
    m_byPath.insert(block->folded, block.get());
    countAncestors(block->folded, 1);
    m_blocks.insert(m_blocks.begin() + index, std::move(block));
}

QString WineRegistryFile::spelledPath(const QString &normalizedPath, const QString &folded, qsizetype *insertAt) const
{
    // New components keep the caller's spelling; existing ones keep the file's,
    // as the registry keeps the name a key was created with.
    *insertAt = qsizetype(m_blocks.size());
    qsizetype bestLength = 0;
    const Block *best = nullptr;
    for (size_t i = 0; i < m_blocks.size(); ++i) {
        const Block &block = *m_blocks[i];
        // insertAt becomes the first block sorting after the path in tree order, or the end when
        // none does; for spelling, the section sharing the most whole leading components wins, the
        // first found on ties.
        if (*insertAt == qsizetype(m_blocks.size()) && RegistryPath::compareTreeOrder(block.folded, folded) > 0)
            *insertAt = qsizetype(i);
        const qsizetype length = commonComponentLength(block.folded, folded);
        if (length > bestLength) {
            bestLength = length;
            best = &block;
        }
    }
    if (!best)
        return normalizedPath;
    // The shared length, measured on folded paths, cuts both the file's spelling and the caller's.
    return best->path.left(bestLength) + normalizedPath.mid(bestLength);
}

bool WineRegistryFile::setValue(QStringView path, QStringView name, const RegistryValue &value, quint64 now)
{
    if (!isClean())
        return false;
    const QString normalizedPath = RegistryPath::normalized(path);
    const QString folded = RegistryPath::folded(normalizedPath);
    // An existing section is edited in place: the matching entry is replaced, keeping its stored
    // name, or a new one is inserted, and the key is restamped.
    if (Block *block = findBlock(folded)) {
        const int index = findValue(*block, name);
        if (index >= 0) {
            ValueRef &ref = block->values[size_t(index)];
            // ref.end equals the splice's end, so splice() moves it to the new entry's end while
            // ref.begin stays.
            splice(*block, ref.begin, ref.end, WineRegistryValueLine::format(ref.name, value));
        } else {
            insertValue(*block, name, value);
        }
        touch(*block, now);
        return true;
    }
    // A key that existed only through subkeys gets no #class line.
    const bool created = !keyExists(normalizedPath);
    qsizetype index = 0;
    const QString spelled = spelledPath(normalizedPath, folded, &index);
    // The new section holds only this value and goes where spelledPath found its tree-order place.
    insertBlock(index, makeBlock(spelled, index, created, now, name, &value));
    return true;
}

bool WineRegistryFile::deleteValue(QStringView path, QStringView name, quint64 now)
{
    Block *block = findBlock(RegistryPath::folded(RegistryPath::normalized(path)));
    if (!isClean() || !block || findValue(*block, name) < 0)
        return false;
    // Every entry with the name is removed, walking backward so the indexes left to visit do not
    // move; each splice shifts the later entries.
    for (int i = int(block->values.size()) - 1; i >= 0; --i) {
        const ValueRef ref = block->values[size_t(i)];
        if (!RegistryPath::equalNames(ref.name, name))
            continue;
        splice(*block, ref.begin, ref.end, {});
        block->values.erase(block->values.begin() + i);
    }
    // findValue rebuilds its index on next use.
    block->valueIndex.reset();
    touch(*block, now);
    return true;
}

bool WineRegistryFile::deleteKey(QStringView path, quint64 now)
{
    const QString folded = RegistryPath::folded(RegistryPath::normalized(path));
    Block *block = findBlock(folded);
    // The root and keys with subkeys are refused; the caller then works out which case it was.
    if (!isClean() || folded.isEmpty() || !block || hasSubkeys(folded))
        return false;
    const QString parent = RegistryPath::parentOf(block->path);
    // Where the key's first section stood, used below to place a new parent section.
    qsizetype index = blockIndex(block);
    m_byPath.remove(folded);
    countAncestors(folded, -1);
    // Every section of the key, repeats included, is removed, from the back so no erase skips one.
    for (size_t i = m_blocks.size(); i-- > 0;) {
        if (m_blocks[i]->folded == folded) {
            m_blocks.erase(m_blocks.begin() + qsizetype(i));
            if (qsizetype(i) < index)
                --index;
        }
    }
    if (parent.isEmpty())
        return true;
    // The parent stays, as it does in the registry: it gets the change time, or
    // a section of its own when it lived only through this subkey.
    const QString parentFolded = RegistryPath::folded(parent);
    if (Block *parentBlock = findBlock(parentFolded))
        touch(*parentBlock, now);
    else if (!subkeyCounts().contains(parentFolded))
        insertBlock(index, makeBlock(parent, index, false, now, {}, nullptr));
    return true;
}
