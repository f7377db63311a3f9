#pragma once

#include "storage/NdExtractInfo.h"
#include "storage/TkvCharList.h"
#include "storage/TkvNdBooleans.h"
#include "storage/TkvNdDateTimes.h"
#include "storage/TkvNdIntegers.h"
#include "storage/TkvNdStrings.h"

#include <QString>

#include <vector>

// A small record of named values of four kinds with a name and a description,
// and its one-line text encoding:
//
//   "<" name "|" description "^" strings integers Booleans date-times ">"
//
// where each block is the list's entries in order, "|S" name "^" value "S|"
// (and "|I"/"I|", "|B"/"B|", "|D"/"D|"), joined by CR LF when Lines is set.
//
// The parser keeps the format's quirks, which existing group files rely on:
// text before the first "<" is skipped; the characters between two entries end
// up before the next name and are trimmed away; a value ending in a capital
// B, D, I, S or in "|" that the scan reaches as the first character of a pair
// swallows its closing marker; header texts of several items in one parse
// accumulate. At the end of the text:
// - a B, D, I, S or "|" that is the very last character is an ordinary
//   character of the value (there is nothing to pair it with);
// - an entry that runs to the end without its closing marker is read once and
//   ends the parse (scanning its tail again would make long texts quadratic
//   and could add the same entry over and over).
// The parser never clears the lists; a malformed number raises EConvertError
// and keeps what was read before it.
class TkvNdItem
{
public:
    TkvNdItem();
    virtual ~TkvNdItem();

    TkvNdItem(const TkvNdItem &) = delete;
    TkvNdItem &operator=(const TkvNdItem &) = delete;

    bool Lines() const { return FLines; }
    void SetLines(bool Value) { FLines = Value; }

    QString NdName() const { return FNdName; }
    // Kept unchanged when Value contains "|".
    void SetNdName(const QString &Value);
    QString NdDescription() const { return FNdDescription; }
    // Kept unchanged when Value contains "|".
    void SetNdDescription(const QString &Value);

    bool AutoAdd() const { return FAutoAdd; }
    // Also sets AutoAdd of the four lists.
    void SetAutoAdd(bool Value);

    TkvNdStrings &NdStrings() { return FNdStrings; }
    const TkvNdStrings &NdStrings() const { return FNdStrings; }
    TkvNdIntegers &NdIntegers() { return FNdIntegers; }
    const TkvNdIntegers &NdIntegers() const { return FNdIntegers; }
    TkvNdBooleans &NdBooleans() { return FNdBooleans; }
    const TkvNdBooleans &NdBooleans() const { return FNdBooleans; }
    TkvNdDateTimes &NdDateTimes() { return FNdDateTimes; }
    const TkvNdDateTimes &NdDateTimes() const { return FNdDateTimes; }

    QString DataString() { return GetDataString(); }
    bool Content() const { return GetContent(); }

    // The encoding, also left in the buffer; empty text (buffer untouched)
    // when no list holds an entry.
    QString GetDataString();

    // Puts a non-empty Value into the buffer (replacing it with bClear,
    // appending otherwise) and parses the whole buffer into the lists.
    void LoadValue(const QString &Value, bool bClear);

    bool GetContent() const;

    // Empties the four lists and the buffer; name and description stay.
    void ClearAll();

protected:
    // Position is on a "<". Adds the text after it up to the next "^" to the
    // header and moves Position past the "^"; without a "^" Position becomes
    // the end of the text and nothing is read.
    virtual void ReadHeader(qsizetype &Position);
    virtual void ParseChars();

private:
    void RunParse();
    void ReadItem(qsizetype &Position);
    bool ExtractValue(qsizetype &Position, TNdExtractInfo &Info);
    void MarkFailingPath();
    void AddEntry(TNdType Type, const QString &Name, const QString &Value);
    void ApplyHeader();
    void ResetParseState();

    TkvNdStrings FNdStrings;
    TkvNdIntegers FNdIntegers;
    TkvNdBooleans FNdBooleans;
    TkvNdDateTimes FNdDateTimes;
    QString FNdName;
    QString FNdDescription;
    bool FIsStop = false;
    bool FAutoAdd = false;
    bool FLines = false;
    TkvCharList FChars;

    // State of one parse. The header text only grows, so only the last split
    // that gave a name and a description matters; it is applied once, at the
    // end, instead of copying the growing text for every item.
    QString FText;
    QString FHeader;
    qsizetype FHeaderBars = 0;
    qsizetype FHeaderBar = -1;
    qsizetype FHeaderSplitEnd = -1;
    // Scan positions known to lead to the end of the text without an opening
    // marker; a later scan that reaches one of them fails at once. This keeps
    // texts full of stray "<" linear.
    std::vector<bool> FFailsToEnd;
    std::vector<qsizetype> FScanPath;
};
