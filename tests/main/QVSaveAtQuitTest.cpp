// A save asked for just before the game ends is written before it ends: the save and the quit in
// one frame, and the system's request to end (what SIGTERM sets) while the save's write waits in
// the task queue or runs.

#include "main/QVRealGameFixture.h"

#include "content/qvon/QVONParser.h"
#include "game/QVGameplayContext.h"
#include "platform/os/QVOSQuitSignals.h"
#include "rules/values/QVSLTable.h"
#include "runtime/script/QVScript.h"

#include <filesystem>
#include <string>

namespace
{
// The pass at which the save is asked for.
constexpr int kSavePass = 4;

enum class QuitMoment
{
    // System.SaveGame then System.QuitGame in one script call: no frame runs after them.
    SaveAndQuitInOneFrame,
    // The frame after the save's request queued its write, before the queue launches it.
    WriteQueued,
    // The frame after the queue launched the write.
    WriteLaunched,
};

// True when the file holds a whole savegame: QVON that decodes into a table with its scenes.
bool IsWholeSave(const std::filesystem::path& inPath)
{
    const std::string bytes = QVReadFileBytes(inPath);
    if (bytes.empty())
        return false;
    QVONParser parser;
    for (const char byte : bytes)
        parser.GetData().Add(byte);
    QVSLTable root;
    if (!parser.Decode(QVString(inPath.string()), root))
        return false;
    const QVSLAtom* scenes = root.Find(QVSLAtom::MakeString("Scenes"));
    return scenes && scenes->GetType() == QVSL_ATOM_TABLE && scenes->GetTable()->GetCount() > 0;
}
} // namespace

class QVSaveAtQuitTest : public QVRealGameFixture, public testing::WithParamInterface<QuitMoment>
{
protected:
    void TearDown() override
    {
        QVOSClearQuitRequest();
        QVRealGameFixture::TearDown();
    }
};

TEST_P(QVSaveAtQuitTest, TheSaveIsWrittenBeforeTheGameEnds)
{
    const QuitMoment moment = GetParam();
    const int quitPass = moment == QuitMoment::SaveAndQuitInOneFrame ? kSavePass
                         : moment == QuitMoment::WriteQueued          ? kSavePass + 1
                                                                      : kSavePass + 2;
    gPassWork[kSavePass] = [&] {
        const char* call = moment == QuitMoment::SaveAndQuitInOneFrame ? "System.SaveGame('SaveQuit.sav') System.QuitGame()"
                                                                       : "System.SaveGame('SaveQuit.sav')";
        ASSERT_TRUE(Gameplay().GetScript()->RunString(call));
    };
    if (moment != QuitMoment::SaveAndQuitInOneFrame)
        gPassWork[quitPass] = [] { QVOSRequestQuit(); };
    // The quit's pass is the last one: its pump ends the frame loop.
    RunGame(quitPass - 1, 4);

    const std::filesystem::path save = mFolder.GetPath() / "UserData" / "SaveQuit.sav";
    EXPECT_TRUE(IsWholeSave(save)) << "the save asked for before the end is in place";
    EXPECT_FALSE(std::filesystem::exists(mFolder.GetPath() / "UserData" / "SaveQuit.sav.tmp"));
    EXPECT_EQ(Count("Save Game: UserData\\SaveQuit.sav"), 1u);
    EXPECT_EQ(Count("<ERROR>"), 0u) << mLog;
}

INSTANTIATE_TEST_SUITE_P(Moments, QVSaveAtQuitTest,
                         testing::Values(QuitMoment::SaveAndQuitInOneFrame, QuitMoment::WriteQueued,
                                         QuitMoment::WriteLaunched),
                         [](const testing::TestParamInfo<QuitMoment>& inInfo) {
                             switch (inInfo.param)
                             {
                             case QuitMoment::SaveAndQuitInOneFrame:
                                 return std::string("SaveAndQuitInOneFrame");
                             case QuitMoment::WriteQueued:
                                 return std::string("WriteQueued");
                             case QuitMoment::WriteLaunched:
                                 break;
                             }
                             return std::string("WriteLaunched");
                         });
