// The real game's particles on the start scene, from the viewer's seat out in space: the lamp's
// looping motes (kept alive by the start scene every frame) and the burst of sparks where a
// blaster shot hits, seen in the render context's scene and in screenshots of the game.

#include "main/QVRealGameFixture.h"

#include "common/QVReferenceImage.h"
#include "game/QVGame.h"
#include "game/QVGameplayContext.h"
#include "platform/os/QVOSClock.h"
#include "render/context/QVRenderContext.h"
#include "render/context/QVRenderMessages.h"
#include "render/materials/QVMaterialParticles.h"
#include "render/particles/QVParticleGeometry.h"
#include "render/views/scene/QVSceneView.h"
#include "runtime/context/QVMessage.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace
{
// The most live particles of any running system, by the definition name of its material.
void CountLive(QVObject& inNode, std::map<std::string, int>& ioLive)
{
    if (QVParticleGeometry* system = inNode.AsParticleGeometry())
    {
        if (QVMaterialParticles* material = system->GetParticleMaterial())
        {
            int& live = ioLive[material->GetName().GetString().GetStd()];
            live = std::max(live, static_cast<int>(system->GetLiveCount()));
        }
    }
    for (int32_t i = 0; i < inNode.GetChildCount(); ++i)
        CountLive(*inNode.GetChild(i), ioLive);
}

// The motes' blue-green, which nothing else of the start scene has.
bool IsMote(int inRed, int inGreen, int inBlue)
{
    return inGreen > 150 && inBlue > 150 && inRed < inGreen - 60;
}

// The sparks' hot orange and yellow.
bool IsSpark(int inRed, int inGreen, int inBlue)
{
    return inRed > 200 && inGreen > 60 && inBlue < inGreen - 60;
}

// The viewer's start at the game's own 1280 x 720: the test counts the particles' pixels.
class QVRealGamePixelsTest : public QVRealGameFixture
{
protected:
    void SetUp() override
    {
        QVRealGameFixture::SetUp();
        StartAsViewer();
    }
};
} // namespace

TEST_F(QVRealGamePixelsTest, TheLampsMotesAndABlasterImpactAreSeen)
{
    UseTestClock(QVOSGetPerformanceFrequency() / 60);
    constexpr int kFirstShot = 60;
    constexpr int kFire = 70;
    constexpr int kSecondShot = 73;
    constexpr int kLast = 100;
    std::map<std::string, int> beforeFire;
    std::map<std::string, int> afterFire;
    bool fired = false;
    EveryPass(2, kLast, [&](int pass) {
        QVRenderContext* render = RunningGame().GetRender();
        QVSceneView* scene = render ? render->GetCurrentSceneView() : nullptr;
        if (scene)
            CountLive(*scene, pass < kFire ? beforeFire : afterFire);
        if (pass == kFirstShot || pass == kSecondShot)
            render->PostMessage(QVMessage::Acquire(QVMSG_SAVE_SCREENSHOT));
        if (pass == kFire)
        {
            // A wall of crates in the viewer's way, and the viewer's blaster fired at it.
            QVScript* script = Gameplay().GetScript();
            ASSERT_TRUE(script->RunString(
                "for x = -1, 1 do for z = 0, 3 do\n"
                "  StartScene:AddProp(QVCrate, { Position = QVVector(x * 0.8, -1.5, z * 0.8) })\n"
                "end end\n"
                "__fired = QVFireHeldWeapon(StartScene.Viewer) ~= nil"));
            fired = script->GetGlobal("__fired").AsBool(false);
        }
    });
    // The render side on the main thread, so that the scene can be read between passes.
    RunGame(kLast, 3);

    EXPECT_TRUE(fired);
    EXPECT_GT(beforeFire["LampMotes"], 20) << "the lamp's looping motes run before the shot";
    EXPECT_EQ(beforeFire.count("BlasterImpact"), 0u);
    EXPECT_GT(afterFire["BlasterImpact"], 5) << "the shot's impact bursts into sparks";
    EXPECT_GT(afterFire["LampMotes"], 20) << "the motes keep going";
    EXPECT_EQ(Count("Cannot find particles with name"), 0u);

    const std::vector<std::filesystem::path> shots = Screenshots();
    ASSERT_EQ(shots.size(), 2u);
    // With QV_PARTICLE_SHOTS set, the two pictures are kept there to be looked at.
    if (const char* keep = std::getenv("QV_PARTICLE_SHOTS"))
    {
        std::filesystem::copy_file(shots[0], std::filesystem::path(keep) / "motes.bmp",
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(shots[1], std::filesystem::path(keep) / "impact.bmp",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    const QVTestImage motes = QVLoadTestImage(shots[0]);
    const QVTestImage impact = QVLoadTestImage(shots[1]);
    ASSERT_FALSE(motes.IsEmpty());
    ASSERT_FALSE(impact.IsEmpty());
    EXPECT_GT(QVCountPixels(motes, IsMote), 20) << "the motes are drawn";
    EXPECT_GT(QVCountPixels(impact, IsSpark), QVCountPixels(motes, IsSpark) + 10) << "the sparks are drawn";
}
