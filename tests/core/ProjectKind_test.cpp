/*
 * Table tests for telling a project's kind from an extension or a whole path, and for the
 * Windows-style helpers that split a path into extension and folder. ProjectKindOfExt matches only
 * the exact upper-case extensions, while ProjectKindOfPath upper-cases the path's extension first.
 * Only the extension of the last path part counts.
 */
#include "app/core/PathParts.h"
#include "app/core/ProjectKind.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(ProjectKind, ExactExtensionsAndUpperCasedPaths)
{
    const struct
    {
        const char *text;
        TPROEXT ofExt;  // ProjectKindOfExt, exact
        TPROEXT ofPath; // ProjectKindOfPath, by the upper-cased extension
    } cases[] = {
        {".NBR", PE_NBR, PE_NBR},
        {".DPR", PE_DPR, PE_DPR},
        {".DPK", PE_DPK, PE_DPK},
        {".nbr", PE_NONE, PE_NBR},
        {".pas", PE_NONE, PE_NONE},
        {"", PE_NONE, PE_NONE},
        {"C:\\Work\\A.B.dpk", PE_NONE, PE_DPK},
        {"C:\\Work.dpr\\readme", PE_NONE, PE_NONE},
        {"C:\\Work\\.dpr", PE_NONE, PE_DPR},
    };
    // A dot in a folder name gives no kind, while a file name that is only ".dpr" still counts as
    // a program.
    for (const auto &c : cases) {
        EXPECT_EQ(ProjectKindOfExt(QString::fromLatin1(c.text)), c.ofExt) << c.text;
        EXPECT_EQ(ProjectKindOfPath(QString::fromLatin1(c.text)), c.ofPath) << c.text;
    }
}

TEST(PathParts, ExtensionAndFolderOfWindowsPaths)
{
    const struct
    {
        const char *path;
        const char *ext;
        const char *folder;
    } cases[] = {
        {"C:\\Work\\A.B.dpk", ".dpk", "C:\\Work\\"},
        {"C:\\Work.d\\file", "", "C:\\Work.d\\"},
        {"C:file.nbr", ".nbr", "C:"},
        {"C:/Mixed/x.dpr", ".dpr", "C:/Mixed/"},
        {"name.", ".", ""},
        {"", "", ""},
    };
    // The extension keeps its dot and the folder keeps its trailing separator; a bare drive such
    // as "C:" counts as a folder, and forward slashes count as separators.
    for (const auto &c : cases) {
        EXPECT_EQ(ExtractFileExt(QString::fromLatin1(c.path)), QString::fromLatin1(c.ext)) << c.path;
        EXPECT_EQ(ExtractFilePath(QString::fromLatin1(c.path)), QString::fromLatin1(c.folder)) << c.path;
    }
}

} // namespace
