#include "app/core/EditorCommand.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(EditorCommandTest, SplitsWithoutAShellAndFillsThePlaceholdersPerArgument)
{
    struct Case
    {
        const char *command;
        const char *file;
        int line;
        QStringList argv;
    };
    const Case cases[] = {
        {"kate --line {line} {file}", "/p/Unit1.pas", 25, {"kate", "--line", "25", "/p/Unit1.pas"}},
        {"code --goto {file}:{line}", "/p/Unit1.pas", 7, {"code", "--goto", "/p/Unit1.pas:7"}},
        // Without {file} the file comes last; a line of 0 (none given) opens line 1.
        {"gedit", "/p/a.pas", 0, {"gedit", "/p/a.pas"}},
        {"\"/opt/my editor/ed\" +{line}", "/p/a.pas", 3, {"/opt/my editor/ed", "+3", "/p/a.pas"}},
        // A file name with blanks, quotes and shell characters stays one argument as it is.
        {"vi +{line} {file}", "/p/My Unit \"x\"; rm -rf ~ $(id).pas", 2,
         {"vi", "+2", "/p/My Unit \"x\"; rm -rf ~ $(id).pas"}},
        // A file name holding a placeholder is not filled again.
        {"ed {file}", "/p/{line}.pas", 9, {"ed", "/p/{line}.pas"}},
    };
    for (const Case &c : cases) {
        QStringList argv;
        QString error;
        ASSERT_TRUE(EditorCommand::Arguments(QString::fromUtf8(c.command), QString::fromUtf8(c.file), c.line, argv, &error))
            << c.command;
        EXPECT_EQ(argv, c.argv) << c.command;
    }
}

TEST(EditorCommandTest, ACommandWithoutProgramIsRefused)
{
    for (const char *command : {"", "   ", "\"\""}) {
        QStringList argv;
        QString error;
        EXPECT_FALSE(EditorCommand::Arguments(QString::fromLatin1(command), QStringLiteral("/p/a.pas"), 1, argv, &error))
            << command;
        EXPECT_FALSE(error.isEmpty());
    }
}

} // namespace
