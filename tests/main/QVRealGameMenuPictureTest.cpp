// The real game's menus as a player sees them: plain-coloured tiles at every depth of a menu's
// tree, and two menus open one over the other, read from the game's own screenshot.

#include "main/QVRealGameTest.h"

#include "common/QVReferenceImage.h"
#include "game/QVGame.h"
#include "game/QVGameplayContext.h"
#include "render/context/QVRenderContext.h"
#include "render/context/QVRenderMessages.h"
#include "runtime/context/QVMessage.h"
#include "runtime/script/QVScript.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
// Two menus of plain-coloured tiles through the scene's menu system. The lower one: a red panel
// (200 x 120) in the middle of the 320 x 180 view, a green tile (120 x 80) in the middle of the
// panel and a blue one (60 x 40) in the middle of the green one. The upper one, opened after it:
// a yellow band over the left quarter of the view.
constexpr const char* kMenus =
    "local function Class(t) t.__index = t t.New = function() return setmetatable({}, t) end return t end"
    " local function Solid(name, w, h, colour) return Class({Name = name, RenderStyle = 'MENU_RENDER_STYLE_SOLID',"
    " Size = QVVector(w, h, 0), ParentAnchor = 'CENTER', OriginAnchor = 'CENTER', Color = colour}) end"
    " PicRed = Solid('Red', 200, 120, QVVector(1, 0, 0))"
    " PicGreen = Solid('Green', 120, 80, QVVector(0, 1, 0))"
    " PicBlue = Solid('Blue', 60, 40, QVVector(0, 0, 1))"
    " PicYellow = Class({Name = 'Yellow', RenderStyle = 'MENU_RENDER_STYLE_SOLID', Size = QVVector(80, 180, 0),"
    " Color = QVVector(1, 1, 0)})"
    " PicLower = Class({Name = 'PicLower', ClassName = 'PicLower', SIZE = QVVector(320, 180, 0)})"
    " function PicLower:Setup()"
    "   local red = System.CreateTile(PicRed, nil, self)"
    "   local green = System.CreateTile(PicGreen, nil, red)"
    "   System.CreateTile(PicBlue, nil, green)"
    " end"
    " PicUpper = Class({Name = 'PicUpper', ClassName = 'PicUpper', SIZE = QVVector(320, 180, 0)})"
    " function PicUpper:Setup() System.CreateTile(PicYellow, nil, self) end"
    " local menus = System.GetCurrentScene().MenuSystem"
    " PicLowerMenu = menus:Open(PicLower)"
    " assert(PicLowerMenu and menus:Open(PicUpper))";

// The colour a pixel is closest to of the four the menus use, else "other".
std::string ColourAt(const QVTestImage& inImage, int inX, int inY)
{
    const size_t at = (static_cast<size_t>(inY) * static_cast<size_t>(inImage.mWidth) + static_cast<size_t>(inX)) * 4;
    const int r = inImage.mRGBA[at];
    const int g = inImage.mRGBA[at + 1];
    const int b = inImage.mRGBA[at + 2];
    const bool R = r > 200;
    const bool G = g > 200;
    const bool B = b > 200;
    const bool dark = r < 60 && g < 60 && b < 60;
    if (R && !G && b < 60)
        return "red";
    if (!R && G && b < 60 && r < 60)
        return "green";
    if (B && r < 60 && g < 60)
        return "blue";
    if (R && G && b < 60)
        return "yellow";
    return dark ? "dark" : "other";
}
} // namespace

// Each tile of the lower menu shows its colour, however deep in the menu's tree it is; the upper
// menu's tile is drawn over the lower menu where they overlap. Points are in screen pixels
// (y down) of the 320 x 180 picture.
TEST_F(QVRealGameTest, MenuColoursShowAtEveryDepthAndTheUpperMenuIsDrawnOverTheLower)
{
    bool opened = false;
    bool rebuilt = false;
    gPassWork[8] = [&] { opened = Gameplay().GetScript()->RunString(kMenus); };
    // The lower menu made again under the upper one (a list menu's rows changed).
    gPassWork[9] = [&] { rebuilt = Gameplay().GetScript()->RunString("PicLowerMenu.SystemTile:CreateMenu(-1, true)"); };
    gPassWork[10] = [] { RunningGame().GetRender()->PostMessage(QVMessage::Acquire(QVMSG_SAVE_SCREENSHOT)); };
    // The render side on the main thread: the screenshot is written by the end of its pass.
    RunGame(12, 3);

    ASSERT_TRUE(opened) << mLog;
    ASSERT_TRUE(rebuilt) << mLog;
    const std::vector<std::filesystem::path> shots = Screenshots();
    ASSERT_EQ(shots.size(), 1u) << mLog;
    if (const char* keep = std::getenv("QV_MENU_SHOTS"))
        std::filesystem::copy_file(shots[0], std::filesystem::path(keep) / "menus.bmp",
                                   std::filesystem::copy_options::overwrite_existing);
    const QVTestImage shot = QVLoadTestImage(shots[0]);
    ASSERT_EQ(shot.mWidth, 320);
    ASSERT_EQ(shot.mHeight, 180);
    struct Point
    {
        int mX;
        int mY;
        const char* mColour;
    };
    const Point points[] = {
        {250, 90, "red"},     // the panel, beside the green tile
        {160, 40, "red"},     // the panel, above it
        {110, 90, "green"},   // the panel's child
        {160, 90, "blue"},    // its child
        {70, 90, "yellow"},   // the upper menu over the panel's left edge
        {40, 10, "yellow"},   // the upper menu alone
        {300, 10, "dark"},    // space
    };
    for (const Point& p : points)
        EXPECT_EQ(ColourAt(shot, p.mX, p.mY), p.mColour) << "at " << p.mX << ", " << p.mY;
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}

// The default content's pause menu as a player opens it with Esc in play, in a 320 x 180 window:
// its buttons (tiles of its panel) show their colours, the chosen one in the focus colour, and
// every button shown lies inside the window. Six rows do not fit there: four are shown, and the
// list scrolls as Down moves the choice to the last row.
TEST_F(QVRealGameTest, ThePauseMenuFitsASmallWindowAndShowsItsButtonsOnItsPanel)
{
    constexpr uint32_t kVirtualKeyEscape = 0x1B;
    constexpr uint16_t kScanCodeEscape = 0x01;
    constexpr uint32_t kVirtualKeyDown = 0x28;
    constexpr uint16_t kScanCodeDown = 0x50;
    // The buttons shown, the chosen row and whether its button is shown; "outside" when a button
    // reaches beyond the 320 x 180 view.
    const auto shown = [] {
        QVScript* script = Gameplay().GetScript();
        script->RunString("__shown = (function() local m = QVMenus:Top() if not m then return 'none' end local n = 0"
                          " for _, b in pairs(m.Buttons) do local lo = b.SystemTile:GetWorldLowerLeft()"
                          " local hi = b.SystemTile:GetWorldUpperRight()"
                          " if lo.x < 0 or lo.y < 0 or hi.x > 320 or hi.y > 180 then return 'outside' end n = n + 1 end"
                          " return m.ClassName .. ' ' .. n .. ' ' .. m.Focus .. ' ' .. tostring(m.Buttons[m.Focus] ~= nil) end)()");
        return script->GetGlobal("__shown").AsString("").GetStd();
    };
    std::string opened;
    std::string scrolled;
    gPassWork[8] = [] { PostKey(kVirtualKeyEscape, kScanCodeEscape, true); };
    gPassWork[9] = [] { PostKey(kVirtualKeyEscape, kScanCodeEscape, false); };
    gPassWork[11] = [&] {
        opened = shown();
        RunningGame().GetRender()->PostMessage(QVMessage::Acquire(QVMSG_SAVE_SCREENSHOT));
    };
    for (int step = 0; step < 5; ++step)
    {
        gPassWork[12 + 2 * step] = [] { PostArrowKey(kVirtualKeyDown, kScanCodeDown, true); };
        gPassWork[13 + 2 * step] = [] { PostArrowKey(kVirtualKeyDown, kScanCodeDown, false); };
    }
    gPassWork[24] = [&] {
        scrolled = shown();
        RunningGame().GetRender()->PostMessage(QVMessage::Acquire(QVMSG_SAVE_SCREENSHOT));
    };
    RunGame(26, 3);

    EXPECT_EQ(opened, "QVPauseMenu 4 1 true") << mLog;
    EXPECT_EQ(scrolled, "QVPauseMenu 4 6 true") << mLog;
    const std::vector<std::filesystem::path> shots = Screenshots();
    ASSERT_EQ(shots.size(), 2u) << mLog;
    if (const char* keep = std::getenv("QV_MENU_SHOTS"))
    {
        std::filesystem::copy_file(shots[0], std::filesystem::path(keep) / "pause.bmp",
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(shots[1], std::filesystem::path(keep) / "pause-scrolled.bmp",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // The focus colour (0.28, 0.5, 0.82) of the chosen button and the colour (0.14, 0.2, 0.3)
    // of the others, each over at least a strip of a button.
    const auto near = [](int inValue, int inTarget) { return inValue > inTarget - 12 && inValue < inTarget + 12; };
    for (const std::filesystem::path& path : shots)
    {
        const QVTestImage shot = QVLoadTestImage(path);
        EXPECT_GT(QVCountPixels(shot, [&](int r, int g, int b) { return near(r, 71) && near(g, 128) && near(b, 209); }), 400);
        EXPECT_GT(QVCountPixels(shot, [&](int r, int g, int b) { return near(r, 36) && near(g, 51) && near(b, 77); }), 400);
    }
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}

namespace
{
// A small tiled layout over the whole 320 x 180 view: a background, a title, a document (markup
// with bold and italic words, wrapped in its tile) and a list of eight rows in a scrolling tile,
// scrolled by two rows, its rows clipped to it.
constexpr const char* kLayout =
    "local function Class(t) t.__index = t t.New = function() return setmetatable({}, t) end return t end"
    " LayoutBack = Class({Name = 'Back', RenderStyle = 'MENU_RENDER_STYLE_SOLID', SizeRelative = QVVector(1, 1, 1),"
    " Color = QVVector(0.08, 0.1, 0.16)})"
    " LayoutTitle = Class({Name = 'Title', Font = 'Title', RenderStyle = 'MENU_RENDER_STYLE_NONE',"
    " ParentAnchor = 'UPPER_CENTER', OriginAnchor = 'UPPER_CENTER', Position = QVVector(0, -6, 0),"
    " Size = QVVector(300, 30, 0)})"
    " LayoutDocument = Class({Name = 'Document', Font = 'Default', RenderStyle = 'MENU_RENDER_STYLE_SOLID',"
    " Color = QVVector(0.16, 0.2, 0.3), ParentAnchor = 'LOWER_LEFT', OriginAnchor = 'LOWER_LEFT',"
    " Position = QVVector(8, 8, 0), Size = QVVector(146, 124, 0)})"
    " LayoutList = Class({Name = 'List', RenderStyle = 'MENU_RENDER_STYLE_SOLID', Color = QVVector(0.2, 0.2, 0.2),"
    " Scrolling = true, ParentAnchor = 'LOWER_RIGHT', OriginAnchor = 'LOWER_RIGHT', Position = QVVector(-8, 8, 0),"
    " Size = QVVector(146, 124, 0)})"
    " LayoutRow = Class({Name = 'Row', Font = 'Default', RenderStyle = 'MENU_RENDER_STYLE_SOLID',"
    " ParentAnchor = 'UPPER_LEFT', OriginAnchor = 'UPPER_LEFT', Size = QVVector(138, 26, 0)})"
    " LayoutMenu = Class({Name = 'Layout', ClassName = 'LayoutMenu', SIZE = QVVector(320, 180, 0)})"
    " function LayoutMenu:Setup()"
    "   System.CreateTile(LayoutBack, nil, self)"
    "   System.CreateTile(LayoutTitle, nil, self).SystemTile:SetRawText('Tiled layout')"
    "   local document = System.CreateTile(LayoutDocument, nil, self).SystemTile"
    "   document:SetRawText('<b>Bold</b> and <i>italic</i> words of a document wrapped in its tile.')"
    "   document:SetAsDocument()"
    "   local list = System.CreateTile(LayoutList, nil, self)"
    "   for i = 1, 8 do"
    "     local row = System.CreateTile(LayoutRow, nil, list).SystemTile"
    "     row:SetName('Row' .. i)"
    "     row:SetPosition(4, -4 - (i - 1) * 30)"
    "     row:SetColor(i % 2 == 0 and QVVector(0.25, 0.45, 0.75) or QVVector(0.5, 0.3, 0.2))"
    "     row:SetRawText('Row ' .. i)"
    "   end"
    "   list.SystemTile:SetScrollOffset(QVVector(0, 60, 0))"
    " end"
    " assert(System.GetCurrentScene().MenuSystem:Open(LayoutMenu))";
} // namespace

// The tiled layout drawn by the game's menu pass on the software GPU, compared with its reference
// picture (MenuTiledLayout.png): the title's text, the document's words wrapped in its tile with
// their styles, and the list shifted up by two rows, Row 3 at its top, its rows cut at its edges.
TEST_F(QVRealGameTest, ATiledLayoutWithTextADocumentAndAScrolledListMatchesItsReference)
{
    bool opened = false;
    gPassWork[8] = [&] { opened = Gameplay().GetScript()->RunString(kLayout); };
    gPassWork[10] = [] { RunningGame().GetRender()->PostMessage(QVMessage::Acquire(QVMSG_SAVE_SCREENSHOT)); };
    RunGame(12, 3);

    ASSERT_TRUE(opened) << mLog;
    const std::vector<std::filesystem::path> shots = Screenshots();
    ASSERT_EQ(shots.size(), 1u) << mLog;
    const QVTestImage shot = QVLoadTestImage(shots[0]);
    ASSERT_EQ(shot.mWidth, 320);
    // No space shows through: the layout covers the whole view.
    EXPECT_EQ(QVCountPixels(shot, [](int r, int g, int b) { return r < 12 && g < 12 && b < 12; }), 0);
    QVCompareWithReferenceImage("MenuTiledLayout", shot);
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}
