// Every member of the script class QVEntity called from a Lua snippet on entities of a recording
// scene, each with one visible effect: its answer, the entity's state, or the render message it
// posts.
#include "entities/QVEntityTestFakes.h"
#include "game/QVGameplayContext.h"
#include "game/services/QVGameSubsystems.h"
#include "runtime/context/QVContextBlock.h"
#include "scriptapi/core/QVScriptAPI.h"
#include "scriptapi/QVScriptAPITestState.h"

#include <cfloat>
#include <functional>
#include <string>

namespace
{
// The recording host, with physics effects made as plain nodes named after the call.
class EffectsHost : public RecordingHost
{
public:
    // The two strings go different ways: inName becomes the node's name, which GetSubObject can
    // find later, while inEffect is only noted in effectName. A second call overwrites both noted
    // values, so they describe the latest effect.
    QVSmartReference<QVObject> CreatePhysicsEffect(QVEnum inName, QVEnum inEffect, const QVVector& inPosition,
                                                   QVEntity* inSource) override
    {
        // The host keeps no reference of its own to the node. It lives on only if whoever receives
        // the returned reference holds it or hangs it somewhere.
        QVSmartReference<QVObject> effect(new QVObject());
        effect->SetName(inName.GetString());
        effect->SetTranslate(inPosition.x, inPosition.y, inPosition.z);
        effectName = inEffect.GetString().GetStd();
        effectSource = inSource;
        return effect;
    }
    std::string effectName;
    // Not an owner: the pointer is only compared with an entity that the fixture keeps alive.
    QVEntity* effectSource = nullptr;
};

// A scene whose script table scripts can compare with.
class ScriptedScene : public FakeScene
{
public:
    // GetScene in a script answers this table, so the table must be set before a script compares
    // it with __scene.
    QVScriptVar GetScriptObject() const override { return table; }
    QVScriptVar table;
};

// World (the scene's reference) holds A at the origin and B at (3, 4, 0); A's child C is named
// "Child". All are in the scene and in high process.
class QVEntityScriptAPIMembersTest : public QVScriptAPITestState
{
protected:
    // The order matters. The script state opens first, because the later steps run Lua or read its
    // globals. The Lua instances come next, because Make looks them up by name, and the tree is
    // linked before the world enters the scene.
    void SetUp() override
    {
        OpenWith(&QVRegisterGameplayScriptAPI);
        mHost.script = &mScript;
        mScene.host = &mHost;
        // An instance made by Probe:New holds only its Name; other keys are looked up in Probe
        // through __index. The globals __w, __a, __b and __c are the script instances, and the
        // bound entities are reached through their Engine field once Make has run.
        Run("Probe = {}\n"
            "function Probe:New(name) local o = {Name = name} setmetatable(o, {__index = self}) return o end\n"
            "__scene = {} __w = Probe:New('World') __a = Probe:New('A') __b = Probe:New('B')\n"
            "__c = Probe:New('Child')");
        mScene.table = mScript.GetGlobal("__scene");
        mWorld = Make<QVWorldspaceEntity>("__w");
        mA = Make<QVEntity>("__a");
        mB = Make<QVEntity>("__b");
        mC = Make<QVEntity>("__c");
        // Only the world is handed to AddEntity below, so A, B and C have to hang under it by then
        // to enter the scene with it.
        mA->SetParent(mWorld);
        mB->SetParent(mWorld);
        mC->SetParent(mA);
        // The offset (3, 4, 0) makes a 3-4-5 triangle: the distance from A is sqrt(9 + 16) = 5,
        // which the distance cases expect.
        mB->SetTranslate(3.0, 4.0, 0.0);
        mScene.reference = mWorld;
        mScene.AddEntity(*mWorld);
        // SetTranslate changes only the local transform. Without this update B's scene position
        // would not yet be (3, 4, 0).
        mWorld->UpdateTransformsAndBounds();
        // Drops whatever the setup posted, so a test that counts messages without clearing first
        // starts from none.
        mHost.Clear();
        // Lua numbers are doubles, which hold each 32-bit ID exactly, so a script can compare with
        // == and no tolerance.
        mScript.GetGlobal("_G").SetTableValue("__aID", static_cast<double>(mA->GetID().GetValue()));
    }
    // Lets go of the entities while the script state, the host and the scene still exist, since
    // the last release of an entity also clears its script's Engine.
    void TearDown() override
    {
        mEntities.clear();
    }

    // Makes an entity bound to the script instance in the named global, which must exist already.
    // The returned pointer is borrowed: mEntities holds the reference, so the pointer stays good
    // until TearDown.
    template <typename T>
    T* Make(const char* inGlobal)
    {
        T* entity = new T();
        entity->SetHost(mHost);
        // The list takes its reference before the entity is bound to a script, so the entity has
        // an owner from then on.
        mEntities.emplace_back(entity);
        entity->SetScript(mScript.GetGlobal(inGlobal));
        // Comes last because it works from the script instance set just above. Afterwards the
        // instance's Engine field leads to the entity, which the test snippets rely on.
        entity->InitFromScript();
        return entity;
    }

    // Declared before the scene and the entities: members are destroyed in reverse order, so the
    // host outlives both.
    EffectsHost mHost;
    ScriptedScene mScene;
    std::vector<QVSmartReference<QVEntity>> mEntities;
    // These four pointers are borrowed from mEntities and own nothing.
    QVWorldspaceEntity* mWorld = nullptr;
    QVEntity* mA = nullptr;
    QVEntity* mB = nullptr;
    QVEntity* mC = nullptr;
};

// One row of the member table. The code and the check run in one Lua chunk, so the check sees the
// locals A, B and C too. r is a global and keeps its value between rows, so a row that leaves it
// unset must not test it.
struct MemberCase
{
    // Statements run with A, B and C bound to the entities' Engine objects; they leave their
    // answer in r.
    const char* code;
    // A Lua expression over r (and the globals) that must be true afterwards.
    const char* check;
    // The render message the call posts (the empty text: it posts nothing), or null.
    const char* message;
};

// The rows share one scene and run from top to bottom, so a row sees what earlier ones changed.
// SetPlanetPosition therefore puts B back at (3, 4, 0), the yaw rows first set 0.5 before adding
// 0.25 to reach 0.75, and MarkForDestruction stands last.
TEST_F(QVEntityScriptAPIMembersTest, EveryMemberAnswersOrActs)
{
    // B is the only actor and the only vehicle, so it must be the closest of each to A.
    // GetLocalActors fills its table with script instances (__b), while GetClosestActor answers
    // the bound entity (B).
    mScene.actors = {mB};
    mScene.vehicles.Add(mB);
    // AddRotation turns A's local transform a quarter turn, yet GetLocalVectorTo(B) further down
    // still gives (3, 4): the world transform waits for an update, and none runs in between.
    // PredictLocalVectorTo with the offset (1, 0, 0) gives x = 3 + 1 = 4, as B is at rest and the
    // 2 adds nothing. With no planet around, GetPlanetDistance answers a value near the largest
    // float instead of nil.
    const MemberCase cases[] = {
        {"r = A:ToWatch({})", "r.Name == 'A' and r.Type == 'Entity' and r.Parent == 'World'", nullptr},
        {"r = A:GetID()", "r == __aID", nullptr},
        {"r = A:GetClass()", "r == __a", nullptr},
        {"r = A:GetScene()", "r == __scene", nullptr},
        {"r = {} A:GetLocalActors(r)", "r[1] == __b and r[2] == nil", nullptr},
        {"r = A:GetClosestActor()", "r == B", nullptr},
        {"r = A:GetClosestVehicle()", "r == B", nullptr},
        {"r = B:GetBoundsRadius()", "r == B:ToWatch({}).WorldspaceBoundRadius", nullptr},
        {"r = B:GetBoundsPosition()", "r.x == B:ToWatch({}).WorldspaceBoundCenter.x", nullptr},
        {"r = B:GetPlanetPosition()", "r.x == 3 and r.y == 4", nullptr},
        {"B:SetPlanetPosition(QVPreciseVector(5, 0, 1)) r = B:GetScenePosition()\n"
         "B:SetPlanetPosition(QVPreciseVector(3, 4, 0))",
         "r.x == 5 and r.z == 1", nullptr},
        {"r = B:GetScenePosition()", "r.x == 3 and r.y == 4", nullptr},
        {"r = B:GetSceneOrientation():Transform(QVVector(0, 0, 0))", "r.x == 3", nullptr},
        {"A:AddRotation(QVVector(1.5707963, 0, 0)) r = A:EditorGetRotation()", "math.abs(r.x - 1.5707963) < 1e-5",
         nullptr},
        {"r = A:GetLocalVectorToCenter(B)",
         "r:Minus(A:GetLocalVectorToWorldPos(B:GetBoundsPosition())):Length() < 1e-4", nullptr},
        {"r = A:GetLocalVectorTo(B)", "r.x == 3 and r.y == 4", nullptr},
        {"r = A:GetLocalVectorTo(B, QVVector(0, 0, 2))", "r.z == 2", nullptr},
        {"r = B:GetLocalVectorToWorldPos(QVVector(3, 5, 0))", "math.abs(r.y - 1) < 1e-6", nullptr},
        {"r = B:GetWorldPosForLocalVector(QVVector(0, 1, 0))", "r.x == 3 and r.y == 5", nullptr},
        {"r = B:GetWorldDirForLocalVector(QVVector(0, 1, 0))", "r.x == 0 and r.y == 1", nullptr},
        {"r = A:PredictLocalVectorTo(B, 2)", "r.x == 3 and r.y == 4", nullptr},
        {"r = A:PredictLocalVectorTo(B, QVVector(1, 0, 0), 2)", "r.x == 4", nullptr},
        {"r = A:GetLocalDistanceTo(B)", "math.abs(r - 5) < 1e-5", nullptr},
        {"r = A:GetWorldDistanceTo(B)", "math.abs(r - 5) < 1e-5", nullptr},
        {"r = A:GetWorldBoundsDifference(B)", "r >= 0", nullptr},
        {"r = A:GetTargetLocalVelocity(B)", "r:IsZero()", nullptr},
        {"r = A:GetTransformTo(B):Transform(QVVector(0, 0, 0))", "r.x == 3 and r.y == 4", nullptr},
        {"r = A:GetCurrentPlanet()", "r == nil", nullptr},
        {"r = A:GetParentWorldspace()", "r == __w", nullptr},
        {"r = A:GetWorldGravity()", "r:IsZero()", nullptr},
        {"r = A:AddEntityChild({Name = 'Made'})", "r:GetClass().Name == 'Made' and #A:GetChildEntities() == 2",
         nullptr},
        {"r = A:AddEntitySibling({Name = 'Beside'})", "r:GetClass().Name == 'Beside'", nullptr},
        {"A:AttachParticles('Exhaust', 'Smoke', 0.5, QVVector(), QVVector(0, 1, 0))", "true",
         "QV_MESSAGE_SET_PARTICLE_SYSTEM"},
        {"A:PlayPhysicsEffect('Spark', 'Sparks', 1, QVVector(0, 0, 1), QVVector(), B)", "true", nullptr},
        {"A:SetLight('Bulb', 'POINT', QVVector(1, 1, 1), 5, 10)", "true", "QV_MSG_SET_LIGHT"},
        {"A:SetLightCrossWorldspace('Bulb')", "true", "QV_MSG_SET_LIGHT_CROSSWORLDSPACE"},
        {"A:SetPartAlpha('Hull', 0.5)", "true", "QV_MSG_SET_PART_ALPHA"},
        {"A:SetAlpha(0.5)", "true", "QV_MSG_SET_ALPHA"},
        {"r = A:GetLocalObjectOrientation(QVEnum('Hull'))", "r ~= nil", nullptr},
        {"r = A:GetYawPitchRollToLevel()", "r:IsZero()", nullptr},
        {"A:SetPhysicsType(QVEnum('QV_PHYSICS_PASSIVE'))", "true", nullptr},
        {"r = A:IsPhysicsDisabled()", "r == true", nullptr},
        {"r = A:IsPhysicsPassive()", "r == false", nullptr},
        {"r = A:IsPhysicsDriven()", "r == false", nullptr},
        {"A:EditorSetRotation(QVVector(0.25, 0, 0)) r = A:EditorGetRotation()", "math.abs(r.x - 0.25) < 1e-6",
         nullptr},
        {"A:EditorSetPosition(QVVector(1, 2, 3)) r = A:EditorGetPosition()", "r == QVVector(1, 2, 3)", nullptr},
        {"r = A:CreateTile({})", "r == nil", nullptr},
        {"r = A:IsHighProcess()", "r == true", nullptr},
        {"r = C:GetVehicleOwner()", "r == nil", nullptr},
        {"r = C:GetCharacterOwner()", "r == nil", nullptr},
        {"A:SetPartTranslate('Hull', QVVector(0, 1, 0))", "true", "QVMSG_SET_OBJECT_TRANSLATE"},
        {"A:SetPartRotate('Hull', QVVector(0, 1, 0))", "true", "QVMSG_SET_OBJECT_ROTATE"},
        {"r = A:GetChildEntity('Child')", "r == __c", nullptr},
        {"r = A:GetChildEntities()", "r[1] == __c", nullptr},
        {"r = A:GetChildModule('Gun')", "r == nil", nullptr},
        {"r = A:GetPlanetDistance()", "r > 3.4e38", nullptr},
        {"t = A:GetTransformTo(B) A:SetLocalTransform(t) r = A:GetLocalTransform()",
         "r:Transform(QVVector(1, 2, 3)) == t:Transform(QVVector(1, 2, 3)) and not r:Transform(QVVector()):IsZero()",
         nullptr},
        {"A:SetYawPitchRoll(0.5, 0, 0) r = A:EditorGetRotation()", "math.abs(r.x - 0.5) < 1e-6", nullptr},
        {"A:SetYawPitchRoll(QVVector(0, 0.25, 0)) r = A:EditorGetRotation()", "math.abs(r.y - 0.25) < 1e-6", nullptr},
        {"A:SetYawPitchRoll(0.5, 0, 0) A:AddYawPitchRoll(QVVector(0.25, 0, 0)) r = A:EditorGetRotation()",
         "math.abs(r.x - 0.75) < 1e-5", nullptr},
        {"A:SetYawPitchRoll(0.5, 0, 0) A:AddYawPitchRoll(0.25, 0, 0) r = A:EditorGetRotation()",
         "math.abs(r.x - 0.75) < 1e-5", nullptr},
        {"A:SetYawPitchRoll(0.5, 0, 0) A:PrependYawPitchRoll(0.25, 0, 0) r = A:EditorGetRotation()",
         "math.abs(r.x - 0.75) < 1e-5", nullptr},
        {"A:SetTranslate(QVVector(0, 0, 4)) r = A:EditorGetPosition()", "r.z == 4", nullptr},
        {"r = A:GetCurrentInteriorVehicle()", "r == nil", nullptr},
        {"r = A:GetCurrentInteriorOwner()", "r == nil", nullptr},
        {"r = A:GetCurrentInterior()", "r == nil", nullptr},
        {"r = A:GetCurrentRoom()", "r == nil", nullptr},
        {"r = A:GetRoomAtLocalOffset(QVVector(1, 0, 0))", "r == nil", nullptr},
        {"r = C:FindParentActor()", "r == nil", nullptr},
        {"A:SetEyeClass('Blue', 2)", "true", "QV_MSG_EYE_CLASS"},
        {"A:SetEyeLookAtAndDilation(QVVector(0, 1, 0), 0.5)", "true", "QV_MSG_EYE_LOOKAT_DILATION"},
        {"r = A:GetSubObject('Child')", "r ~= nil", nullptr},
        {"r = A:GetSubObject('Nothing')", "r == nil", nullptr},
        {"A:AddDebugSphere(QVEnum('Glow'), QVVector(), 1, QVVector(1, 1, 1), 1)", "true",
         "MESSAGE_UPDATE_DEBUGGEOMETRY"},
        {"A:AddDebugLine(QVEnum('Ray'), QVVector(), QVVector(0, 1, 0), 2, 0.1, QVVector(1, 1, 1), 1)", "true",
         "MESSAGE_UPDATE_DEBUGGEOMETRY"},
        {"A:ApplyPalette(QVEnum('Rust'))", "true", ""},
        {"A:ApplyPalette({Name = 'Rust'})", "true", ""},
        {"r = A:GetInterior()", "r == nil", nullptr},
        {"r = A:GetInteriorMap()", "r == nil", nullptr},
        {"r = A:GetInteriorRootTransform()", "r:Transform(QVVector(1, 0, 0)) == QVVector(1, 0, 0)", nullptr},
        {"r = A:GetIsInSpace()", "r == false", nullptr},
        {"A:StartFire(QVVector(0, 0, 1))", "true", nullptr},
        {"A:StopFire()", "true", nullptr},
        {"r = A:GetOnFire()", "r == true", nullptr},
        {"r = A:GetOnFireAmount()", "r == 0.5", nullptr},
        {"r = A:GetFireSurrounding(B)", "r == 0.25", nullptr},
        {"A:ExtinguishFire(QVVector(), true, 3)", "true", nullptr},
        {"r = A:GetRoomAirPressure()", "r == 0", nullptr},
        {"r = A:GetAirDecompressionForce(B)", "r:IsZero()", nullptr},
        {"A:SetScheduleType('QV_SCHEDULE_ACTORS')", "true", nullptr},
        {"r = A:GetPersistenceProfile() A:SetPersistenceProfile('PersistenceProp')",
         "r == '' and A:GetPersistenceProfile() == 'PersistenceProp'", nullptr},
        {"A:MarkForDestruction()", "true", nullptr},
    };
    // Keyed by A's ID, this is what GetOnFire and GetOnFireAmount answer from. 0.5 is exact as a
    // float and as a double, so the row can compare with ==.
    mScene.fireAmounts[mA->GetID().GetValue()] = 0.5f;
    for (const MemberCase& c : cases)
    {
        SCOPED_TRACE(c.code);
        // Each row counts only its own messages. effectName and effectSource are not touched by
        // the inherited Clear, so they last until the checks after the loop.
        mHost.Clear();
        // For the row "r = A:GetClosestActor()" the chunk ends in "__ok = (r == B) == true". The
        // outer comparison turns nil or another non-boolean answer into false.
        const std::string code = std::string("local A, B, C = __a.Engine, __b.Engine, __c.Engine\n") + c.code +
                                 "\n__ok = (" + c.check + ") == true";
        Run(code.c_str());
        EXPECT_TRUE(mScript.GetGlobal("__ok").AsBool(false)) << c.check;
        // Three outcomes: a name must have been posted exactly once, the empty text demands that
        // nothing was posted, and null leaves the messages unchecked.
        if (c.message && *c.message)
        {
            EXPECT_EQ(mHost.Count(QVEnum(c.message)), 1) << c.message;
        }
        else if (c.message)
        {
            EXPECT_EQ(mHost.messages.size(), 0u) << "an entity without a 3D object has no palette to change";
        }
    }
    EXPECT_EQ(mHost.effectName, "Sparks");
    // The host kept no reference to the node, so finding it by name shows that A took it as a
    // child.
    EXPECT_NE(mA->GetSubObject("Spark"), nullptr) << "the effect hangs under the entity";
    EXPECT_EQ(mHost.effectSource, mB);
    // The whole list is compared, so an extra, missing or reordered call fails as well. StartFire
    // was given a position and is recorded with "at"; a nil position is recorded as "anywhere".
    const std::vector<std::string> records = mScene.recordCalls;
    const std::string id = std::to_string(mA->GetID().GetValue());
    EXPECT_EQ(records, (std::vector<std::string>{"StartFire " + id + " at", "StopFire " + id,
                                                 "Extinguish " + id + " instant 3"}));
    // QV_SCHEDULE_ACTORS has the value 1.
    EXPECT_EQ(mA->GetScheduleType(), 1);
    EXPECT_TRUE(mA->IsMarkedForDestruction());
    // GetLocalObjectOrientation('Hull') reports the missing 3D but still answers a value, which is
    // why its row expects r to be other than nil.
    EXPECT_TRUE(mReports.Contains("A has no 3D and so it can not search for Hull"));
    // A chunk that raises an error stops before it assigns __ok, which then still holds the
    // previous row's result, so the errors are checked separately here.
    EXPECT_TRUE(ScriptErrors().empty());
}

// Edge cases of the members: names as strings or bound names, nil where a missing value is
// allowed, nil targets reported, an actor alone in its scene.
TEST_F(QVEntityScriptAPIMembersTest, NamesNilsAndMissingTargets)
{
    // A is now the only actor. It does not count as its own closest actor, so the answer is nil.
    mScene.actors = {mA};
    // Runs as one chunk, so every call here must get by without raising an error: an error would
    // skip the rest. Answers go into globals because the locals end with the chunk.
    Run("local A, B = __a.Engine, __b.Engine\n"
        "__onlyActor = A:GetClosestActor() == nil\n"
        "A:AddDebugSphere('Glow', QVVector(), 1, QVVector(1, 1, 1), 0.5)\n"
        "A:AddDebugSphere(QVEnum('Glow'), QVVector(0, 0, 1), 1, QVVector(1, 1, 1), 0.5)\n"
        "A:SetPhysicsType('QV_PHYSICS_NONSENSE')\n"
        "A:AddDebugLine('Ray', QVVector(), QVVector(0, 1, 0), 2, 0.1, QVVector(1, 1, 1), 1)\n"
        "__orientation = A:GetLocalObjectOrientation('Hull')\n"
        "A:StartFire(nil)\n"
        "A:SetLightCrossWorldspace(nil)\n"
        "__noTarget = A:GetWorldDistanceTo(nil)\n"
        "__noVelocity = A:GetTargetLocalVelocity(nil)\n"
        "__noOffset = A:GetLocalVectorTo(nil, QVVector(1, 0, 0))\n"
        "__twoIDs = A:GetID() ~= B:GetID()");
    // Three calls succeed but leave two shapes: the second Glow updates the first, and Ray is the
    // other.
    EXPECT_EQ(mA->GetDebugGeometryCount(), 2) << "a name as a string and as a QVEnum is one name";
    EXPECT_TRUE(mA->FindDebugGeometryID(QVEnum("Ray")).IsValid());
    EXPECT_TRUE(mReports.Contains("A has no 3D and so it can not search for Hull"));
    // An unknown name is a valid string argument, so it is reported and the script goes on. A
    // number in its place matches no form and raises an error, as the next test shows.
    EXPECT_TRUE(mReports.Contains("Physics type (QV_PHYSICS_NONSENSE) unrecognized for actor: A"));
    EXPECT_EQ(mScene.recordCalls, (std::vector<std::string>{"StartFire " + std::to_string(mA->GetID().GetValue()) +
                                                            " anywhere"}));
    // A nil light name is accepted and posts nothing.
    EXPECT_EQ(mHost.Count(QV_MSG_SET_LIGHT_CROSSWORLDSPACE), 0);
    // The fallback -1 differs from the expected 0, so a missing answer cannot pass.
    EXPECT_EQ(Eval("__noTarget").AsDouble(-1.0), 0.0);
    // Without a target the offset (1, 0, 0) is dropped too: the answer is the zero vector, not the
    // offset.
    EXPECT_TRUE(Eval("__noVelocity:IsZero() and __noOffset:IsZero() and __twoIDs").AsBool(false));
    EXPECT_TRUE(Eval("__onlyActor").AsBool(false)) << "the only actor of its scene has no closest actor";
    EXPECT_TRUE(mReports.Contains("No Target"));
    EXPECT_TRUE(ScriptErrors().empty());
}

// A call whose arguments match no form of the member raises a script error that names it; the
// entity is left as it was.
TEST_F(QVEntityScriptAPIMembersTest, AWrongArgumentTypeRaisesAnErrorNamingTheMember)
{
    // The types are wrong in the argument list, not the values: AddRotation takes one vector and
    // not three numbers, and SetTranslate refuses a QVPreciseVector where it takes a QVVector.
    const struct
    {
        const char* call;
        const char* name;
    } cases[] = {
        {"A:SetAlpha('half')", "SetAlpha"},
        {"A:SetPhysicsType(5)", "SetPhysicsType"},
        {"A:AddRotation(1, 2, 3)", "AddRotation"},
        {"A:GetLocalVectorTo(5)", "GetLocalVectorTo"},
        {"A:GetChildEntity(7)", "GetChildEntity"},
        {"A:SetYawPitchRoll('a', 'b', 'c')", "SetYawPitchRoll"},
        {"A:SetEyeClass(3, 2)", "SetEyeClass"},
        {"A:SetTranslate(QVPreciseVector(1, 2, 3))", "SetTranslate"},
        {"A:AddDebugLine(5, QVVector(), QVVector(), 1, 1, QVVector(), 1)", "AddDebugLine"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.call);
        // Each call gets a chunk of its own, because the error ends the chunk it happens in.
        const std::string error =
            RunFailing((std::string("local A = __a.Engine\n") + c.call).c_str());
        EXPECT_NE(error.find(c.name), std::string::npos) << error;
    }
    // Looks at two of the refused calls, SetPhysicsType(5) and AddDebugLine(5, ...): neither left
    // a trace on A.
    EXPECT_EQ(mA->GetPhysicsType(), QV_PHYSICS_DISABLED);
    EXPECT_EQ(mA->GetDebugGeometryCount(), 0);
}
} // namespace

// MoveToWorldspace takes an entity into another worldspace of its scene at a position in that
// worldspace's frame, and it stays there through its transform update; nil, an entity that is no
// worldspace, a worldspace of another scene and a worldspace as the one to move are refused with
// a report each, and leave the entity where it was.
TEST_F(QVEntityScriptAPIMembersTest, MoveToWorldspacePlacesTheEntityInTheNewFrame)
{
    Run("__far = Probe:New('Far') __lone = Probe:New('Lone')");
    QVWorldspaceEntity* far = Make<QVWorldspaceEntity>("__far");
    // Far stands at x = 100, so a position taken in the wrong frame would be 100 off. (1, 2, 0) in
    // Far's frame is (101, 2, 0) in the scene.
    far->SetTranslate(100.0, 0.0, 0.0);
    mScene.AddEntity(*far);
    far->UpdateTransformsAndBounds();
    // Lone is never added to the scene, which is what makes it a refused target below. The
    // returned pointer can be dropped because mEntities holds the entity.
    Make<QVWorldspaceEntity>("__lone");
    // The move takes bound entities (Engine), while GetParentWorldspace answers the script
    // instance, hence the comparison with __far itself.
    Run("local B = __b.Engine\n"
        "__moved = B:MoveToWorldspace(__far.Engine, QVPreciseVector(1, 2, 0))\n"
        "__parent = B:GetParentWorldspace() == __far");
    EXPECT_TRUE(mScript.GetGlobal("__moved").AsBool(false));
    EXPECT_TRUE(mScript.GetGlobal("__parent").AsBool(false));
    EXPECT_EQ(mB->GetParent(), far);
    // B's parent is now Far, so its local translation is its position in Far's frame.
    EXPECT_NEAR(mB->GetLocalTransform().mTranslation.x, 1.0, 1e-9) << "at the position in the far worldspace's frame";
    EXPECT_NEAR(mB->GetLocalTransform().mTranslation.y, 2.0, 1e-9);
    EXPECT_TRUE(mReports.GetTexts().empty());

    // In order: no target, a plain entity as target, a worldspace outside the scene, and a
    // worldspace as the one to move.
    const char* refused[] = {"return __b.Engine:MoveToWorldspace(nil, QVPreciseVector(0, 0, 0))",
                             "return __b.Engine:MoveToWorldspace(__a.Engine, QVPreciseVector(0, 0, 0))",
                             "return __b.Engine:MoveToWorldspace(__lone.Engine, QVPreciseVector(0, 0, 0))",
                             "return __far.Engine:MoveToWorldspace(__w.Engine, QVPreciseVector(0, 0, 0))"};
    for (const char* code : refused)
    {
        SCOPED_TRACE(code);
        // Cleared for each call, so the count of one below belongs to that refusal alone.
        mReports.Clear();
        // The snippets are return statements, so each is wrapped in a function that is called at
        // once, which turns its answer into a value for __r.
        Run((std::string("__r = (function() ") + code + " end)()").c_str());
        // The fallback is true, so only a real false passes; a nil answer would fail.
        EXPECT_FALSE(mScript.GetGlobal("__r").AsBool(true));
        EXPECT_EQ(mReports.GetTexts().size(), 1u);
    }
    // B is still where the successful move put it, in Far at x = 1, and not back under World.
    EXPECT_EQ(mB->GetParent(), far);
    EXPECT_NEAR(mB->GetLocalTransform().mTranslation.x, 1.0, 1e-9);
    EXPECT_EQ(far->GetParent(), nullptr);
    EXPECT_TRUE(ScriptErrors().empty());
}
