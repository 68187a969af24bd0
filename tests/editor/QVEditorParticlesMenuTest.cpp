// The particle system menu on the default content's particle definitions, driven through the
// debug interface's input: an edit reaches the record the game reads and the particle material
// the render context is handed, every key the menu does not edit survives the write-back and an
// export, and the values, keys and blend styles load and merge as the menu reads them.

#include "editor/QVEditorTestFixture.h"

#include "content/records/QVDataCategory.h"
#include "editor/QVEditorObjectKinds.h"
#include "editor/QVEditorParticleSystem.h"
#include "editor/QVEditorParticlesMenu.h"
#include "entities/entity/QVEntity.h"
#include "game/services/QVParticleRecords.h"
#include "render/context/QVRenderMessages.h"
#include "render/particles/QVParticleEmitter.h"
#include "runtime/context/QVMessage.h"
#include "runtime/script/QVScript.h"

#include <gtest/gtest.h>

namespace
{
constexpr int32_t kParticles = QVDataCategory::QV_DATA_PARTICLE_SYSTEMS;
} // namespace

class QVEditorParticlesMenuTest : public ::testing::Test, public QVEditorTestFixture
{
protected:
    void SetUp() override
    {
        // The default content's particle systems, filed in the editor's content manager as the
        // game files them in its own.
        QVScript& script = *mGame.mGameplay.GetScript();
        ASSERT_TRUE(script.RunFile("Scripts\\DataGameplay\\QVParticles.lua"));
        const QVScriptVar definitions = script.GetGlobals().CallMemberFunction("QVMakeParticleDefinitions");
        ASSERT_TRUE(definitions.IsTable());
        definitions.ForEachPair([this](const QVScriptVar&, const QVScriptVar& inDefinition) {
            mContent.SetDataScript(kParticles, inDefinition);
        });
        DropParticleMaterials();
        mEditor.SetOpen(true);
        Frame(2);
    }

    QVEditorParticlesMenu& Open(const char* inName)
    {
        return OpenMenu<QVEditorParticlesMenu>(QV_OBJECT_TYPE_PARTICLES, inName);
    }

    // The particle materials handed to the render context so far (taken from its inbox).
    QVArray<QVMessage*> TakeParticleMaterials()
    {
        QVArray<QVMessage*> messages;
        mGame.mRender.TakeInboxMessagesOfType(QV_MSG_SET_PARTICLE_MATERIALS, messages);
        return messages;
    }
    void DropParticleMaterials()
    {
        for (QVMessage* message : TakeParticleMaterials())
            QVMessage::Release(message);
    }

    QVScriptVar Eval(const char* inExpression)
    {
        QVScript& script = *mGame.mGameplay.GetScript();
        script.RunString((std::string("__value = ") + inExpression).c_str());
        return script.GetGlobal("__value");
    }
};

// Opened and left alone, "Fire" is not written back. A click on "Loop" is in the record the game
// reads at once (a new table) and in the emitter handed to the render context; everything the
// menu does not edit is there as it was (the second style, the keys' emitted colours, the decay delay, and no
// key the record never had); an export keeps all of it (vectors as three numbers, which the game
// turns back into vectors when it loads the file).
TEST_F(QVEditorParticlesMenuTest, AnEditReachesTheGameAndKeepsWhatTheMenuDoesNotEdit)
{
    QVScriptVar before = StoredTable(kParticles, "Fire");
    const auto& menu = Open("Fire");
    Frame(3);
    // A key put into the table filed before is seen in the filed one: it is still the same table.
    before.SetTableValue("EditorTestProbe", 1);
    EXPECT_TRUE(StoredTable(kParticles, "Fire").GetTableValue("EditorTestProbe").IsNumber()) << "written back unedited";
    EXPECT_TRUE(TakeParticleMaterials().IsEmpty());
    EXPECT_EQ(menu.GetTitle().GetStd().substr(0, 17), "Particles: Fire##");
    const QVEditorParticleSystem& system = menu.GetSystem();
    EXPECT_EQ(system.mBlendStyle, 0) << "Add";
    EXPECT_FLOAT_EQ(system.mRate, 60.0f);
    EXPECT_FLOAT_EQ(system.mVelocityBase[2], 1.2f);
    ASSERT_EQ(system.mKeys.size(), 2u);
    EXPECT_FLOAT_EQ(system.mKeys[0].mColor[1], 0.8f);
    EXPECT_EQ(system.GetStyleCount(), 2);

    // Rows: blend style, loop (and recycle), rate ...; the checkbox's box is at the row's start.
    float x = 0.0f;
    float y = 0.0f;
    ASSERT_TRUE(FindFieldRow(LastMenu(), 1, x, y));
    Click(x - 30.0f, y);
    EXPECT_FALSE(system.mLoop);

    const QVScriptVar fire = StoredTable(kParticles, "Fire");
    before.SetTableValue("EditorTestProbe", "changed");
    EXPECT_TRUE(fire.GetTableValue("EditorTestProbe").IsNumber()) << "a new table was filed, a merged copy";
    EXPECT_TRUE(fire.GetTableValue("Loop").IsBool());
    EXPECT_FALSE(fire.GetBool("Loop", true));
    EXPECT_FLOAT_EQ(fire.GetFloat("DecayDelay", 0.0f), 1.5f);
    EXPECT_TRUE(fire.GetTableValue("MaxParticles").IsNil()) << "no default is invented";
    EXPECT_TRUE(fire.GetTableValue("Recycle").IsNil()) << "no default is invented";
    const QVScriptVar styles = fire.GetTableValue("Styles");
    EXPECT_FLOAT_EQ(styles.GetTableValue(1).GetFloat("Rate", 0.0f), 60.0f);
    EXPECT_FLOAT_EQ(styles.GetTableValue(2).GetFloat("Rate", 0.0f), 10.0f) << "the second style";
    const QVScriptVar emit = styles.GetTableValue(1).GetTableValue("Keys").GetTableValue(1).GetTableValue("EmitColor");
    EXPECT_TRUE(emit.IsUserData()) << "the first key's emitted colour";
    EXPECT_FLOAT_EQ(emit.AsVector(QVVector(0, 0, 0), false).y, 0.6f);

    QVArray<QVMessage*> materials = TakeParticleMaterials();
    ASSERT_EQ(materials.GetCount(), 1) << "one edit, one material";
    EXPECT_EQ(materials[0]->GetArgument<QVEnum>(0), QVEnum("Fire"));
    const auto emitter = materials[0]->GetObjectArgument<QVParticleEmitter>(2);
    ASSERT_TRUE(emitter);
    EXPECT_FALSE(emitter->IsLooping());
    EXPECT_FLOAT_EQ(emitter->GetStyle(1).mRate, 10.0f) << "the game still draws the second style";
    for (QVMessage* message : materials)
        QVMessage::Release(message);

    ASSERT_TRUE(mEditor.ExportData(mGame.mGameplay));
    QVScript& script = *mGame.mGameplay.GetScript();
    const QVScriptVar data =
        script.GetGlobals().CallMemberFunction("QVLoadLuaDataFile", QVString("Scripts\\Data\\QVEditorData.lua"), 1);
    ASSERT_TRUE(data.IsTable());
    QVContentManager fresh;
    fresh.LoadDataScripts(data, script);
    const QVScriptVar loaded = fresh.GetDataScript(kParticles, QVEnum("Fire"));
    EXPECT_FALSE(loaded.GetBool("Loop", true));
    EXPECT_FLOAT_EQ(loaded.GetFloat("DecayDelay", 0.0f), 1.5f);
    const QVScriptVar loadedStyles = loaded.GetTableValue("Styles");
    EXPECT_FLOAT_EQ(loadedStyles.GetTableValue(2).GetFloat("Rate", 0.0f), 10.0f);
    QVParticleRecords::RestoreVectors(loaded);
    const QVScriptVar loadedEmit =
        loadedStyles.GetTableValue(1).GetTableValue("Keys").GetTableValue(1).GetTableValue("EmitColor");
    EXPECT_TRUE(loadedEmit.IsUserData()) << "a vector again";
    EXPECT_FLOAT_EQ(loadedEmit.AsVector(QVVector(0, 0, 0), false).x, 1.0f);
    EXPECT_FLOAT_EQ(loadedEmit.AsVector(QVVector(0, 0, 0), false).y, 0.6f);
    fresh.Cleanup();
}

// Loading: a system without styles reads the defaults and no keys; keys are read from the
// indices 1 to 4 only, skipping what is not a table; a blend style names one of four or reads as
// "Alpha". Merging writes only what changed, keeps the keys never read after the menu's, and
// keeps an unknown blend style until one is chosen.
TEST_F(QVEditorParticlesMenuTest, ValuesLoadWithDefaultsAndMergeOnlyWhatChanged)
{
    QVScript& script = *mGame.mGameplay.GetScript();
    QVEditorParticleSystem bare;
    bare.Load(Eval("{ Name = 'Bare' }"), QVEnum("Asked"));
    EXPECT_EQ(bare.mSystemName, QVEnum("Bare"));
    EXPECT_FLOAT_EQ(bare.mRate, 10.0f);
    EXPECT_FLOAT_EQ(bare.mLifetime, 1.0f);
    EXPECT_FLOAT_EQ(bare.mSize, 0.0f);
    EXPECT_EQ(bare.mMaxParticles, -1);
    EXPECT_TRUE(bare.mKeys.empty());
    EXPECT_EQ(bare.GetStyleCount(), 0);
    const QVScriptVar bareMerged = bare.Merge(Eval("{ Name = 'Bare' }"), script);
    EXPECT_TRUE(bareMerged.GetTableValue("Styles").GetTableValue(1).GetTableValue("Keys").IsTable());
    EXPECT_TRUE(bareMerged.GetTableValue("Styles").GetTableValue(1).GetTableValue("Rate").IsNil());

    QVEditorParticleSystem missing;
    missing.Load(QVScriptVar(), QVEnum("Asked"));
    EXPECT_EQ(missing.mSystemName, QVEnum("Asked")) << "a name without a record";

    const char* gappy = "{ Name = 'Gappy', BlendStyle = 'Glow', Styles = { { Keys = { { Time = 0.1 }, 7, { Time = 0.3 },"
                        " nil, { Time = 0.5 }, { Time = 0.6 } } } } }";
    QVEditorParticleSystem gaps;
    gaps.Load(Eval(gappy), QVEnum());
    ASSERT_EQ(gaps.mKeys.size(), 2u) << "the keys at 1 and 3; 2 is no table, 5 and 6 are not read";
    EXPECT_FLOAT_EQ(gaps.mKeys[1].mTime, 0.3f);
    EXPECT_EQ(gaps.mBlendStyle, 3) << "an unknown blend style reads as Alpha";
    gaps.mKeys[0].mAlpha = 0.25f;
    const QVScriptVar merged = gaps.Merge(Eval(gappy), script);
    EXPECT_EQ(merged.GetString("BlendStyle", "").GetStd(), "Glow") << "kept until one is chosen";
    const QVScriptVar keys = merged.GetTableValue("Styles").GetTableValue(1).GetTableValue("Keys");
    const float times[] = {0.1f, 0.3f, 0.5f, 0.6f};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(keys.GetTableValue(i + 1).GetFloat("Time", -1.0f), times[i]) << "key " << i + 1;
    EXPECT_FLOAT_EQ(keys.GetTableValue(1).GetFloat("Alpha", -1.0f), 0.25f);
    EXPECT_TRUE(keys.GetTableValue(2).GetTableValue("Alpha").IsNil()) << "an unchanged key gets no default";

    // Each blend style's text, both ways.
    const char* names[] = {"Add", "Subtract", "Multiply", "Alpha"};
    for (int32_t style = 0; style < 4; ++style)
    {
        QVEditorParticleSystem system;
        system.Load(Eval((std::string("{ Name = 'B', BlendStyle = '") + names[style] + "' }").c_str()), QVEnum());
        EXPECT_EQ(system.mBlendStyle, style) << names[style];
        system.mBlendStyle = (style + 1) % 4;
        const std::string stored = std::string("{ Name = 'B', BlendStyle = '") + names[style] + "' }";
        EXPECT_EQ(system.Merge(Eval(stored.c_str()), script).GetString("BlendStyle", "").GetStd(), names[(style + 1) % 4]);
    }
}

// Keys are added and removed at checked places: a key added to one key gets time 0, to three keys
// the time of the second; a fifth key, a place outside the list and a removal outside it are
// refused and change nothing.
TEST_F(QVEditorParticlesMenuTest, KeysAreAddedAndRemovedOnlyInsideTheList)
{
    QVEditorParticleSystem system;
    system.Load(Eval("{ Name = 'K', Styles = { { Keys = { { Time = 0.4 } } } } }"), QVEnum());
    struct Step
    {
        bool mInsert;
        int32_t mPlace;
        bool mDone;
        size_t mCount;
        float mTimeAtPlace;
    };
    const Step steps[] = {
        {true, 1, true, 2, 0.0f},   // one key: time 0
        {true, 3, false, 2, -1.0f}, // past the end
        {true, -1, false, 2, -1.0f},
        {true, 2, true, 3, 0.4f},   // two keys: the first's time
        {true, 1, true, 4, 0.0f},   // three keys: the second's time (0)
        {true, 0, false, 4, -1.0f}, // a fifth
        {false, 4, false, 4, -1.0f},
        {false, -1, false, 4, -1.0f},
        {false, 0, true, 3, -1.0f},
    };
    for (const Step& step : steps)
    {
        const bool done = step.mInsert ? system.InsertKey(step.mPlace) : system.RemoveKey(step.mPlace);
        EXPECT_EQ(done, step.mDone) << (step.mInsert ? "insert at " : "remove at ") << step.mPlace;
        EXPECT_EQ(system.mKeys.size(), step.mCount);
        if (step.mInsert && done)
        {
            EXPECT_FLOAT_EQ(system.mKeys[static_cast<size_t>(step.mPlace)].mTime, step.mTimeAtPlace);
            EXPECT_FLOAT_EQ(system.mKeys[static_cast<size_t>(step.mPlace)].mColor[0], 1.0f);
            EXPECT_FLOAT_EQ(system.mKeys[static_cast<size_t>(step.mPlace)].mColor[1], 0.0f);
        }
    }
}

// The preview carries the edited system as "Test Instance" on the preview object, every frame.
TEST_F(QVEditorParticlesMenuTest, ThePreviewRunsTheSystemAsTestInstance)
{
    QVArray<QVMessage*> earlier;
    mGame.mRender.TakeInboxMessagesOfType(QV_MESSAGE_SET_PARTICLE_SYSTEM, earlier);
    for (QVMessage* message : earlier)
        QVMessage::Release(message);
    const auto& menu = Open("LampMotes");
    QVArray<QVMessage*> systems;
    mGame.mRender.TakeInboxMessagesOfType(QV_MESSAGE_SET_PARTICLE_SYSTEM, systems);
    ASSERT_EQ(systems.GetCount(), 2) << "one per frame";
    EXPECT_EQ(systems[1]->GetArgument<QVID>(0), menu.GetPreviewSceneID());
    EXPECT_EQ(systems[1]->GetArgument<QVEnum>(2), QVEnum("Test Instance"));
    EXPECT_EQ(systems[1]->GetArgument<QVEnum>(3), QVEnum("LampMotes"));
    EXPECT_FLOAT_EQ(systems[1]->GetArgument<float>(5), 1.0f);
    for (QVMessage* message : systems)
        QVMessage::Release(message);
}
