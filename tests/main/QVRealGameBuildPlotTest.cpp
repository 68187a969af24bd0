// The build mode's plot is kept from one game to the next in the interior map's text form: the
// player paints a cell and leaves the mode, which writes the plot to the user-data folder; in the
// next game the mode opens on that plot again. A plot file that cannot be read (here a damaged
// one a game before left) is reported with its file and line, and the mode opens on a fresh plot.

#include "main/QVFixedClockGameTest.h"

#include "game/QVGameplayContext.h"
#include "interiors/map/QVInteriorMap.h"
#include "interiors/map/QVInteriorRoom.h"
#include "runtime/script/QVScript.h"

#include <gtest/gtest.h>
#include <luabind/luabind.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace
{
constexpr int kBuildPlotPassLimit = 1500;
constexpr uint16_t kScanCodeB = 0x30;
constexpr uint16_t kScanCodeP = 0x19;

using QVBuildPlotGameTest = QVFixedClockGameTest;

// What the build mode holds: whether it is on and its map (null before it first opened).
struct QVBuildState
{
    bool mOn = false;
    QVInteriorMap* mpMap = nullptr;
};

QVBuildState ReadBuildState()
{
    lua_State* state = Gameplay().GetScript()->GetState();
    const luabind::object build = luabind::globals(state)["QVInteriorBuild"];
    if (luabind::type(build) != LUA_TTABLE)
        return {};
    return {luabind::object_cast_nothrow<bool>(build["On"]).get_value_or(false),
            luabind::object_cast_nothrow<QVInteriorMap*>(build["Map"]).get_value_or(nullptr)};
}

// Whether a room of the map holds the cell the build cursor starts on.
bool HoldsCursorCell(const QVInteriorMap* inMap)
{
    if (!inMap)
        return false;
    for (const QVInteriorRoom& room : inMap->GetRooms())
        for (const QVGridCoord3D& cell : room.mCoords)
            if (cell == QVGridCoord3D(3, 3, 0))
                return true;
    return false;
}

std::string FirstLine(const std::filesystem::path& inFile)
{
    std::ifstream file(inFile);
    std::string line;
    std::getline(file, line);
    return line;
}
} // namespace

TEST_F(QVBuildPlotGameTest, ThePlotIsKeptInTheTextFormForTheNextGame)
{
    const std::filesystem::path plot = mFolder.GetPath() / "UserData" / "BuildPlot.qvi";
    {
        // A damaged plot: a grid of no cells.
        std::ofstream damaged(plot, std::ios::binary);
        damaged << "QVG\r\n19\r\nSTART OBJECT\r\nINTERIOR\r\n-5\r\n8\r\n1\r\n2\r\n3\r\n";
    }
    // The passes, counted from when the game plays (its scene made, its loading wait over), each
    // key held for two.
    struct Key
    {
        int mAt;
        char mLetter;
        uint16_t mScanCode;
    };
    const auto play = [this](const std::vector<Key>& inKeys, int inEnd, const std::function<void(int)>& inLook) {
        int startedAt = 0;
        EveryPass(2, kBuildPlotPassLimit, [&, inKeys, inEnd](int inPass) {
            if (!startedAt)
            {
                if (Gameplay().GetCurrentScene() && inPass > 10 && !IsWaitingForLoading())
                    startedAt = inPass;
                return;
            }
            const int at = inPass - startedAt;
            for (const Key& key : inKeys)
                if (at == key.mAt || at == key.mAt + 2)
                    PostLetterKey(key.mLetter, key.mScanCode, at == key.mAt);
            inLook(at);
            if (at == inEnd)
                EndAfterPass(inPass + 1);
        });
        RunGame(kBuildPlotPassLimit, 4);
    };

    // The first game: the mode opens on a fresh plot, a cell is painted, the mode is left.
    bool openedFresh = false, painted = false, leftOff = false;
    play({{4, 'B', kScanCodeB}, {10, 'P', kScanCodeP}, {16, 'B', kScanCodeB}}, 22, [&](int inAt) {
        const QVBuildState build = ReadBuildState();
        if (inAt == 8)
            openedFresh = build.mOn && build.mpMap && !HoldsCursorCell(build.mpMap);
        if (inAt == 14)
            painted = HoldsCursorCell(build.mpMap);
        if (inAt == 20)
            leftOff = !build.mOn;
    });
    EXPECT_TRUE(mReports.Contains("BuildPlot.qvi is damaged at line ")) << mLog;
    EXPECT_TRUE(openedFresh) << mLog;
    EXPECT_TRUE(painted);
    EXPECT_TRUE(leftOff);
    EXPECT_EQ(FirstLine(plot), "QVG\r") << "the plot is written in the text form";
    EXPECT_EQ(Count("Build plot kept: "), 1u) << mLog;

    // The next game, in the same folder: the mode opens on the painted plot.
    PrepareAnotherRun();
    mReports.Clear();
    bool openedKept = false;
    play({{4, 'B', kScanCodeB}}, 10, [&](int inAt) {
        const QVBuildState build = ReadBuildState();
        if (inAt == 8)
            openedKept = build.mOn && HoldsCursorCell(build.mpMap);
    });
    EXPECT_TRUE(openedKept) << mLog;
    EXPECT_EQ(Count("Build plot taken up again: "), 1u) << mLog;
    EXPECT_EQ(mReports.GetCount(), 0u);
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}
