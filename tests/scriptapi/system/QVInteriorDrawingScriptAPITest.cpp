// The script class QVInteriorDrawing in the gameplay interface: the interiors of the script's
// gameplay context make a drawing (and an empty map) for the script, the drawing's displays go
// to that context's render context, the script edits the map through it, the drawing keeps the
// map alive on its own, and the member that takes a room seed has no overload a script can match.

#include "content/manager/QVContentManager.h"
#include "game/QVGameplayTestSupport.h"
#include "game/services/QVInteriors.h"
#include "interiors/drawing/QVInteriorDrawing.h"
#include "interiors/generator/QVInteriorGen.h"
#include "interiors/map/QVInteriorMap.h"
#include "render/context/QVRenderMessages.h"
#include "runtime/context/QVMessage.h"

#include <gtest/gtest.h>
#include <luabind/luabind.hpp>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Interiors that make nothing but count the drawings asked for and the render context each
// one was to send its displays to.
class QVCountingDrawings : public QVInteriorsStub
{
public:
    QVSmartReference<QVRefObject> CreateInteriorDrawing(QVContext* inRender) override
    {
        mRenders.push_back(inRender);
        return {};
    }
    std::vector<QVContext*> mRenders;
};

// A gameplay context whose interiors are the real ones over a content manager of the test's
// own (declared first: the maps and drawings the script holds use it until the state closes).
class QVInteriorDrawingScriptTest : public testing::Test
{
protected:
    void SetUp() override { mFixture.mSubsystems.SetInteriors(std::make_unique<QVInteriors>(mContent)); }
    void TearDown() override
    {
        QVArray<QVMessage*> messages;
        for (QVEnum type : {MESSAGE_STORE_OBJECT_ID, MESSAGE_UNSTORE_OBJECT_ID})
            mFixture.mRender.TakeInboxMessagesOfType(type, messages);
        for (QVMessage* message : messages)
            QVMessage::Release(message);
    }

    // Runs the snippet and fails the test on any script error it raises.
    void Run(const std::string& inCode)
    {
        const size_t before = ScriptErrors().size();
        EXPECT_TRUE(Script().RunString(inCode.c_str())) << inCode;
        const std::vector<std::string> errors = ScriptErrors();
        for (size_t i = before; i < errors.size(); ++i)
            ADD_FAILURE() << inCode << "\n" << errors[i];
    }
    // Runs the snippet, expects it to fail and returns the text of its one script error.
    std::string RunFailing(const std::string& inCode)
    {
        const size_t before = ScriptErrors().size();
        EXPECT_FALSE(Script().RunString(inCode.c_str())) << inCode;
        const std::vector<std::string> errors = ScriptErrors();
        if (errors.size() != before + 1)
        {
            ADD_FAILURE() << "expected one script error from: " << inCode;
            return std::string();
        }
        return errors.back();
    }
    QVScriptVar Eval(const std::string& inExpression)
    {
        Run("__value = " + inExpression);
        return Script().GetGlobal("__value");
    }
    std::vector<std::string> ScriptErrors() const
    {
        std::vector<std::string> texts;
        for (const QVReportRecorder::Report& report : mReports.GetReports())
            if (report.siteKey == "ScriptError")
                texts.push_back(report.text.GetStd());
        return texts;
    }
    QVScript& Script() { return *mFixture.mGameplay.GetScript(); }

    // A 6 x 6 map of one storey that the script made as "__map" (the script holds it).
    QVInteriorMap* GiveMap()
    {
        Run("__map = QVInteriorMap()");
        QVInteriorMap* map = luabind::object_cast_nothrow<QVInteriorMap*>(luabind::globals(Script().GetState())["__map"])
                                 .get_value_or(nullptr);
        EXPECT_NE(map, nullptr);
        if (map)
        {
            map->InitGrid(0x80000, 6, 6, 1);
            map->Process();
        }
        return map;
    }

    QVReportRecorder mReports;
    QVContentManager mContent;
    QVGameplayFixture mFixture;
};

TEST_F(QVInteriorDrawingScriptTest, AScriptEditsAMapThroughItsDrawing)
{
    QVInteriorMap* map = GiveMap();
    ASSERT_NE(map, nullptr);
    Run("d = QVInteriorDrawing() d:Init(__map) d:SetColors({ Door = QVVector(1, 0, 0) })\n"
        "p = __map:GetGridSize() o = __map:GetOriginPos()\n"
        "function At(x, y) return QVVector(x * p.x - o.x, y * p.y - o.y, -o.z) end\n"
        "room = d:AddNewRoomTile(At(2.75, 2.75), '', true)\n"
        "smeared = d:SmearTile(At(3.25, 2.25), room, '', true)\n"
        "drawing = d:IsDrawingRoom() d:SetCurrentRoom(-1)\n"
        "onGrid = d:IsOnGridPos(At(2, 2), 0.1) snapped = d:GetWorldPosSnappedToGrid(QVVector(2.9, 0, 0))\n"
        "ids = { d:ConstructMapDisplay(0), d:ConstructDoorDisplay(0), d:ConstructMapGridDisplay(0),\n"
        "        d:ConstructMapCurrentWallDisplay() }");
    EXPECT_NE(Eval("room").AsInt(0), 0);
    EXPECT_TRUE(Eval("smeared").AsBool(false));
    EXPECT_FALSE(Eval("drawing").AsBool(true));
    EXPECT_TRUE(Eval("onGrid").AsBool(false));
    EXPECT_FLOAT_EQ(static_cast<float>(Eval("snapped.x").AsDouble(0.0)), 2.0f);
    EXPECT_EQ(map->GetRooms().GetCount(), 1);
    EXPECT_EQ(map->GetRooms()[0].mCoords.GetCount(), 2);
    for (int i = 1; i <= 4; ++i)
        EXPECT_NE(Eval("ids[" + std::to_string(i) + "]").AsInt(0), 0) << i;

    // The four displays went to the render context of the script's gameplay context.
    QVArray<QVMessage*> stores;
    mFixture.mRender.TakeInboxMessagesOfType(MESSAGE_STORE_OBJECT_ID, stores);
    EXPECT_EQ(stores.GetCount(), 4);
    for (QVMessage* message : stores)
        QVMessage::Release(message);

    // The seed of a room display has no script class: no overload matches.
    EXPECT_NE(RunFailing("d:ConstructRoomMapDisplay(room, 0)"), std::string());
}

TEST_F(QVInteriorDrawingScriptTest, AScriptDrawsANewRoomAsAnOutlineOfGridPoints)
{
    QVInteriorMap* map = GiveMap();
    ASSERT_NE(map, nullptr);
    // A room of one cell at (1, 1); the outline runs around the cell east of it.
    Run("d = QVInteriorDrawing() d:Init(__map)\n"
        "p = __map:GetGridSize() o = __map:GetOriginPos()\n"
        "function At(x, y) return QVVector(x * p.x - o.x, y * p.y - o.y, -o.z) end\n"
        "first = d:AddNewRoomTile(At(1.75, 1.75), '', true) d:SmearTile(At(1.25, 1.25), first, '', true)\n"
        "d:SetDefaultTileset('Hall')\n"
        "added = 0\n"
        "for _, v in ipairs({ { 2, 1 }, { 3, 1 }, { 3, 2 }, { 2, 2 }, { 2, 1 } }) do\n"
        "  if d:CheckAddDrawnRoomVertex(At(v[1], v[2])) then added = added + 1 end\n"
        "end\n"
        "drawing = d:IsDrawingRoom() made = d:CheckCompleteDrawnRoom() id = d:GetLastCompletedRoomID()");
    EXPECT_EQ(Eval("added").AsInt(0), 5);
    EXPECT_TRUE(Eval("drawing").AsBool(false));
    EXPECT_TRUE(Eval("made").AsBool(false));
    const int32_t id = Eval("id").AsInt(0);
    ASSERT_NE(id, 0);
    ASSERT_EQ(map->GetRooms().GetCount(), 2);
    const QVInteriorRoom* room = map->FindRoom(id);
    ASSERT_NE(room, nullptr);
    ASSERT_EQ(room->mCoords.GetCount(), 1);
    EXPECT_EQ(room->mCoords[0], QVGridCoord3D(2, 1, 0));
    EXPECT_EQ(room->mDefaultTileset, QVEnum("Hall"));
}

TEST_F(QVInteriorDrawingScriptTest, TheDrawingKeepsItsMapAfterTheScriptDropsIt)
{
    GiveMap();
    Run("d = QVInteriorDrawing() d:Init(__map) __map = nil collectgarbage('collect')\n"
        "room = d:AddNewRoomTile(QVVector(0.5, 4.5, 0), '', true)");
    EXPECT_NE(Eval("room").AsInt(0), 0) << "the map is still there, held by the drawing";

    // Anything but a map unbinds the drawing: its edits are refused.
    Run("d:Init(7) unbound = d:AddNewRoomTile(QVVector(0.5, 4.5, 0), '', true)");
    EXPECT_EQ(Eval("unbound").AsInt(-1), 0);
}

// The drawing comes from the interiors the gameplay context was given, with that context's
// render context; interiors that make none give the script nil, and so does a map.
TEST_F(QVInteriorDrawingScriptTest, TheGameplayContextsInteriorsMakeTheDrawingForItsRenderContext)
{
    auto counting = std::make_unique<QVCountingDrawings>();
    QVCountingDrawings& asked = *counting;
    mFixture.mSubsystems.SetInteriors(std::move(counting));
    Run("d = QVInteriorDrawing() m = QVInteriorMap()");
    EXPECT_TRUE(Eval("d == nil and m == nil").AsBool(false));
    ASSERT_EQ(asked.mRenders.size(), 1u);
    EXPECT_EQ(asked.mRenders[0], &mFixture.mRender);
}
} // namespace

// The script form of QVInteriorGen.Init takes the generator's four values, and also the scripting
// reference's (interior map, bounds name, seed).
TEST_F(QVInteriorDrawingScriptTest, InteriorGenInitTakesEitherForm)
{
    ASSERT_NE(GiveMap(), nullptr);
    Run("__gen = System.CreateInteriorGen()");
    QVInteriorGen* generator = luabind::object_cast_nothrow<QVInteriorGen*>(luabind::globals(Script().GetState())["__gen"])
                                   .get_value_or(nullptr);
    ASSERT_NE(generator, nullptr);
    Run("__gen:Init({}, 5, '', nil)");
    EXPECT_EQ(generator->GetSeed(), 5);
    Run("__gen:Init(__map, '', 9)");
    EXPECT_EQ(generator->GetSeed(), 9);
    EXPECT_TRUE(generator->GetBoundsPath().IsEmpty());
}
