// A door of the game's own door class in the real game, put in the start scene beside the
// viewer: opened and shut from its script, it swings, stops and starts blocking, animates its
// leaf and plays the door sounds through the audio manager.

#include "main/QVRealGameTest.h"

#include "audio/QVAudio.h"
#include "entities/entity/QVDoorEntity.h"
#include "entities/entity/QVEntityScriptValues.h"
#include "game/QVGameplayContext.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

// One callback serves passes 20 to 100: pass 20 places the door and starts it opening, passes 21
// to 59 sample it, pass 60 starts it shutting and pass 100 reads the end state. The door is kept
// between passes in the script global __door, and the readings in seen are checked once RunGame
// returns.
TEST_F(QVRealGameTest, ADoorOpensAndShutsWithItsSounds)
{
    struct Seen
    {
        bool placed = false;
        bool isDoor = false;
        // Below the range of a real factor, so a first reading of 0.0 already counts as a new
        // highest, while the -1.0 fallback of a failed read does not.
        double openFactor = -1.0;
        std::string openPhysics;
        double shutFactor = -1.0;
        std::string shutPhysics;
        std::set<std::string> loaded;
        std::set<std::string> played;
    } seen;
    constexpr int kPlace = 20;
    constexpr int kClose = 60;
    constexpr int kLast = 100;
    EveryPass(kPlace, kLast, [&](int pass) {
        QVScript* script = Gameplay().GetScript();
        // The door's engine side, once placed.
        auto physicsType = [&]() {
            // An empty string comes back if any link from script table to door is absent, and that
            // matches neither physics name expected below.
            QVObject* object = QVScriptGetObject(script->GetGlobal("__door").GetTableValue("Engine"));
            QVDoorEntity* door = object && object->AsEntity() ? object->AsEntity()->AsDoorEntity() : nullptr;
            return door ? door->GetPhysicsType().GetString().GetStd() : std::string();
        };
        if (pass == kPlace)
        {
            // pcall turns a script error into text in __placeError, so the next check can show the
            // message itself.
            ASSERT_TRUE(script->RunString(
                "local ok, message = pcall(function()\n"
                "  __door = StartScene:AddProp(QVDoorClass, { Position = QVVector(0, -2, 0) })\n"
                "  __isDoor = __door.Engine.GetOpenFactor ~= nil\n"
                "  __door.Engine:OpenDoor(nil)\n"
                "end)\n"
                "__placeError = ok and '' or tostring(message)"));
            // The "?" fallback keeps an unset global from passing as the empty string that means
            // success.
            ASSERT_EQ(script->GetGlobal("__placeError").AsString("?").GetStd(), "");
            seen.placed = true;
            seen.isDoor = script->GetGlobal("__isDoor").AsBool(false);
            if (QVAudio* audio = GameAudio())
            {
                for (const char* name : {"DoorOpen", "DoorClose"})
                {
                    const QVLoadedSound* loaded = audio->FindLoadedSound(name);
                    if (loaded && loaded->GetSampleCount() > 0)
                        seen.loaded.insert(name);
                }
            }
        }
        if (pass > kPlace && pass < kClose)
        {
            // The frames' lengths follow the real clock: watch for the door fully open.
            ASSERT_TRUE(script->RunString("__factor = __door.Engine:GetOpenFactor()"));
            const double factor = script->GetGlobal("__factor").AsDouble(-1.0);
            // Only a strictly higher factor is taken: for readings 0.4, 1.0, 1.0 the physics type
            // kept is the one from the first 1.0.
            if (factor > seen.openFactor)
            {
                seen.openFactor = factor;
                seen.openPhysics = physicsType();
            }
        }
        if (pass == kClose)
        {
            ASSERT_TRUE(script->RunString("__door.Engine:CloseDoor()"));
        }
        // The shut state is read once, so the door has the 40 passes since kClose to reach 0.
        if (pass == kLast)
        {
            ASSERT_TRUE(script->RunString("__factor = __door.Engine:GetOpenFactor()"));
            seen.shutFactor = script->GetGlobal("__factor").AsDouble(-1.0);
            seen.shutPhysics = physicsType();
        }
        // Gathered on each pass, because a short sound may be over before the last one.
        AddPlayingSounds(seen.played);
    });
    RunGame(kLast, 4);

    ASSERT_TRUE(seen.placed);
    EXPECT_TRUE(seen.isDoor) << "a door's engine is a QVSystemDoor";
    EXPECT_EQ(seen.loaded.size(), 2u) << "the door sounds are loaded";
    EXPECT_DOUBLE_EQ(seen.openFactor, 1.0) << "fully open before it is shut";
    EXPECT_EQ(seen.openPhysics, "QV_PHYSICS_DISABLED") << "an open door lets things through";
    EXPECT_DOUBLE_EQ(seen.shutFactor, 0.0);
    EXPECT_EQ(seen.shutPhysics, "QV_PHYSICS_PASSIVE") << "a shut door blocks again";
    EXPECT_TRUE(seen.played.count("DoorOpen"));
    EXPECT_TRUE(seen.played.count("DoorClose"));
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}
