/*
 * Holds one node-data item, made of a name, a description and four typed value lists, and converts
 * it to and from a single text form. GetDataString writes "<", the name, "|", the description and
 * "^" into FChars, followed by each list's blocks, and returns the result. LoadValue puts text
 * into FChars, and ParseChars reads it back. RunParse scans for "<", ReadHeader collects the
 * header text up to "^", and ExtractValue pulls out marked blocks that AddEntry stores in the
 * matching list. Parse state lives in members and is reset before and after each parse, including
 * when a number fails to convert.
 */
#include "storage/TkvNdItem.h"

#include "platform/DelphiText.h"

#include <QStringView>

namespace {

// Maps a marker letter to its value kind; only these four uppercase letters count.
TNdType typeOfLetter(QChar c)
{
    switch (c.unicode()) {
    case u'S':
        return ND_STRING;
    case u'I':
        return ND_INTEGER;
    case u'B':
        return ND_BOOL;
    case u'D':
        return ND_DATETIME;
    default:
        return ND_NONE;
    }
}


} // namespace

TkvNdItem::TkvNdItem() = default;

TkvNdItem::~TkvNdItem() = default;

void TkvNdItem::SetNdName(const QString &Value)
{
    // In the text form "|" separates the name from the description, so a value containing one is
    // ignored and the old name is kept.
    if (!Value.contains(u'|'))
        FNdName = Value;
}

void TkvNdItem::SetNdDescription(const QString &Value)
{
    if (!Value.contains(u'|'))
        FNdDescription = Value;
}

void TkvNdItem::SetAutoAdd(bool Value)
{
    FAutoAdd = Value;
    // Passes the flag to every list, so a later SetValue on any of them can add new names.
    FNdStrings.SetAutoAdd(Value);
    FNdIntegers.SetAutoAdd(Value);
    FNdBooleans.SetAutoAdd(Value);
    FNdDateTimes.SetAutoAdd(Value);
}

bool TkvNdItem::GetContent() const
{
    return FNdStrings.GetCount() > 0 || FNdIntegers.GetCount() > 0 || FNdBooleans.GetCount() > 0
           || FNdDateTimes.GetCount() > 0;
}

QString TkvNdItem::GetDataString()
{
    // An item with no entries gives empty text, even when it has a name.
    if (!GetContent())
        return QString();
    FChars.WriteString(QStringLiteral("<"), true);
    FChars.WriteString(FNdName, false);
    FChars.WriteString(QStringLiteral("|"), false);
    FChars.WriteString(FNdDescription, false);
    FChars.WriteString(QStringLiteral("^"), false);
    FChars.WriteString(FNdStrings.GetDataString(FLines), false);
    FChars.WriteString(FNdIntegers.GetDataString(FLines), false);
    FChars.WriteString(FNdBooleans.GetDataString(FLines), false);
    FChars.WriteString(FNdDateTimes.GetDataString(FLines), false);
    FChars.WriteString(QStringLiteral(">"), false);
    return FChars.GetToString();
}

void TkvNdItem::LoadValue(const QString &Value, bool bClear)
{
    if (Value.isEmpty())
        return;
    FChars.WriteString(Value, bClear);
    ParseChars();
}

void TkvNdItem::ClearAll()
{
    FNdStrings.Clear();
    FNdIntegers.Clear();
    FNdBooleans.Clear();
    FNdDateTimes.Clear();
    FChars.ClearArray();
}

void TkvNdItem::ParseChars()
{
    ResetParseState();
    FText = FChars.GetToString();
    try {
        RunParse();
    } catch (...) {
        // Entries read before a malformed number stay, and so does the header.
        ApplyHeader();
        // Resetting before the rethrow leaves no partial scan state for the next parse.
        ResetParseState();
        throw;
    }
    ApplyHeader();
    ResetParseState();
}

void TkvNdItem::RunParse()
{
    FIsStop = false;
    const qsizetype n = FText.size();
    if (n == 0)
        return;
    qsizetype position = 0;
    do {
        // Text outside a "<" is skipped one character at a time.
        if (position < n && FText[position] == u'<')
            ReadItem(position);
        // After ReadItem, Position rests on the character that ended the item, so this step moves
        // past it.
        ++position;
        if (position >= n)
            FIsStop = true;
    } while (!FIsStop);
}

void TkvNdItem::ReadItem(qsizetype &Position)
{
    ReadHeader(Position);
    TNdExtractInfo info;
    while (ExtractValue(Position, info)) {
        // An empty block ends the reading of this item.
        if (info.sValue.isEmpty())
            return;
        const qsizetype caret = info.sValue.indexOf(u'^');
        // A block needs exactly one "^"; with none or with two, reading of the item stops.
        if (caret < 0 || info.sValue.indexOf(u'^', caret + 1) >= 0)
            return;
        // For example, the block "count^12" of kind ND_INTEGER gives the name "count", passed
        // through DelphiText::trimControls, and the value text "12".
        AddEntry(info.NdType, DelphiText::trimControls(QStringView(info.sValue).left(caret)).toString(), info.sValue.mid(caret + 1));
        // Steps past the closing "|" of the block.
        ++Position;
    }
}

void TkvNdItem::ReadHeader(qsizetype &Position)
{
    const qsizetype n = FText.size();
    const qsizetype start = Position + 1;
    // The header runs from just after "<" to the next "^"; without a "^" the rest of the text is
    // skipped.
    const qsizetype caret = start < n ? FText.indexOf(u'^', start) : -1;
    if (caret < 0) {
        Position = n;
        return;
    }
    const QStringView part = QStringView(FText).mid(start, caret - start);
    for (qsizetype i = 0; i < part.size(); ++i) {
        if (part[i] == u'|') {
            // Records the first bar's offset within all header text collected so far, across
            // items.
            if (FHeaderBars == 0)
                FHeaderBar = FHeader.size() + i;
            ++FHeaderBars;
        }
    }
    FHeader.append(part);
    // Updated after each header read while exactly one bar has been seen in all header text so
    // far.
    if (FHeaderBars == 1)
        FHeaderSplitEnd = FHeader.size();
    Position = caret + 1;
}

bool TkvNdItem::ExtractValue(qsizetype &Position, TNdExtractInfo &Info)
{
    const qsizetype n = FText.size();
    const QChar *text = FText.constData();
    QString value;
    TNdType type = ND_NONE;
    // Stays true only when the text ends before a closing marker, "<" or ">" is found.
    bool ranOff = true;
    FScanPath.clear();
    qsizetype i = Position;
    while (i < n) {
        if (type == ND_NONE) {
            // A scan that reaches a position already known to run to the end without finding a
            // kind stops at once.
            if (!FFailsToEnd.empty() && FFailsToEnd[i])
                break;
            FScanPath.push_back(i);
        }
        const QChar c = text[i];
        // "<" or ">" ends both the block and the item; Position is left on the bracket.
        if (c == u'<' || c == u'>') {
            Position = i;
            FIsStop = true;
            ranOff = false;
            break;
        }
        const TNdType letterType = typeOfLetter(c);
        // A lone last character has nothing to pair with and is kept as text.
        if ((letterType != ND_NONE || c == u'|') && i + 1 < n) {
            const QChar next = text[i + 1];
            // A kind letter followed by "|" is a closing marker.
            if (letterType != ND_NONE && next == u'|') {
                if (letterType == type) {
                    Position = i + 1;
                    ranOff = false;
                    break;
                }
                // A closing marker of another kind is dropped.
            } else if (c == u'|' && typeOfLetter(next) != ND_NONE) {
                // An opening marker sets the kind once; later ones are dropped.
                if (type == ND_NONE)
                    type = typeOfLetter(next);
            } else {
                // A pair that is neither kind of marker is kept as two text characters.
                value += c;
                value += next;
            }
            // Each pair is consumed whole, so its second character is never examined as the start
            // of a marker.
            i += 2;
            continue;
        }
        value += c;
        ++i;
    }
    // Positions scanned without finding a kind are remembered, so that later scans stop early on
    // them.
    if (ranOff) {
        if (type == ND_NONE)
            MarkFailingPath();
        else
            Position = n - 1; // the entry took the rest of the text
    }
    Info.sValue = value;
    Info.NdType = type;
    return type != ND_NONE;
}

void TkvNdItem::MarkFailingPath()
{
    if (FScanPath.empty())
        return;
    if (FFailsToEnd.empty())
        FFailsToEnd.assign(size_t(FText.size()), false);
    for (const qsizetype p : FScanPath)
        FFailsToEnd[size_t(p)] = true;
}

void TkvNdItem::AddEntry(TNdType Type, const QString &Name, const QString &Value)
{
    switch (Type) {
    case ND_STRING:
        FNdStrings.AddValue(Name, Value);
        break;
    case ND_INTEGER:
        // Conversion errors propagate out of the parse; ParseChars keeps the entries added before
        // the error.
        FNdIntegers.AddValue(Name, DelphiText::StrToInt64(Value));
        break;
    case ND_BOOL:
        // Stored as a byte: only the low 8 bits count.
        FNdBooleans.AddValue(Name, (DelphiText::StrToInt(Value) & 0xFF) != 0);
        break;
    case ND_DATETIME:
        FNdDateTimes.AddValue(Name, DelphiText::StrToInt64(Value));
        break;
    case ND_NONE:
        break;
    }
}

void TkvNdItem::ApplyHeader()
{
    // Without a header containing a bar, the current name and description are kept.
    if (FHeaderSplitEnd < 0)
        return;
    FNdName = FHeader.left(FHeaderBar);
    // For example, the header "Box|A box" gives the name "Box" and the description "A box".
    FNdDescription = FHeader.mid(FHeaderBar + 1, FHeaderSplitEnd - FHeaderBar - 1);
}

void TkvNdItem::ResetParseState()
{
    FText.clear();
    FHeader.clear();
    FHeaderBars = 0;
    FHeaderBar = -1;
    FHeaderSplitEnd = -1;
    // Swapping with empty vectors releases their memory, not only their contents.
    std::vector<bool>().swap(FFailsToEnd);
    std::vector<qsizetype>().swap(FScanPath);
}
