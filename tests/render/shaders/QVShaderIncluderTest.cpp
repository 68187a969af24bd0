/*
 * Checks which file an include name in a shader leads to, and which names are turned away. Each
 * test makes a QVShaderTestFolder first, because the relative paths given to the includer
 * ("Shaders\\" and the effect's path) resolve against the working folder it sets up. Names then go
 * through OpenText, which pairs Open with Close and turns a failure into the text "<failed>", so
 * one string comparison covers both outcomes. Where a report is expected, a QVReportRecorder is
 * made before the first Open so that it catches the message.
 */
#include "common/QVTestSupport.h"
#include "platform/shader/QVShaderResult.h"
#include "render/shaders/QVShaderTestFolder.h"
#include "render/shaders/QVShaderIncluder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
// Opens inName and returns its text, or "<failed>".
std::string OpenText(QVShaderIncluder& ioIncluder, int32_t inType, const char* inName)
{
    const void* data = nullptr;
    // Starts at a value other than 0, so the check for 0 after a failure proves that Open itself
    // reset the size.
    uint32_t bytes = 99;
    if (ioIncluder.Open(inType, inName, nullptr, &data, &bytes) != QV_SHADER_S_OK)
    {
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(bytes, 0u);
        return "<failed>";
    }
    // The text is copied by its byte count and before Close: the buffer need not end with a zero,
    // and it must not be read once it has been handed back.
    const std::string text(static_cast<const char*>(data), bytes);
    EXPECT_EQ(ioIncluder.Close(data), QV_SHADER_S_OK);
    return text;
}
} // namespace

TEST(QVShaderIncluder, QuotedLooksBesideTheEffectFirstAngleOnlyInTheShadersFolder)
{
    QVShaderTestFolder folder;
    // Both.fxh gets different text in each folder, so the text that comes back tells which folder
    // served the name.
    folder.Write("Shaders/Both.fxh", "system both");
    folder.Write("Shaders/OnlySystem.fxh", "system only");
    folder.Write("Shaders/Empty.fxh", "");
    folder.Write("Mods/M/Shaders/Both.fxh", "mod both");
    folder.Write("Mods/M/Shaders/Sub/Nested.fxh", "nested");
    // Effect.fx is never written. The includer takes its local folder from the path alone, up to
    // and including the last backslash.
    QVShaderIncluder includer("Shaders\\", "Mods\\M\\Shaders\\Effect.fx");
    EXPECT_EQ(includer.GetLocalFolder(), "Mods\\M\\Shaders\\");
    EXPECT_EQ(includer.GetSystemFolder(), "Shaders\\");

    struct Case
    {
        int32_t type;
        const char* name;
        // An empty text stands for a file that opens with 0 bytes, which has to stay distinct from
        // "<failed>".
        const char* text;
    };
    // OnlySystem.fxh is missing beside the effect, so the quoted form falls back to Shaders. There
    // is no way back: the angle form of Sub\Nested.fxh fails although the mod's folder has that
    // file.
    const Case cases[] = {
        {QVShaderInclude::QV_INCLUDE_LOCAL, "Both.fxh", "mod both"},
        {QVShaderInclude::QV_INCLUDE_LOCAL, "OnlySystem.fxh", "system only"},
        {QVShaderInclude::QV_INCLUDE_LOCAL, "both.FXH", "mod both"}, // names ignore case, as on Windows
        {QVShaderInclude::QV_INCLUDE_LOCAL, "Sub\\Nested.fxh", "nested"},
        {QVShaderInclude::QV_INCLUDE_SYSTEM, "Both.fxh", "system both"},
        {QVShaderInclude::QV_INCLUDE_SYSTEM, "Sub\\Nested.fxh", "<failed>"},
        {QVShaderInclude::QV_INCLUDE_LOCAL, "Empty.fxh", ""},
        {QVShaderInclude::QV_INCLUDE_LOCAL, "Missing.fxh", "<failed>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OpenText(includer, c.type, c.name), c.text) << c.type << " " << c.name;
}

TEST(QVShaderIncluder, NamesLeavingTheShaderFoldersAreRefused)
{
    QVShaderTestFolder folder;
    // Lies one level above Shaders, where "..\\Secret.txt" would find it. The file exists, so a
    // failure comes from refusing the name and not from a missing file.
    folder.Write("Secret.txt", "secret");
    folder.Write("Shaders/Ok.fxh", "ok");
    QVShaderIncluder includer("Shaders\\", "Shaders\\Effect.fx");
    QVReportRecorder reports;
    const std::string absolute = folder.Path("Secret.txt").string();
    // Sub\..\..\Secret.txt first goes down and then up twice, ending in the working folder, so a
    // check of only the start of a name would let it pass. Absolute, rooted, drive and empty names
    // must fail as well.
    for (const char* name : {"..\\Secret.txt", "../Secret.txt", "Sub\\..\\..\\Secret.txt", absolute.c_str(),
                             "\\Secret.txt", "C:\\Secret.txt", ""})
    {
        EXPECT_EQ(OpenText(includer, QVShaderInclude::QV_INCLUDE_LOCAL, name), "<failed>") << name;
        EXPECT_EQ(OpenText(includer, QVShaderInclude::QV_INCLUDE_SYSTEM, name), "<failed>") << name;
    }
    EXPECT_TRUE(reports.Contains("QVShaderIncluder::Open() - include name leaves the shader folders: ..\\Secret.txt"));
    // A refusal leaves the includer usable for the next name.
    EXPECT_EQ(OpenText(includer, QVShaderInclude::QV_INCLUDE_LOCAL, "Ok.fxh"), "ok");
}

TEST(QVShaderIncluder, AnUnknownIncludeTypeIsReportedAndSearchedAsSystem)
{
    QVShaderTestFolder folder;
    folder.Write("Shaders/Sys.fxh", "system");
    folder.Write("Mods/M/Shaders/Local.fxh", "local");
    QVShaderIncluder includer("Shaders\\", "Mods\\M\\Shaders\\Effect.fx");
    QVReportRecorder reports;
    EXPECT_EQ(OpenText(includer, 7, "Sys.fxh"), "system");
    // Local.fxh exists only beside the effect, so the failure shows that type 7 does not search
    // there.
    EXPECT_EQ(OpenText(includer, 7, "Local.fxh"), "<failed>");
    EXPECT_TRUE(reports.Contains("QVShaderIncluder::Open() - unrecognized include type: 7"));
}

// A mod's shader folder may hold links: an include through one that leads outside the game's
// folders is refused with a report (and not looked for in the Shaders folder either), one that
// stays inside them is read.
TEST(QVShaderIncluder, LinksLeadingOutsideTheGameFoldersAreRefused)
{
    QVShaderTestFolder folder;
    QVTempFolder elsewhere;
    elsewhere.WriteFile("Secret.fxh", "secret");
    elsewhere.WriteFile("Inner/Hidden.fxh", "hidden");
    // A file of the same name in Shaders would be found if the search went on after the refused
    // link. Getting "<failed>" instead of "system secret" below proves that it stops.
    folder.Write("Shaders/Secret.fxh", "system secret");
    folder.Write("Shaders/Shared.fxh", "shared");
    // No regular file is written to the mod's folder here, and create_symlink does not make
    // missing parent folders.
    std::filesystem::create_directories(folder.Path("Mods/M/Shaders"));
    std::filesystem::create_symlink(elsewhere.GetPath() / "Secret.fxh", folder.Path("Mods/M/Shaders/Secret.fxh"));
    // Here the folder is the link and Hidden.fxh an ordinary file in it, so looking only at the
    // last part of the path would miss it.
    std::filesystem::create_directory_symlink(elsewhere.GetPath() / "Inner", folder.Path("Mods/M/Shaders/Inner"));
    std::filesystem::create_symlink(folder.Path("Shaders/Shared.fxh"), folder.Path("Mods/M/Shaders/Shared.fxh"));
    QVShaderIncluder includer("Shaders\\", "Mods\\M\\Shaders\\Effect.fx");
    QVReportRecorder reports;

    EXPECT_EQ(OpenText(includer, QVShaderInclude::QV_INCLUDE_LOCAL, "Secret.fxh"), "<failed>");
    EXPECT_EQ(OpenText(includer, QVShaderInclude::QV_INCLUDE_LOCAL, "Inner\\Hidden.fxh"), "<failed>");
    EXPECT_EQ(OpenText(includer, QVShaderInclude::QV_INCLUDE_LOCAL, "Inner/Hidden.fxh"), "<failed>");
    EXPECT_TRUE(reports.Contains("QVShaderIncluder::Open() - include leads outside the game's folders: Secret.fxh"));
    EXPECT_TRUE(reports.Contains("QVShaderIncluder::Open() - include leads outside the game's folders: Inner\\Hidden.fxh"));
    EXPECT_EQ(OpenText(includer, QVShaderInclude::QV_INCLUDE_LOCAL, "Shared.fxh"), "shared");
    // The angle form goes straight to Shaders, so the link in the mod's folder does not affect it.
    EXPECT_EQ(OpenText(includer, QVShaderInclude::QV_INCLUDE_SYSTEM, "Secret.fxh"), "system secret");
}
