#pragma once

#include "app/core/NbGroup.h"
#include "platform/WinePathMapper.h"

#include <QByteArray>
#include <QString>

// The group file (".nbgroup"): one node-data item, without name and
// description, one entry per line, in the ANSI code page without a byte-order
// mark and followed by one CR LF. Strings: "NbGroupName", optionally the three
// "DefaultSearchPath…", then "File0", "File1", … for the members in order;
// integers: "DelphiPlatForm", "FileCount". An entry whose text is empty or
// holds a reserved token is not written but keeps its number, so such a
// member comes back with an empty path.
//
// File names are Windows paths, reached through the prefix's path mapper.
class NbGroupFile
{
public:
    // More members than this are refused on load and on save. A group is a
    // list the user keeps by hand and builds one by one with a second's pause
    // between projects; a count beyond it is a damaged or hostile file, which
    // would otherwise make the loader add that many (empty) members. A bound
    // derived from the file's size would not do: empty members take no bytes.
    static constexpr int MaxMembers = 10000;

    enum class LoadStatus {
        Loaded,
        Missing, // no such file: nothing to add, nothing to say
        NoGroup, // no line or no string entry: nothing to add, nothing to say
        Failed,  // unreadable, a malformed number, or too many members: Error says which
    };

    struct LoadResult
    {
        LoadStatus Status = LoadStatus::Missing;
        NbGroup Group; // Loaded only
        QString Error;
    };

    struct SaveOptions
    {
        // The main window's platform index at the time of saving, -1 for none.
        int PlatformIndex = 0;
        // The user chose to store the build options' search paths.
        bool WithSearchPaths = false;
        QString SearchPath32;
        QString SearchPath64;
        QString SearchPathOsx;
    };

    // The group stored in a file; its node's Filename is FileName, its name
    // the stored one or else the file's title. Member files are not checked.
    static LoadResult LoadGroupFile(const QString &FileName, const WinePathMapper &Paths = WinePathMapper());

    // The same from the file's bytes.
    static LoadResult ParseGroupFile(const QString &FileName, const QByteArray &Bytes);

    // The file's bytes for a group: its name, its members' Filenames and the
    // options; the node's other fields are not stored.
    static QByteArray EncodeGroupFile(const NbGroup &Group, const SaveOptions &Options);

    // Writes the group file atomically. False, with the reason in *Error, when
    // the group has more members than a file may hold or the file cannot be
    // written (an existing file then stays as it was).
    static bool SaveGroupFile(const QString &FileName, const NbGroup &Group, const SaveOptions &Options,
                              const WinePathMapper &Paths = WinePathMapper(), QString *Error = nullptr);
};
