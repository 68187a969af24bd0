#pragma once

#include "QVGameplayTestSupport.h"
#include "common/QVTestSupport.h"
#include "content/qvon/QVONParser.h"
#include "entities/QVObjectCodec.h"
#include "game/QVGame.h"
#include "game/QVGameObjectCodec.h"
#include "game/QVSaveLoad.h"
#include "game/scene/QVScene.h"
#include "entities/entity/QVEntity.h"
#include "rules/values/QVSLTable.h"
#include "runtime/context/QVDirectoryKeys.h"

#include <gtest/gtest.h>

#include <string>

// The gameplay fixture with the real savegames and stored entities in place of the recording
// fake, and the game's object codec installed (entities are made from their save tags). Saves
// go to the user-data folder of the fixture's working folder.
class QVSaveLoadTest : public testing::Test
{
protected:
    QVSaveLoadTest()
    {
        auto saveLoad = std::make_unique<QVSaveLoad>();
        mpSaveLoad = saveLoad.get();
        mGame.mSubsystems.SetSaveLoad(std::move(saveLoad));
        mpSaveLoad->AttachContext(&mGame.mGameplay);
        QVGameObjectCodec::Install();
        QVGame::InstallEntityConstructors();
    }
    ~QVSaveLoadTest() override { QVObjectCodec::Install(nullptr); }

    QVGameplayContext& Gameplay() { return mGame.mGameplay; }
    void Run(const std::string& inCode) { mGame.Run(inCode); }
    // A scene of the named script class (made with "New", so a load can make it again),
    // started and current.
    QVScene* AddScene(const char* inClass)
    {
        Run(std::string(inClass) + " = " + inClass + " or { FullName = '" + inClass + "' }\n" + "function " + inClass +
            ":New() return setmetatable({}, { __index = " + inClass + " }) end\n" + "gScene = " + inClass + ":New()");
        Gameplay().AddScene(Gameplay().GetScript()->GetGlobal("gScene"));
        QVScene* scene = Gameplay().GetScene(Gameplay().GetSceneCount() - 1);
        Gameplay().SetCurrentScene(scene);
        return scene;
    }
    // The first entity of the name in the current scene; null when none.
    QVEntity* FindNamed(const char* inName) const
    {
        const QVScene* scene = mGame.mGameplay.GetCurrentScene();
        for (int32_t i = 0; scene && i < scene->GetAllEntities().GetCount(); ++i)
        {
            if (scene->GetAllEntities()[i]->GetName() == QVString(inName))
                return scene->GetAllEntities()[i];
        }
        return nullptr;
    }
    // The game encoded into QVON bytes. Left out: the save time (which differs by the second)
    // and the identifier counter, which also counts the passing identifiers every load and
    // every frame draw (render objects, scene handles).
    std::string EncodeBytes()
    {
        QVSmartReference<QVSLTable> root(QVSLTable::TakeFromPool());
        mpSaveLoad->EncodeGame(*root);
        root->Erase(QVSLAtom::MakeString("SaveTime"));
        root->Erase(QVSLAtom::MakeString("NextID"));
        QVONParser parser;
        parser.Write(*root);
        QVArray<char> bytes;
        parser.AppendEncoding(bytes);
        return std::string(bytes.GetItems(), static_cast<size_t>(bytes.GetCount()));
    }
    std::filesystem::path SavePath(const char* inName) const
    {
        return mGame.mFolder.GetPath() / "UserData" / inName;
    }

    QVReportRecorder mReports;
    QVGameplayFixture mGame;
    QVSaveLoad* mpSaveLoad = nullptr;
};
