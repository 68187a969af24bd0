/*
 * Checks how a path string is split into folder, name, number and extension, and how those parts
 * are joined again. One test walks a table of literal paths; the others start from a single value
 * and cover the empty state, parsing into a used object, and numbering. The tests create no files,
 * so the paths are just text to them.
 */
#include "runtime/io/QVFilePath.h"

#include <gtest/gtest.h>

namespace
{
// directory keeps its closing separator, so directory plus fileName gives the full path. A drive
// prefix is lost on the way: "C:\Data\a.txt" comes back as "\Data\a.txt". number is 0 for
// unnumbered paths too, so only numbered tells "c.000.lua" apart from a path with no number.
struct ParseCase
{
    const char* path;
    const char* directory;
    const char* name;
    const char* extension;
    bool numbered;
    int32_t number;
    const char* fileName;
};

// A number is exactly three digits between two dots: "game.004.txt" gives 4, while ".12.",
// ".1234." and ".0a1." stay part of the name.
const ParseCase QV_PARSE_CASES[] = {
    {"Logs\\game.004.txt", "Logs\\", "game", ".txt", true, 4, "game.004.txt"},
    {"save.12.dat", "", "save.12", ".dat", false, 0, "save.12.dat"},
    {"save.1234.dat", "", "save.1234", ".dat", false, 0, "save.1234.dat"},
    {"C:\\Data\\a.txt", "\\Data\\", "a", ".txt", false, 0, "a.txt"},
    {"Data\\readme", "Data\\", "readme", "", false, 0, "readme"},
    {"Config\\.cfg", "Config\\", "", ".cfg", false, 0, ".cfg"},
    {"a/b\\c.000.lua", "a/b\\", "c", ".lua", true, 0, "c.000.lua"},
    {"x.0a1.txt", "", "x.0a1", ".txt", false, 0, "x.0a1.txt"},
    // Three digits in the extension's place are an extension, not a number.
    {"Save.001", "", "Save", ".001", false, 0, "Save.001"},
    {"UserData\\Save.999", "UserData\\", "Save", ".999", false, 0, "Save.999"},
    {"Mods\\", "Mods\\", "", "", false, 0, ""},
    {"", "", "", "", false, 0, ""},
};
} // namespace

TEST(QVFilePath, ParseSplitsFolderNameNumberAndExtension)
{
    for (const ParseCase& c : QV_PARSE_CASES)
    {
        SCOPED_TRACE(c.path);
        const QVFilePath path(c.path);
        EXPECT_EQ(path.GetDirectory(), c.directory);
        EXPECT_EQ(path.GetName(), c.name);
        EXPECT_EQ(path.GetExtension(), c.extension);
        EXPECT_EQ(path.IsNumbered(), c.numbered);
        EXPECT_EQ(path.GetNumber(), c.number);
        EXPECT_EQ(path.GetFileName(), c.fileName);
        EXPECT_EQ(path.GetFullPath(), QVString(c.directory) + c.fileName);
    }
}

TEST(QVFilePath, ANewValueIsEmpty)
{
    const QVFilePath path;
    EXPECT_EQ(path.GetFullPath(), "");
    EXPECT_FALSE(path.IsNumbered());
    EXPECT_EQ(path.GetCreationTime(), 0);
    EXPECT_EQ(path.GetLastWriteTime(), 0);
    EXPECT_EQ(path.GetSize(), 0u);
}

TEST(QVFilePath, ParsingAgainLeavesNothingOfTheEarlierPath)
{
    QVFilePath path("Logs\\game.004.txt");
    path.SetCreationTime(10);
    path.SetLastWriteTime(20);
    path.SetSize(30);
    // The setters above leave nonzero times and size behind, so this shows that Parse resets them
    // along with the text parts.
    path.Parse("plain.txt");
    EXPECT_FALSE(path.IsNumbered());
    EXPECT_EQ(path.GetNumber(), 0);
    EXPECT_EQ(path.GetDirectory(), "");
    EXPECT_EQ(path.GetFileName(), "plain.txt");
    EXPECT_EQ(path.GetCreationTime(), 0);
    EXPECT_EQ(path.GetLastWriteTime(), 0);
    EXPECT_EQ(path.GetSize(), 0u);
}

TEST(QVFilePath, NumbersAreWrittenWithAtLeastThreeDigits)
{
    QVFilePath path("UserData\\Save.lua");
    path.SetNumber(7);
    EXPECT_EQ(path.GetFullPath(), "UserData\\Save.007.lua");
    // Three digits is a minimum, not a cut. The parse table leaves "save.1234.dat" unnumbered, so
    // numbers above 999 can be written but do not read back as numbers.
    path.SetNumber(1234);
    EXPECT_EQ(path.GetFileName(), "Save.1234.lua");
    path.ClearNumber();
    EXPECT_EQ(path.GetFullPath(), "UserData\\Save.lua");
    // A numbered name read back gives the same number.
    EXPECT_EQ(QVFilePath("UserData\\Save.042.lua").GetNumber(), 42);
}
