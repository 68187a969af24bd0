// Models, physics variants, PreloadModel, mirrors and entity types of the content manager, on
// the real model files, geometry and materials of the render side; their use from several
// threads on fake operations.

#include "content/QVContentTestSupport.h"

#include "content/manager/QVContentModelOps.h"
#include "content/palettes/QVPalette.h"

#include "common/QVLogCapture.h"
#include "common/QVScopedCurrentPath.h"
#include "entities/QVObjectCodec.h"
#include "render/content/QVRenderContentOps.h"
#include "render/geometry/QVGeometry.h"
#include "render/geometry/QVMeshBuilders.h"
#include "render/geometry/QVModelWriter.h"
#include "render/geometry/QVRenderObjectCodec.h"
#include "render/materials/QVRenderPassIndex.h"

#include <atomic>
#include <filesystem>
#include <thread>

namespace
{
// The render side's operations, counting the physics variants it makes.
class CountingOps : public QVRenderContentOps
{
public:
    // Counts the call before handing it on to the real operations, so a test can tell a cached
    // physics variant from a new one: the count grows only when the content manager asks for
    // another clone.
    QVSmartReference<QVRefObject> CloneTree(QVRefObject* inObject, QVEnum inKind, const QVVector& inScale) override
    {
        ++mCloneTreeCount;
        return QVRenderContentOps::CloneTree(inObject, inKind, inScale);
    }
    int mCloneTreeCount = 0;
};

class QVContentManagerModelsTest : public QVContentScriptTest
{
protected:
    // The base set-up runs first, because mpManager is used below. The working folder moves to the
    // temporary folder before a model is written or looked up, so relative paths such as
    // Data/Models end there and not in the folder the tests were started from.
    void SetUp() override
    {
        QVContentScriptTest::SetUp();
        mWorking = std::make_unique<QVScopedCurrentPath>(mFolder.GetPath());
        std::filesystem::create_directories(mFolder.GetPath() / "Data" / "Models");
        QVObjectCodec::Install(&QVRenderObjectCodec::Get());
        mpManager->SetObjectOps(&mOps);
        mpManager->SetModelOps(&mOps);
        WriteModel("box.qvm");
    }

    // Takes back the two process-wide changes of SetUp, the installed codec and the working
    // folder. This happens before mFolder is destroyed, so the process is no longer inside the
    // folder by then.
    void TearDown() override
    {
        QVObjectCodec::Install(nullptr);
        mWorking.reset();
    }

    // A 2 x 2 x 2 box standing on the origin, with a child "Lid", written in the models folder.
    void WriteModel(const char* inName)
    {
        QVSmartReference<QVGeometry> box = QVCreateBoxGeometry(2, 2, 2);
        // The built box is centred on the origin, with y from -1 to 1. Adding 1 moves it to 0 to
        // 2, which makes the expected bounds uneven in y: (-1, 0, -1) to (1, 2, 1).
        for (QVVertex& vertex : *box->GetVertices())
            vertex.mPosition.y += 1.0f;
        // The vertices were edited directly, so the bounds have to be computed again or the file
        // would carry those of the centred box.
        box->GetSharedData()->ComputeBounds();
        box->SetName("Body");
        QVSmartReference<QVMaterial> material(new QVMaterial());
        // The palette test below recolours the slot by this name.
        material->GetEntry(0).mName = QVEnum("Hull");
        box->SetMaterial(material.Get());
        // The lid is centred at y = 1 and spans 0.5 to 1.5 there, wholly inside the body, so it
        // does not change the bounds of the whole model.
        QVSmartReference<QVGeometry> lid = QVCreateBoxGeometry(1, 1, 1);
        lid->SetName("Lid");
        lid->SetTranslate(0, 1, 0);
        QVSmartReference<QVMaterial> lidMaterial(new QVMaterial());
        lid->SetMaterial(lidMaterial.Get());
        lid->SetParent(box.Get());
        const std::filesystem::path path = mFolder.GetPath() / "Data" / "Models" / inName;
        // A fatal assertion leaves only this helper. When SetUp makes the call, GoogleTest then
        // skips the test body; when a test makes it, the test goes on and fails at its later
        // checks.
        ASSERT_TRUE(QVWriteModelFile(path.string().c_str(), *box, QV_MODEL_FILE_VERSION));
    }

    // Gives null for an empty reference and for an object that is not a scene object. The pointer
    // is borrowed: the reference passed in has to stay alive while it is used.
    QVGeometry* Geometry(const QVSmartReference<QVRefObject>& inObject)
    {
        QVObject* object = dynamic_cast<QVObject*>(inObject.Get());
        return object ? object->AsGeometry() : nullptr;
    }

    QVTempFolder mFolder;
    std::unique_ptr<QVScopedCurrentPath> mWorking;
    CountingOps mOps;
};
} // namespace

TEST_F(QVContentManagerModelsTest, NamesAreCompletedAndClonesShareTheMastersData)
{
    // The ending is compared with its letter case. "box" and "box.qvm" become the same key, while
    // "box.QVM" gets a second ending and names a file that does not exist.
    EXPECT_EQ(QVContentManager::CompleteModelName("box").GetStd(), "box.qvm");
    EXPECT_EQ(QVContentManager::CompleteModelName("box.qvm").GetStd(), "box.qvm");
    EXPECT_EQ(QVContentManager::CompleteModelName("box.QVM").GetStd(), "box.QVM.qvm");

    QVSmartReference<QVRefObject> first = mpManager->GetModel("box");
    QVSmartReference<QVRefObject> second = mpManager->GetModel("box.qvm");
    ASSERT_TRUE(first && second);
    // Each call gives a separate object, but both point at one set of geometry data. The 24
    // vertices are four for each of the six faces.
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_EQ(Geometry(first)->GetSharedData(), Geometry(second)->GetSharedData());
    EXPECT_EQ(Geometry(first)->GetVertices()->GetCount(), 24);
    EXPECT_TRUE(mpManager->HasModel("box.qvm"));
    EXPECT_FALSE(mpManager->GetModel("box.QVM")) << "a capitalised extension is another name";
}

TEST_F(QVContentManagerModelsTest, FailedLoadsLeaveTheEntryEmptyAndDamagedFilesAreRefused)
{
    // The first request fails because the file is not there yet. The same name has to load once
    // the file is written, so a failure must not be remembered as the answer for that name.
    EXPECT_FALSE(mpManager->GetModel("late"));
    WriteModel("late.qvm");
    EXPECT_TRUE(mpManager->GetModel("late"));

    const std::filesystem::path damaged = mFolder.GetPath() / "Data" / "Models" / "broken.qvm";
    {
        std::filesystem::copy_file(mFolder.GetPath() / "Data" / "Models" / "box.qvm", damaged);
        // Half the size keeps the beginning of a real model file and cuts off the rest, so the
        // loader meets a file that starts correctly and then ends too soon.
        std::filesystem::resize_file(damaged, std::filesystem::file_size(damaged) / 2);
    }
    EXPECT_FALSE(mpManager->GetModel("broken"));
    EXPECT_TRUE(mReports.Contains("broken.qvm"));
    EXPECT_FALSE(mpManager->HasModel("broken.qvm"));
}

TEST_F(QVContentManagerModelsTest, PhysicsVariantsAreCachedByScale)
{
    // 1.005 is within 0.01 of the stored 1.0 and reuses that variant, so the count stays at 1.
    // 1.02 is 0.02 away and needs its own clone, which makes 2.
    ASSERT_TRUE(mpManager->GetPhysicsMeshModel("box", 1.0f));
    EXPECT_TRUE(mpManager->GetPhysicsMeshModel("box", 1.005f));
    EXPECT_EQ(mOps.mCloneTreeCount, 1);
    EXPECT_TRUE(mpManager->GetPhysicsMeshModel("box", 1.02f));
    EXPECT_EQ(mOps.mCloneTreeCount, 2);

    EXPECT_TRUE(mpManager->GetPhysicsConvexModel("box", 1.0f));
    // 1.0 and 1.015 are 0.015 apart, so both are made and the total goes from 2 to 4. 1.007 lies
    // 0.007 from the first and 0.008 from the second and adds nothing; the count shows that a
    // stored variant was used, not which one.
    EXPECT_TRUE(mpManager->GetPhysicsConvexModel("box", 1.015f));
    EXPECT_TRUE(mpManager->GetPhysicsConvexModel("box", 1.007f)) << "within 0.01 of both: the later one";
    EXPECT_EQ(mOps.mCloneTreeCount, 4);

    EXPECT_TRUE(mpManager->GetPhysicsRagdollModel("box"));
    // The name is completed before the variant is looked up, so both spellings share one ragdoll
    // and the total rises by one, to 5.
    EXPECT_TRUE(mpManager->GetPhysicsRagdollModel("box.qvm"));
    EXPECT_EQ(mOps.mCloneTreeCount, 5);

    EXPECT_FALSE(mpManager->GetPhysicsMeshModel("nothing", 1.0f));
    EXPECT_TRUE(mReports.Contains("Cannot find base model for physics loadingnothing"));
    EXPECT_FALSE(mpManager->GetPhysicsRagdollModel("nothing"));
    EXPECT_TRUE(mReports.Contains("Cannot find base model for ragdoll physics loadingnothing"));
}

TEST_F(QVContentManagerModelsTest, PreloadModelChangesTheSharedMaterialsOfTheMaster)
{
    QVLogCapture log;
    // This clone is taken before the options are applied. Seeing the change through it proves that
    // PreloadModel edits the shared material and not a copy used for later clones.
    QVSmartReference<QVRefObject> earlier = mpManager->GetModel("box");
    mpManager->PreloadModel("box", Eval("{ Glow = true, Unlit = true }"));
    QVMaterial* material = Geometry(earlier)->GetMaterial();
    EXPECT_TRUE(material->IsUnlit()) << "an earlier clone shares the changed material";
    EXPECT_TRUE(material->GetExplicitPasses().IsEmpty()) << "unlit wins over glow";
    EXPECT_EQ(log.Count("PreloadModel: box - Unlit:1 - Glow:1 - GlowAdd:0 - AnimatedCircle:0"), 1);

    // A fresh file is needed, because the shared material of "box" is already unlit from the step
    // above.
    WriteModel("glow.qvm");
    mpManager->PreloadModel("glow", Eval("{ GlowAdd = true, SubObject = 'Lid' }"));
    QVSmartReference<QVRefObject> glow = mpManager->GetModel("glow");
    EXPECT_TRUE(Geometry(glow)->GetMaterial()->GetExplicitPasses().IsEmpty()) << "only the sub-object";
    QVGeometry* lid = static_cast<QVObject*>(Geometry(glow))->GetChild(0)->AsGeometry();
    ASSERT_EQ(lid->GetMaterial()->GetExplicitPasses().GetCount(), 1);
    EXPECT_EQ(lid->GetMaterial()->GetPasses()[0], QV_PASS_GLOW_ADDITIVE);
    EXPECT_TRUE(lid->GetMaterial()->IsTransparent());

    WriteModel("back.qvm");
    mpManager->PreloadModel("back", Eval("{ BacksideColor = { 1, 0, 0 } }"));
    // A plain table is not accepted as a colour, so the backside colour stays at (0, 0, 0). The
    // temporary reference lives until the end of the statement, long enough for the borrowed
    // geometry pointer.
    EXPECT_EQ(Geometry(mpManager->GetModel("back"))->GetMaterial()->GetEntry(0).mBacksideColor, QVVector(0, 0, 0));
    // When the sub-object is not found, the options still apply to the model itself: the colour
    // arrives and the missing name is only reported.
    mpManager->PreloadModel("back", Eval("{ BacksideColor = QVVector(1, 0.5, 0), SubObject = 'Nowhere' }"));
    QVSmartReference<QVRefObject> back = mpManager->GetModel("back");
    EXPECT_EQ(Geometry(back)->GetMaterial()->GetEntry(0).mBacksideColor, QVVector(1, 0.5f, 0));
    EXPECT_FALSE(Geometry(back)->GetMaterial()->IsUnlit());
    EXPECT_TRUE(mReports.Contains("QVContentManager::PreloadModel() Cannot find subobject named: Nowhere"));
}

TEST_F(QVContentManagerModelsTest, MirrorsAreFoundUnderTheNameReturned)
{
    // The mirror's name keeps the spelling the caller used, with or without the ending, and
    // GetModel has to find the mirror by exactly that returned name in both cases.
    for (const char* name : {"box", "box.qvm"})
    {
        SCOPED_TRACE(name);
        const QVString mirror = mpManager->MakeModelMirror(name, "X");
        EXPECT_EQ(mirror.GetStd(), std::string("MirrorX:") + name);
        QVSmartReference<QVRefObject> mirrored = mpManager->GetModel(mirror);
        ASSERT_TRUE(mirrored);
        // The box is symmetric in x, so its bounds look the same after mirroring. The proof is in
        // vertex 1, whose x goes from 1 to -1.
        EXPECT_EQ(Geometry(mirrored)->GetSharedData()->GetBox().mMax.x, 1.0f);
        EXPECT_EQ((*Geometry(mirrored)->GetVertices())[1].mPosition.x, -1.0f);
    }
    // The original has to keep its own vertices: had the mirror been made on the shared data, x
    // would be -1 here too.
    EXPECT_EQ((*Geometry(mpManager->GetModel("box"))->GetVertices())[1].mPosition.x, 1.0f);

    // Axis names are case-sensitive. An unknown axis gives back the name passed in, so the caller
    // still holds the name of a model that loads, unmirrored.
    EXPECT_EQ(mpManager->MakeModelMirror("box", "x").GetStd(), "box");
    EXPECT_TRUE(mReports.Contains("MakeModelMirror() - Cannot recognize axis: x"));
    EXPECT_EQ((*Geometry(mpManager->GetModel("box"))->GetVertices())[1].mPosition.x, 1.0f);
}

TEST_F(QVContentManagerModelsTest, EntityTypesTakeTheirBoundsFromTheModel)
{
    // The scale multiplies the model's bounds: (-1, 0, -1) to (1, 2, 1) times 2 gives (-2, 0, -2)
    // to (2, 4, 2).
    mpManager->RegisterEntityType(Eval("{ ClassName = 'Crate', Path = 'box', Scale = 2, IsDoor = true, DoorSize = 3 }"));
    const QVAABB bounds = mpManager->GetEntityTypeBounds(QVEnum("Crate"));
    EXPECT_EQ(bounds.mMin, QVVector(-2, 0, -2));
    EXPECT_EQ(bounds.mMax, QVVector(2, 4, 2));
    EXPECT_TRUE(mpManager->IsDoorEntityType(QVEnum("Crate")));
    EXPECT_EQ(mpManager->GetEntityTypeDoorSize(QVEnum("Crate")), 3);

    // A type whose model cannot be loaded is registered all the same. Its bounds are empty, but
    // its other values, such as the generation, can be read.
    mpManager->RegisterEntityType(Eval("{ ClassName = 'Ghost', Path = 'missing', Generation = 'Rare' }"));
    EXPECT_TRUE(mpManager->GetEntityTypeBounds(QVEnum("Ghost")).IsEmpty());
    EXPECT_EQ(mpManager->GetEntityTypeGeneration(QVEnum("Ghost")).GetString(), "Rare");

    // A lookup of a name never registered answers a new record's values and registers nothing.
    EXPECT_FALSE(mpManager->HasEntityType(QVEnum("Never")));
    EXPECT_FALSE(mpManager->IsDoorEntityType(QVEnum("Never")));
    EXPECT_EQ(mpManager->GetEntityTypeDoorSize(QVEnum("Never")), 1);
    EXPECT_TRUE(mpManager->GetEntityTypeBounds(QVEnum("Never")).IsEmpty());
    EXPECT_TRUE(mpManager->GetEntityTypeTable(QVEnum("Never")).IsEmpty());
    EXPECT_TRUE(mpManager->GetEntityTypeGeneration(QVEnum("Never")).IsEmpty());
    EXPECT_FALSE(mpManager->HasEntityType(QVEnum("Never")));

    const QVScriptVar types = mpManager->GetObjectTypes(mScript);
    ASSERT_TRUE(types.IsTable());
    // The returned table counts from 1, as script arrays do, and ends with the first nil.
    EXPECT_EQ(types.GetTableValue(1).GetString("ClassName", "").GetStd(), "Crate");
    EXPECT_EQ(types.GetTableValue(2).GetString("ClassName", "").GetStd(), "Ghost");
    EXPECT_TRUE(types.GetTableValue(3).IsNil()) << "records without a class table are left out";

    mpManager->RemoveEntityType(QVEnum("Crate"));
    EXPECT_FALSE(mpManager->HasEntityType(QVEnum("Crate")));
}

TEST_F(QVContentManagerModelsTest, PalettesRecolourLoadedModelsThroughTheRenderOperations)
{
    // The palette's operations are a static pointer and mOps belongs to this fixture, so the
    // pointer has to be cleared before the fixture goes.
    QVPalette::SetMaterialOps(&mOps);
    QVSmartReference<QVRefObject> model = mpManager->GetModel("box");
    // The clone shares this material with the master held by the manager, so the pointer can still
    // be read after Apply has given the clone another material.
    QVMaterial* base = Geometry(model)->GetMaterial();
    mpManager->CreatePalette(Eval("{ Name = 'Red', { Name = 'Hull', Diffuse = QVVector(1, 0, 0) } }"));
    mpManager->GetPalette(QVEnum("Red"))->Apply(model.Get(), *mpManager);
    QVMaterial* variant = Geometry(model)->GetMaterial();
    ASSERT_NE(variant, base);
    EXPECT_FALSE(variant->IsBase());
    EXPECT_EQ(variant->GetEntry(0).mDiffuse, QVVector(1, 0, 0));
    EXPECT_EQ(base->GetEntry(0).mDiffuse, QVVector(0, 0, 0));
    QVPalette::SetMaterialOps(nullptr);
}

TEST_F(QVContentManagerModelsTest, TheDefaultEntityTypesFindTheirModels)
{
    // The environment variable QV_SOURCE_DIR must hold the root of the source tree; the shipped
    // models and scripts are read from there.
    const std::filesystem::path content = std::filesystem::path(std::getenv("QV_SOURCE_DIR")) / "content";
    // The models are copied into the temporary folder because the working folder points there.
    // Overwriting is allowed, since SetUp has already written a box.qvm.
    std::filesystem::copy(content / "Data" / "Models", mFolder.GetPath() / "Data" / "Models",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(mScript.RunFile((content / "Scripts" / "DataGameplay" / "QVEntityTypes.lua").string().c_str()));
    const QVScriptVar types = Eval("QVMakeEntityTypes()");
    ASSERT_TRUE(types.IsTable());
    int count = 0;
    // Script arrays count from 1 and the loop ends at the first index that holds no table.
    for (int32_t i = 1; types.GetTableValue(i).IsTable(); ++i, ++count)
    {
        const QVScriptVar type = types.GetTableValue(i);
        mpManager->RegisterEntityType(type);
        const QVEnum name = type.GetEnum("ClassName", QVEnum());
        SCOPED_TRACE(name.GetString().GetStd());
        EXPECT_FALSE(mpManager->GetEntityTypeBounds(name).IsEmpty());
    }
    // Without a lower limit the test would also pass when the script returns an empty table and
    // the loop never runs.
    EXPECT_GE(count, 5);
    EXPECT_TRUE(mpManager->IsDoorEntityType(QVEnum("QVAirlockDoor")));
    EXPECT_TRUE(mReports.GetReports().empty());

    // The model settings name models that load, and the lamp's globe exists.
    ASSERT_TRUE(mScript.RunFile((content / "Scripts" / "DataGameplay" / "QVModels.lua").string().c_str()));
    const QVScriptVar settings = Eval("QVMakeModelSettings()");
    for (int32_t i = 1; settings.GetTableValue(i).IsTable(); ++i)
    {
        const QVScriptVar setting = settings.GetTableValue(i);
        mpManager->PreloadModel(setting.GetString("Model", ""), setting.GetTableValue("Options"));
    }
    EXPECT_TRUE(mReports.GetReports().empty());
    // Fetched after the settings were applied, so the clone shows the changed materials: the
    // globe, child 0, is unlit while the lamp itself is not.
    QVSmartReference<QVRefObject> lamp = mpManager->GetModel("Lamp");
    ASSERT_TRUE(lamp);
    EXPECT_FALSE(Geometry(lamp)->GetMaterial()->IsUnlit());
    EXPECT_TRUE(static_cast<QVObject*>(Geometry(lamp))->GetChild(0)->GetMaterial()->IsUnlit());
}

namespace
{
// Model operations that make plain objects: a model of any name loads, every variant is new.
class QVFakeModelOps : public QVContentModelOps
{
public:
    QVSmartReference<QVRefObject> LoadModelFile(const QVString&) override
    {
        ++mLoadCount;
        return new QVFakeContentObject(1);
    }
    QVSmartReference<QVRefObject> CloneTree(QVRefObject*, QVEnum, const QVVector&) override
    {
        ++mCloneTreeCount;
        return new QVFakeContentObject(2);
    }
    void MirrorTree(QVRefObject*, int32_t) override {}
    // A fixed box that gives (-2, 0, -2) to (2, 4, 2) at scale 2, the bounds the generation thread
    // expects below.
    QVAABB GetBoundingBox(QVRefObject*) override { return QVAABB(QVVector(-1, 0, -1), QVVector(1, 2, 1)); }
    QVRefObject* FindNamed(QVRefObject* inObject, QVEnum) override { return inObject; }
    void ApplyMaterialOptions(QVRefObject*, const QVModelMaterialOptions&) override { ++mApplyCount; }
    // The counters are atomic because the render thread and the gameplay thread both call these
    // operations.
    std::atomic<int> mLoadCount{0};
    std::atomic<int> mCloneTreeCount{0};
    std::atomic<int> mApplyCount{0};
};

class QVContentModelThreads : public QVContentScriptTest
{
protected:
    void SetUp() override
    {
        QVContentScriptTest::SetUp();
        mpManager->SetObjectOps(&mObjectOps);
        mpManager->SetModelOps(&mModelOps);
    }
    QVFakeObjectOps mObjectOps;
    QVFakeModelOps mModelOps;
};
} // namespace

// The render thread clones models and their physics variants and the generation thread reads
// entity types while the gameplay thread drops, preloads and registers (run under
// ThreadSanitizer). Registering takes the entity-type lock and then the model lock, a missing
// variant the physics-model lock and then the model lock; each variant is made exactly once.
TEST_F(QVContentModelThreads, ModelsAndEntityTypesServeSeveralThreads)
{
    constexpr int QV_ROUNDS = 500;
    const QVScriptVar crate = Eval("{ ClassName = 'Crate', Path = 'crate', Scale = 2 }");
    // Registered before the threads start, since the generation thread expects the bounds in its
    // first round. Taking them loads the model, the first of the 51 loads.
    mpManager->RegisterEntityType(crate);
    std::thread render([&] {
        for (int i = 0; i < QV_ROUNDS; ++i)
        {
            EXPECT_TRUE(mpManager->GetModel("crate"));
            // 1 + i % 3 gives the scales 1, 2 and 3, far more than 0.01 apart, so each kind of
            // variant is made three times however often it is asked for.
            EXPECT_TRUE(mpManager->GetPhysicsMeshModel("crate", static_cast<float>(1 + i % 3)));
            EXPECT_TRUE(mpManager->GetPhysicsConvexModel("crate", static_cast<float>(1 + i % 3)));
            EXPECT_TRUE(mpManager->GetPhysicsRagdollModel("crate"));
        }
    });
    std::thread generation([&] {
        for (int i = 0; i < QV_ROUNDS; ++i)
        {
            const QVAABB bounds = mpManager->GetEntityTypeBounds(QVEnum("Crate"));
            EXPECT_EQ(bounds.mMin, QVVector(-2, 0, -2));
            EXPECT_EQ(bounds.mMax, QVVector(2, 4, 2));
            EXPECT_TRUE(mpManager->HasEntityType(QVEnum("Crate")));
            EXPECT_FALSE(mpManager->IsDoorEntityType(QVEnum("Crate")));
        }
    });
    const QVScriptVar glow = Eval("{ Glow = true }");
    for (int i = 0; i < 50; ++i)
    {
        // After the drop, whichever thread needs the model first loads it and the others find it
        // stored. The registration and the preload of the same round therefore cause one load
        // between them at most.
        mpManager->DropModel("crate");
        // The same definition is registered again, so readers see equal bounds before, during and
        // after the replacement.
        mpManager->RegisterEntityType(crate);
        mpManager->PreloadModel("crate", glow);
        // The object is handed over ready-made, so this adds nothing to the load count.
        mpManager->StoreModel("Other.qvm", new QVFakeContentObject(3));
        EXPECT_TRUE(mpManager->HasModel("Other.qvm"));
    }
    // Both threads must have ended before the totals are compared.
    render.join();
    generation.join();
    // Physics variants outlive DropModel: 3 + 3 + 1 = 7, although the model itself is dropped 50
    // times.
    EXPECT_EQ(mModelOps.mCloneTreeCount, 7) << "three mesh and three convex scales, one ragdoll";
    EXPECT_EQ(mModelOps.mLoadCount, 51) << "loaded once at first and once after every drop";
    EXPECT_EQ(mModelOps.mApplyCount, 50);
}
