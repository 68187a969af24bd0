// The real game's sound on the start scene, from the viewer's seat out in space, on OpenAL's
// null output: the start scene's music, the ships' engines, and the blaster's shots and impacts
// through the game's audio manager.

#include "main/QVRealGameTest.h"

#include "audio/QVAudio.h"
#include "game/QVGameplayContext.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST_F(QVRealGameTest, TheStartSceneIsHeard)
{
    struct Seen
    {
        bool manager = false;
        bool silent = true;
        bool musicPlaying = false;
        std::string musicFile;
        bool layered = false;
        std::set<std::string> loadedWithSamples;
        std::set<std::string> played;
        bool fired = false;
    } seen;
    constexpr int kLook = 20;
    constexpr int kFire = 25;
    constexpr int kLast = 90;
    EveryPass(kLook, kLast, [&](int pass) {
        QVAudio* audio = GameAudio();
        if (!audio)
            return;
        seen.manager = true;
        seen.silent = audio->IsSilent();
        if (pass == kLook)
        {
            seen.musicPlaying = audio->IsMusicPlaying();
            seen.musicFile = audio->GetMusicClass().GetString("Filename", "").GetStd();
            seen.layered = audio->GetMusicStream().GetDecode();
            for (const char* name : {"BlasterShot", "BlasterImpact", "LaserShoot", "LaserNoEnergy", "ShuttleEngine"})
            {
                const QVLoadedSound* loaded = audio->FindLoadedSound(name);
                if (loaded && loaded->GetSampleCount() > 0)
                    seen.loadedWithSamples.insert(name);
            }
        }
        if (pass == kFire)
        {
            // The viewer fires the blaster of its starting kit at a wall of crates put in its way.
            QVScript* script = Gameplay().GetScript();
            ASSERT_TRUE(script->RunString(
                "for x = -1, 1 do for z = 0, 3 do\n"
                "  StartScene:AddProp(QVCrate, { Position = QVVector(x * 0.8, -1.5, z * 0.8) })\n"
                "end end\n"
                "__fired = QVFireHeldWeapon(StartScene.Viewer) ~= nil"));
            seen.fired = script->GetGlobal("__fired").AsBool(false);
        }
        AddPlayingSounds(seen.played);
    });
    RunGame(kLast, 4);

    ASSERT_TRUE(seen.manager) << "the game's audio is the audio manager";
    EXPECT_FALSE(seen.silent);
    EXPECT_TRUE(seen.musicPlaying);
    EXPECT_EQ(seen.musicFile, "StartTheme");
    EXPECT_TRUE(seen.layered) << "the game's own music is read through its layer";
    EXPECT_EQ(seen.loadedWithSamples.size(), 5u);
    EXPECT_TRUE(seen.played.count("ShuttleEngine")) << "the hovering shuttle hums";
    EXPECT_TRUE(seen.fired);
    EXPECT_TRUE(seen.played.count("BlasterShot"));
    EXPECT_TRUE(seen.played.count("BlasterImpact")) << "the shot hit something";
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}
