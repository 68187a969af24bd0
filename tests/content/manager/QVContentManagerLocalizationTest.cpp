/*
 * Checks how the content manager loads localized strings, fonts and palettes, and how mod folders
 * redirect the files it reads. Tests that need files build a game folder in a temporary place and
 * make it the current path, because the manager works with relative paths. Mod paths are set
 * before loading, since the file to read is chosen during the load. The last two tests use the
 * real content from the source tree, and a report recorder proves that it registers without
 * complaint.
 */
#include "content/QVContentTestSupport.h"

#include "common/QVLogCapture.h"
#include "common/QVScopedCurrentPath.h"
#include "content/palettes/QVPalette.h"
#include "runtime/context/QVContext.h"
#include "runtime/context/QVDirectoryKeys.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
using QVContentManagerLocalizationTest = QVContentScriptTest;

// Needs QV_SOURCE_DIR in the environment. Only the two tests on the default content call it.
std::filesystem::path SourceContent()
{
    return std::filesystem::path(std::getenv("QV_SOURCE_DIR")) / "content";
}

// The path as the game asks for it, before mods are considered:
// "Data\Localization\Localization.csv", as the report for a missing file shows.
QVString LocalizationPath()
{
    return QVContext::GetDirectoryName(QV_DIR_LOCALIZATION) + "Localization.csv";
}
} // namespace

// Two mods replace the localization file; the one later in the load order is read, and the
// path that reaches the loader is the real file's.
TEST_F(QVContentManagerLocalizationTest, LocalizationIsReadThroughTheMods)
{
    QVTempFolder folder;
    folder.WriteFile("Data/Localization/Localization.csv", "MENU_QUIT,Quit\r\nMENU_BACK,Back\r\n");
    folder.WriteFile("Mods/First/Data/Localization/Localization.csv", "MENU_QUIT,Beenden\r\n");
    // The odd letter case is deliberate input: the mod path is given in lower case and the file is
    // asked for in the game's spelling, yet both must lead to this file.
    folder.WriteFile("Mods/Second/DATA/LOCALIZATION/localization.CSV", "MENU_QUIT,\"Quitter, vraiment\"\r\n");
    // Declared after the folder, so it is destroyed before the folder is.
    QVScopedCurrentPath working(folder.GetPath());
    QVArray<QVString> mods;
    mods.Add("mods\\first\\");
    mods.Add("mods\\second\\");
    mpManager->SetModPaths(mods);
    // The answer carries the spelling found on disk, not that of the request or of the mod list.
    EXPECT_EQ(mpManager->ResolveModPath(LocalizationPath()), "Mods\\Second\\DATA\\LOCALIZATION\\localization.CSV");

    QVLogCapture log;
    mpManager->LoadLocalization(LocalizationPath());
    // The value is quoted in the file because it contains a comma: the quotes are removed and the
    // comma stays part of the text.
    EXPECT_EQ(mpManager->GetLocalizedString("MENU_QUIT"), QVWString(u"Quitter, vraiment"));
    // A key without a string comes back as its own name. "MENU_BACK" exists only in the base file,
    // so getting the key back shows that the files are not merged.
    EXPECT_EQ(mpManager->GetLocalizedString("MENU_BACK"), QVWString(u"MENU_BACK")) << "only the mod's file is read";
    EXPECT_EQ(log.Count("Localized strings loaded"), 1);
}

// A missing file is reported by its path, but the load still runs to its end: the closing log line
// appears once, and lookups fall back to the key.
TEST_F(QVContentManagerLocalizationTest, AMissingLocalizationFileIsReported)
{
    QVTempFolder folder;
    QVScopedCurrentPath working(folder.GetPath());
    QVLogCapture log;
    QVReportRecorder reports;
    mpManager->LoadLocalization(LocalizationPath());
    EXPECT_TRUE(reports.Contains("Failed to open localization file: Data\\Localization\\Localization.csv"));
    EXPECT_EQ(log.Count("Localized strings loaded"), 1);
    EXPECT_EQ(mpManager->GetLocalizedString("MENU_QUIT"), QVWString(u"MENU_QUIT"));
}

TEST_F(QVContentManagerLocalizationTest, FontsAreRegisteredAndFoundByStyle)
{
    mpManager->CreateFont(Eval("{ FontName = 'Hud', Bold = true }"));
    ASSERT_NE(mpManager->GetFont("Hud"), nullptr);
    EXPECT_TRUE(mpManager->GetFont("Hud")->IsBold());
    // The font was declared bold only, yet the italic style that is not bold can be found too.
    // GetFont answers the declared style, while GetFontStyle goes by its two flags, bold first and
    // then italic.
    QVFontInterface* italic = mpManager->GetFontStyle("Hud", false, true);
    ASSERT_NE(italic, nullptr);
    EXPECT_TRUE(italic->IsItalic());
    EXPECT_FALSE(italic->IsBold());

    // Registers a single style and declares no font, so GetFont finds nothing and reports it,
    // while asking for exactly this style succeeds.
    mpManager->CreateFontStyle(Eval("{ FontName = 'Small' }"), true, true);
    QVReportRecorder reports;
    EXPECT_EQ(mpManager->GetFont("Small"), nullptr) << "only the bold italic style exists, and it is not declared";
    EXPECT_TRUE(reports.Contains("Cannot find font: Small"));
    EXPECT_NE(mpManager->GetFontStyle("Small", true, true), nullptr);
}

// Cleanup empties the fonts, the localization, the palettes and the mod files; the mod folders
// stay.
TEST_F(QVContentManagerLocalizationTest, CleanupEmptiesTheRegistries)
{
    QVTempFolder folder;
    folder.WriteFile("Data/Localization/Localization.csv", "MENU_QUIT,Quit\r\n");
    folder.WriteFile("Mods/Only/Data/Textures/Rock.png", "x");
    QVScopedCurrentPath working(folder.GetPath());
    QVArray<QVString> mods;
    mods.Add("mods\\only\\");
    mpManager->SetModPaths(mods);
    mpManager->LoadLocalization(LocalizationPath());
    mpManager->CreateFont(Eval("{ FontName = 'Hud' }"));
    mpManager->CreatePalette(Eval("{ Name = 'Kept' }"));
    // Proves that the mod file is found before Cleanup; without this, the unchanged path expected
    // at the end could also mean that the mod never worked.
    ASSERT_EQ(mpManager->ResolveModPath("Data\\Textures\\Rock.png"), "Mods\\Only\\Data\\Textures\\Rock.png");

    QVLogCapture log;
    mpManager->Cleanup();
    EXPECT_EQ(log.Count("Cleanup Content Manager"), 1);
    QVReportRecorder reports;
    EXPECT_EQ(mpManager->GetFont("Hud"), nullptr);
    EXPECT_FALSE(mpManager->GetPalette("Kept"));
    EXPECT_EQ(mpManager->GetLocalizedString("MENU_QUIT"), QVWString(u"MENU_QUIT"));
    // The file is still on disk and its folder still listed, but the known mod files are gone, so
    // the path comes back as it was given.
    EXPECT_EQ(mpManager->ResolveModPath("Data\\Textures\\Rock.png"), "Data\\Textures\\Rock.png");
    EXPECT_EQ(mpManager->GetModPaths().GetCount(), 1);
}

// The game's own localization in both languages: the German file, installed as a mod, replaces
// the English one key for key.
TEST_F(QVContentManagerLocalizationTest, TheDefaultLocalizationHasBothLanguages)
{
    QVTempFolder folder;
    const std::filesystem::path source = SourceContent() / "Data" / "Localization";
    // The directories have to exist first, because copy_file does not create them.
    std::filesystem::create_directories(folder.GetPath() / "Data" / "Localization");
    std::filesystem::copy_file(source / "Localization.csv", folder.GetPath() / "Data" / "Localization" / "Localization.csv");
    std::filesystem::create_directories(folder.GetPath() / "Mods" / "Deutsch" / "Data" / "Localization");
    std::filesystem::copy_file(source / "Deutsch" / "Localization.csv",
                               folder.GetPath() / "Mods" / "Deutsch" / "Data" / "Localization" / "Localization.csv");
    QVScopedCurrentPath working(folder.GetPath());
    // Spans both languages, so the count of zero at the end covers the loads and lookups of both
    // managers.
    QVReportRecorder reports;

    // Each language gets its own manager, so no English string can stand in for a missing German
    // one.
    QVContentManager english;
    english.LoadLocalization(LocalizationPath());
    EXPECT_EQ(english.GetLocalizedString("MENU_NEW_GAME"), QVWString(u"New Game"));
    EXPECT_EQ(english.GetLocalizedString("MENU_QUIT_CONFIRM"),
              QVWString(u"Quit to the desktop? Progress since your last save, if any, will be lost."));
    // The placeholder comes back unfilled; lookups return the stored text as it is.
    EXPECT_EQ(english.GetLocalizedString("PROMPT_PICK_UP"), QVWString(u"Pick up \"%s\""));
    EXPECT_EQ(english.GetLocalizedString("STATION_WELCOME"),
              QVWString(u"Welcome aboard, pilot. Docking fees are \"voluntary\"."));

    QVContentManager german;
    QVArray<QVString> mods;
    mods.Add("mods\\deutsch\\");
    // Has to come before the load. Both managers ask for the same path, and only this mod list
    // leads the second one to the German file.
    german.SetModPaths(mods);
    german.LoadLocalization(LocalizationPath());
    EXPECT_EQ(german.GetLocalizedString("MENU_NEW_GAME"), QVWString(u"Neues Spiel"));
    // The umlaut must arrive as one UTF-16 character, which checks that the loader decodes the
    // file's text and does not pass its bytes through.
    EXPECT_EQ(german.GetLocalizedString("MENU_BACK"), QVWString(u"Zur\u00fcck"));
    EXPECT_EQ(german.GetLocalizedString("PROMPT_PICK_UP"), QVWString(u"\u00bb%s\u00ab aufheben"));
    EXPECT_EQ(german.GetLocalizedString("STATION_WELCOME"),
              QVWString(u"Willkommen an Bord, Pilot. Die Andockgebühr ist \"freiwillig\"."));
    EXPECT_EQ(reports.GetCount(), 0u);
}

// The default fonts and palettes are valid definitions: each registers under its name.
TEST_F(QVContentManagerLocalizationTest, TheDefaultFontsAndPalettesRegister)
{
    const std::filesystem::path scripts = SourceContent() / "Scripts";
    // Scripts read only the game's folders; the engine's own runner takes the source tree's files.
    ASSERT_TRUE(mScript.RunFile(QVString((scripts / "DataRender" / "QVFonts.lua").string())));
    ASSERT_TRUE(mScript.RunFile(QVString((scripts / "DataGameplay" / "QVPalettes.lua").string())));
    // Starts after the scripts have run, so it records only what registering and looking up the
    // definitions reports.
    QVReportRecorder reports;

    const QVScriptVar fonts = mScript.GetGlobal("QVFontDefinitions");
    int32_t definitions = 0;
    // Lua arrays start at 1, and the loop stops at the first index that holds no table. A gap
    // would end it early, which the count below would reveal.
    for (int32_t i = 1; fonts.GetTableValue(i).IsTable(); ++i, ++definitions)
        mpManager->CreateFont(fonts.GetTableValue(i));
    // Default, Title, the HUD's, the menus' MenuButton and MenuValue, and the console's.
    EXPECT_EQ(definitions, 6);
    ASSERT_NE(mpManager->GetFont("Default"), nullptr);
    EXPECT_NE(mpManager->GetFont("MenuButton"), nullptr);
    EXPECT_NE(mpManager->GetFont("MenuValue"), nullptr);
    EXPECT_FALSE(mpManager->GetFont("Default")->IsBold());
    ASSERT_NE(mpManager->GetFont("Title"), nullptr);
    EXPECT_TRUE(mpManager->GetFont("Title")->IsBold());
    EXPECT_NE(mpManager->GetFontStyle("CONSOLE_FONT", false, true), nullptr);
    ASSERT_NE(mpManager->GetFont("HUD"), nullptr) << "the HUD's crosshair and markers";
    EXPECT_TRUE(mpManager->GetFont("HUD")->IsBold());

    // The palettes come from a function that the script defines, not from a global table, so the
    // script must have run before this call.
    const QVScriptVar palettes = Eval("QVMakePaletteDefinitions()");
    for (int32_t i = 1; palettes.GetTableValue(i).IsTable(); ++i)
        mpManager->CreatePalette(palettes.GetTableValue(i));
    const QVSmartReference<QVPalette> navy = mpManager->GetPalette("Hull_Navy");
    ASSERT_TRUE(navy);
    ASSERT_EQ(navy->GetEntries().size(), 3u);
    EXPECT_FLOAT_EQ(navy->GetEntries().at("Lights").mEmitValue, 2.0f);
    // Tells a value that was never given from one given as zero: "Lights" sets its emission to 2
    // but leaves its diffuse colour open.
    EXPECT_FALSE(QVMaterialSlot::IsSet(navy->GetEntries().at("Lights").mDiffuse.x));
    EXPECT_TRUE(mpManager->GetPalette("Hull_Rust"));
    EXPECT_TRUE(mpManager->GetPalette("Alarm"));
    EXPECT_EQ(reports.GetCount(), 0u);
}
