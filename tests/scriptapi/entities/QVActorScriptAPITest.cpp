// The script classes QVSystemActor and QVSystemCharacter: an actor's "Engine" is an actor (a
// character's a character, with the actor's and the entity's methods), the calls reach the
// actor, the character, its mover, body and sensors, and wrong arguments raise the binding's
// error without changing anything.
#include "entities/QVContactPoint.h"
#include "entities/QVEntityTestFakes.h"
#include "entities/entity/QVCameraEntity.h"
#include "entities/entity/QVWorldspaceEntity.h"
#include "entities/entity/actors/QVActor.h"
#include "entities/entity/actors/QVCharacterActor.h"
#include "entities/physics/actor/QVPhysicsActor.h"
#include "entities/physics/sensors/QVSensorObject.h"
#include "scriptapi/core/QVScriptAPI.h"
#include "scriptapi/QVScriptAPITestState.h"

#include <luabind/luabind.hpp>

#include <functional>
#include <string>
#include <vector>

namespace
{
// An actor kind with no script class of its own (as vehicles are to this interface); the test
// sets its angular velocity and hands it a camera.
class KindOfActor : public QVActor
{
public:
    void SetAngularVelocity(const QVVector& inRate) { mAngularVelocity = inRate; }
    void SetCamera(QVCameraEntity* inCamera) { mpCamera = inCamera; }
};

QVScript* sActorScript = nullptr;

// World (the scene's reference) holds the plain actor A, the character C, the plain entity E,
// the actor K of a kind without a class and the chair S. Every script records the collisions
// it hears of in its field "hit".
class QVActorScriptAPITest : public QVScriptAPITestState
{
protected:
    void SetUp() override
    {
        OpenWith(&QVRegisterGameplayScriptAPI);
        // The contact tables of the collision callbacks are made in the current script.
        sActorScript = &mScript;
        QVScript::SetCurrentProvider([] { return sActorScript; });
        mHost.script = &mScript;
        mScene.host = &mHost;
        Run("Probe = {}\n"
            "function Probe:New(name) local o = {Name = name} setmetatable(o, {__index = self}) return o end\n"
            "function Probe:OnCollision(other, contact, terrain)\n"
            "  self.hit = {other = other, contact = contact, terrain = terrain}\n"
            "end\n"
            "__w, __a, __c = Probe:New('World'), Probe:New('Actor'), Probe:New('Walker')\n"
            "__e, __k, __s = Probe:New('Thing'), Probe:New('Kind'), Probe:New('Chair')");
        mWorld = Make<QVWorldspaceEntity>("__w");
        mActor = Make<QVActor>("__a");
        mCharacter = Make<QVCharacterActor>("__c");
        mEntity = Make<QVEntity>("__e");
        mKind = Make<KindOfActor>("__k");
        mChair = Make<QVEntity>("__s");
        for (QVEntity* entity : {static_cast<QVEntity*>(mActor), static_cast<QVEntity*>(mCharacter), mEntity,
                                 static_cast<QVEntity*>(mKind), mChair})
            entity->SetParent(mWorld);
        mEntity->SetTranslate(0.0, 5.0, 0.0);
        mScene.reference = mWorld;
        mScene.AddEntity(*mWorld);
        mWorld->UpdateTransformsAndBounds();
        SetNumber("__eID", mEntity->GetID().GetValue());
        SetNumber("__sID", mChair->GetID().GetValue());
        Run("A, C, E, K, S = __a.Engine, __c.Engine, __e.Engine, __k.Engine, __s.Engine");
    }
    void TearDown() override
    {
        mScene.player = nullptr;
        mScene.camera = nullptr;
        mEntities.clear();
        QVScript::SetCurrentProvider(nullptr);
    }

    template <typename T>
    T* Make(const char* inGlobal)
    {
        T* entity = new T();
        entity->SetHost(mHost);
        mEntities.emplace_back(entity);
        entity->SetScript(mScript.GetGlobal(inGlobal));
        entity->InitFromScript();
        return entity;
    }

    void SetNumber(const char* inGlobal, double inValue)
    {
        mScript.GetGlobal("_G").SetTableValue(inGlobal, inValue);
    }

    QVVector EvalVector(const char* inExpression)
    {
        return Eval(inExpression).AsVector(QVVector(99.0f, 99.0f, 99.0f), false);
    }

    RecordingHost mHost;
    FakeScene mScene;
    std::vector<QVSmartReference<QVEntity>> mEntities;
    QVWorldspaceEntity* mWorld = nullptr;
    QVActor* mActor = nullptr;
    QVCharacterActor* mCharacter = nullptr;
    QVEntity* mEntity = nullptr;
    KindOfActor* mKind = nullptr;
    QVEntity* mChair = nullptr;
};

void ExpectVector(const QVVector& inActual, const QVVector& inExpected)
{
    EXPECT_FLOAT_EQ(inActual.x, inExpected.x);
    EXPECT_FLOAT_EQ(inActual.y, inExpected.y);
    EXPECT_FLOAT_EQ(inActual.z, inExpected.z);
}
} // namespace

// Each entity's "Engine" has the methods of its most derived script class: a character has the
// character's, the actor's and the entity's; a plain actor and an actor of a kind without a
// class of its own have the actor's only; a plain entity none of them.
TEST_F(QVActorScriptAPITest, EnginesArriveAsTheirMostDerivedClass)
{
    const struct
    {
        const char* engine;
        bool actor;
        bool character;
    } cases[] = {{"C", true, true}, {"A", true, false}, {"K", true, false}, {"E", false, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.engine);
        const std::string engine = c.engine;
        EXPECT_TRUE(Eval((engine + ".GetID ~= nil").c_str()).AsBool(false));
        EXPECT_EQ(Eval((engine + ".SetMovementVelocity ~= nil").c_str()).AsBool(!c.actor), c.actor);
        EXPECT_EQ(Eval((engine + ".GetSensorResult ~= nil").c_str()).AsBool(!c.actor), c.actor);
        EXPECT_EQ(Eval((engine + ".GetCharacterMover ~= nil").c_str()).AsBool(!c.character), c.character);
    }
    // An entity method on a character reaches the character.
    EXPECT_EQ(Eval("C:GetID()").AsDouble(0.0), static_cast<double>(mCharacter->GetID().GetValue()));

    // An actor an entity method answers with arrives as its own class too.
    mScene.actors = {mCharacter};
    EXPECT_TRUE(Eval("E:GetClosestActor().GetCharacterMover ~= nil").AsBool(false));
    mScene.actors = {mActor};
    EXPECT_TRUE(Eval("E:GetClosestActor().SetDead ~= nil and E:GetClosestActor().GetCharacterMover == nil").AsBool(false));
    mScene.actors = {};
}

// The velocity setters store into (or add to) the actor's own vectors; ApplyImpulse on a plain
// actor or a character and SetVibration change none of them.
TEST_F(QVActorScriptAPITest, VelocityCallsReachTheActor)
{
    const struct
    {
        const char* code;
        std::function<QVVector(const QVActor&)> read;
        QVVector expected;
    } cases[] = {
        {"A:SetMovementVelocity(QVVector(1, 2, 3))", [](const QVActor& a) { return a.GetMovementVelocity(); },
         QVVector(1.0f, 2.0f, 3.0f)},
        {"A:AddMovementVelocity(QVVector(1, 0, -1))", [](const QVActor& a) { return a.GetMovementVelocity(); },
         QVVector(2.0f, 2.0f, 2.0f)},
        {"A:SetRotationVelocity(QVVector(0.5, 0, 0))", [](const QVActor& a) { return a.GetRotationVelocity(); },
         QVVector(0.5f, 0.0f, 0.0f)},
        {"A:AddRotationVelocity(QVVector(0, 0.25, 0))", [](const QVActor& a) { return a.GetRotationVelocity(); },
         QVVector(0.5f, 0.25f, 0.0f)},
        {"A:ForceLocalVelocity(QVVector(0, 7, 0))", [](const QVActor& a) { return a.GetLocalVelocity(); },
         QVVector(0.0f, 7.0f, 0.0f)},
        {"A:AddLocalAcceleration(QVVector(1, 0, 0)) A:AddLocalAcceleration(QVVector(0, 0, 2))",
         [](const QVActor& a) { return a.GetLocalAcceleration(); }, QVVector(1.0f, 0.0f, 2.0f)},
        {"A:AddCameraDelta(QVVector(0.1, 0.2, 0)) A:AddCameraDelta(QVVector(0.1, 0, 0))",
         [](const QVActor& a) { return a.GetCameraDelta(); }, QVVector(0.2f, 0.2f, 0.0f)},
        {"A:SetVelocityControl(0.25, 0.75)",
         [](const QVActor& a) { return QVVector(a.GetVelocityControlA(), a.GetVelocityControlB(), 0.0f); },
         QVVector(0.25f, 0.75f, 0.0f)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.code);
        Run(c.code);
        ExpectVector(c.read(*mActor), c.expected);
    }
    Run("A:SetDead(true)");
    EXPECT_TRUE(mActor->IsDead());
    Run("A:SetDead(false)");
    EXPECT_FALSE(mActor->IsDead());

    // Neither the impulse (plain actor, character) nor the vibration moves anything.
    Run("C:SetMovementVelocity(QVVector(0, 3, 0)) C:ForceLocalVelocity(QVVector(0, 2, 0))");
    for (QVActor* actor : {mActor, static_cast<QVActor*>(mCharacter)})
    {
        const QVVector movement = actor->GetMovementVelocity();
        const QVVector linear = actor->GetLocalVelocity();
        const QVVector rotation = actor->GetRotationVelocity();
        const QVVector acceleration = actor->GetLocalAcceleration();
        Run("A:ApplyImpulse(QVVector(100, 0, 0), QVVector(0, 1, 0)) A:SetVibration(QVVector(1, 1, 0))\n"
            "C:ApplyImpulse(QVVector(100, 0, 0), QVVector(0, 1, 0)) C:SetVibration(QVVector(1, 1, 0))");
        ExpectVector(actor->GetMovementVelocity(), movement);
        ExpectVector(actor->GetLocalVelocity(), linear);
        ExpectVector(actor->GetRotationVelocity(), rotation);
        ExpectVector(actor->GetLocalAcceleration(), acceleration);
    }
}

// The read-backs: local and angular velocities, the watch table (its type by the actor's kind),
// the vector to the planet, and the terrain and planet queries of an actor on no planet.
TEST_F(QVActorScriptAPITest, ActorsAnswerTheirVelocitiesAndWatchTables)
{
    mActor->ForceLocalVelocity(QVVector(1.0f, 2.0f, 3.0f));
    mKind->SetAngularVelocity(QVVector(0.0f, 0.0f, 0.5f));
    ExpectVector(EvalVector("A:GetLocalVelocity()"), QVVector(1.0f, 2.0f, 3.0f));
    ExpectVector(EvalVector("K:GetLocalAngularVelocity()"), QVVector(0.0f, 0.0f, 0.5f));
    ExpectVector(EvalVector("A:GetLocalToPlanetVector()"), QVVector(0.0f, 0.0f, -1.0f));

    Run("__watchA = A:ToWatch({}) __watchC = C:ToWatch({})");
    EXPECT_EQ(Eval("__watchA.Type").AsString(""), QVString("Actor"));
    EXPECT_EQ(Eval("__watchC.Type").AsString(""), QVString("CharacterActor"));
    ExpectVector(EvalVector("__watchA.LinearVelocity"), QVVector(1.0f, 2.0f, 3.0f));
    for (const char* key : {"LocalMovementVelocity", "LocalRotationVelocity", "LookRotation"})
    {
        SCOPED_TRACE(key);
        EXPECT_TRUE(Eval((std::string("__watchC.") + key + " ~= nil").c_str()).AsBool(false));
    }

    EXPECT_FALSE(Eval("A:IsOverTerrain()").AsBool(true));
    EXPECT_TRUE(Eval("A:GetCurrentPlanet() == nil").AsBool(false));
}

// SetPlayerControlled's first flag makes the actor the scene's camera actor, its second the
// control actor; a false flag changes nothing. IsPlayerCamera falls back on the control actor
// when the scene has no camera actor, and the control actor's weapon positions are all valid.
TEST_F(QVActorScriptAPITest, PlayerControlFollowsEachFlag)
{
    EXPECT_FALSE(Eval("A:IsPlayerControlled() or A:IsPlayerCamera()").AsBool(true));
    Run("A:SetPlayerControlled(true, false)");
    EXPECT_EQ(mScene.camera, mActor);
    EXPECT_EQ(mScene.player, nullptr);
    EXPECT_TRUE(Eval("A:IsPlayerCamera()").AsBool(false));
    EXPECT_FALSE(Eval("A:IsPlayerControlled()").AsBool(true));

    Run("C:SetPlayerControlled(false, false)");
    EXPECT_EQ(mScene.camera, mActor);
    EXPECT_EQ(mScene.player, nullptr);

    Run("C:SetPlayerControlled(false, true)");
    EXPECT_EQ(mScene.player, mCharacter);
    EXPECT_EQ(mScene.camera, mActor);
    EXPECT_TRUE(Eval("C:IsPlayerControlled() and not C:IsPlayerCamera()").AsBool(false));

    mScene.camera = nullptr;
    EXPECT_TRUE(Eval("C:IsPlayerCamera() and not A:IsPlayerCamera()").AsBool(false));
    EXPECT_TRUE(Eval("C:IsValidWeaponPos(E, QVVector(0, -5, 0))").AsBool(false));
    EXPECT_TRUE(ScriptErrors().empty());
}

// AddSensor makes the named sensor object once and updates it afterwards (by string or bound
// name alike); GetSensorResult hands out a result for a sensor the actor has, nil otherwise.
TEST_F(QVActorScriptAPITest, SensorsAreFoundByName)
{
    Run("A:AddSensor('Front', QVVector(0, 2, 0), 5)");
    QVSensorObject* sensor = mActor->FindSensorObject(QVEnum("Front"));
    ASSERT_NE(sensor, nullptr);
    EXPECT_FLOAT_EQ(sensor->GetRange(), 5.0f);
    const int32_t children = mActor->GetChildCount();

    Run("A:AddSensor(QVEnum('Front'), QVVector(0, 3, 0), 7)");
    EXPECT_EQ(mActor->FindSensorObject(QVEnum("Front")), sensor);
    EXPECT_EQ(mActor->GetChildCount(), children);
    EXPECT_FLOAT_EQ(sensor->GetRange(), 7.0f);
    EXPECT_EQ(sensor->GetLocalTransform().mTranslation, QVPreciseVector(0.0, 3.0, 0.0));

    EXPECT_TRUE(Eval("A:GetSensorResult('Front') ~= nil").AsBool(false));
    EXPECT_TRUE(Eval("A:GetSensorResult(QVEnum('Front')):GetEntity() == nil").AsBool(false));
    EXPECT_TRUE(Eval("A:GetSensorResult('Back') == nil").AsBool(false));
    EXPECT_TRUE(Eval("C:GetSensorResult(QVEnum('Front')) == nil").AsBool(false));
}

// OnCollision called by a script runs the actor's collision handling: its script hears of the
// other entity's table (nil for none), the contact and the terrain flag. The look-at answers
// come from the actor's camera: nil without one, its hit with one.
TEST_F(QVActorScriptAPITest, CollisionsAndLookAtReachTheActor)
{
    QVContactPoint contact;
    contact.mPosition = QVPreciseVector(1.0, 0.0, 0.0);
    contact.mNormal = QVVector(-1.0f, 0.0f, 0.0f);
    contact.mDistance = 0.25f;
    luabind::globals(L())["__contact"] = contact;

    Run("A:OnCollision(E, __contact, false)");
    EXPECT_TRUE(Eval("__a.hit ~= nil and __a.hit.other == __e and __a.hit.terrain == false").AsBool(false));
    EXPECT_EQ(Eval("__a.hit.contact.Distance").AsDouble(0.0), 0.25);
    ExpectVector(EvalVector("__a.hit.contact.Normal"), QVVector(-1.0f, 0.0f, 0.0f));
    Run("C:OnCollision(nil, __contact, true)");
    EXPECT_TRUE(Eval("__c.hit ~= nil and __c.hit.other == nil and __c.hit.terrain == true").AsBool(false));

    Run("A:CheckAdditionalLookAt()");
    EXPECT_TRUE(Eval("A:GetLookAtEntity() == nil and A:GetLookAtEntityContact() == nil").AsBool(false));

    // K's camera looks along +Y at E, the scene's one targetable, 5 ahead: the look-at entity
    // is E's table and the contact the script's copy of the camera's hit.
    Run("__eye = Probe:New('Eye')");
    QVCameraEntity* camera = Make<QVCameraEntity>("__eye");
    camera->SetParent(mKind);
    mKind->SetCamera(camera);
    mScene.targetables.Add(mEntity);
    mWorld->UpdateTransformsAndBounds();
    camera->UpdateLookAt();
    ASSERT_EQ(camera->GetLookAt().mEntityID, mEntity->GetID());
    EXPECT_TRUE(Eval("K:GetLookAtEntity() == __e").AsBool(false));
    Run("__look = K:GetLookAtEntityContact()");
    EXPECT_FLOAT_EQ(static_cast<float>(Eval("__look.Distance").AsDouble(0.0)), camera->GetLookAt().mDistance);
    EXPECT_GT(Eval("__look.Distance").AsDouble(0.0), 0.0);
    EXPECT_TRUE(Eval("A:GetLookAtEntity() == nil").AsBool(false));
    mKind->SetCamera(nullptr);
    EXPECT_TRUE(ScriptErrors().empty());
}

// The character's mover: the handle GetCharacterMover gives and SetMoveState both reach the
// character's own mover; an unknown move type is reported. The arrival is 0 for an entity that
// is not the move target and for nil.
TEST_F(QVActorScriptAPITest, TheCharacterSteersThroughItsMover)
{
    const QVCharacterMover& mover = mCharacter->GetCharacterMover();
    Run("C:GetCharacterMover():SetState({ MoveType = 'FACING', MoveTargetID = __eID })");
    EXPECT_EQ(mover.GetMoveType(), QVCharacterMover::QV_MOVE_FACING);
    EXPECT_EQ(mover.GetMoveTargetID(), mEntity->GetID());
    EXPECT_FLOAT_EQ(static_cast<float>(Eval("C:GetMovementArrival(E)").AsDouble(-1.0)), mover.GetArrival());
    EXPECT_EQ(Eval("C:GetMovementArrival(S)").AsDouble(-1.0), 0.0);
    EXPECT_EQ(Eval("C:GetMovementArrival(nil)").AsDouble(-1.0), 0.0);

    Run("C:SetMoveState({ MoveType = 'GOTO', JetpackEnabled = true })");
    EXPECT_EQ(mover.GetMoveType(), QVCharacterMover::QV_MOVE_GOTO);
    EXPECT_TRUE(mover.IsJetpackEnabled());
    EXPECT_FALSE(mover.GetMoveTargetID().IsValid());
    Run("C:SetMoveState({ MoveType = 'WALTZ' })");
    EXPECT_TRUE(mReports.Contains("Unrecognized character move type: WALTZ"));
    Run("C:GetCharacterMover():Reset()");
    EXPECT_FALSE(mover.IsJetpackEnabled());
    EXPECT_TRUE(ScriptErrors().empty());
}

// Without a body the character answers "NONE" and no jetpack, and its requests do nothing; with
// one they reach the body: a jump is requested whatever the argument, crouch and running follow
// theirs, the jetpack mode is read from the body.
TEST_F(QVActorScriptAPITest, BodyRequestsReachTheCharacterPhysics)
{
    Run("C:SetWantsJump(true) C:SetWantsCrouch(true) C:SetRunning(false)");
    EXPECT_EQ(Eval("C:GetCharacterPhysicsContext()").AsString(""), QVString("NONE"));
    EXPECT_FALSE(Eval("C:GetMovementModeJetpack()").AsBool(true));

    mCharacter->CreatePhysics();
    QVPhysicsActor* body = mCharacter->GetActorPhysics();
    ASSERT_NE(body, nullptr);
    Run("C:SetWantsJump(false)");
    EXPECT_TRUE(body->mWantsJump);
    Run("C:SetWantsCrouch(true)");
    EXPECT_TRUE(body->mWantsCrouch);
    Run("C:SetWantsCrouch(false)");
    EXPECT_FALSE(body->mWantsCrouch);
    const bool running = body->mRunning;
    Run(running ? "C:SetRunning(false)" : "C:SetRunning(true)");
    EXPECT_EQ(body->mRunning, !running);

    EXPECT_FALSE(Eval("C:GetMovementModeJetpack()").AsBool(true));
    body->mMode = QVPhysicsActor::QV_MODE_JETPACK;
    EXPECT_TRUE(Eval("C:GetMovementModeJetpack()").AsBool(false));
    EXPECT_EQ(Eval("C:GetCharacterPhysicsContext()").AsString(""), QVString("NONE")) << "a body in no world";
    EXPECT_TRUE(ScriptErrors().empty());
}

// The avoidance parameters and ignore list reach the proximity sensor; the sight queries ask
// the vision sensor (which sees nothing yet); ForceSitInChair seats the body in the chair and
// GetCurrentChair answers the chair's table.
TEST_F(QVActorScriptAPITest, AvoidanceSightAndChairsReachTheCharacter)
{
    mCharacter->CreatePhysics();
    const QVSensor* proximity = mCharacter->GetProximitySensor();
    ASSERT_NE(proximity, nullptr);
    Run("C:SetAvoidance(true, 4, 1)");
    EXPECT_TRUE(proximity->IsEnabled());
    EXPECT_FLOAT_EQ(proximity->GetLength(), 8.0f);
    Run("C:SetAvoidance(false, 4, 1)");
    EXPECT_FALSE(proximity->IsEnabled());

    Run("C:DisableAvoidanceForTargetID(__eID)");
    ASSERT_EQ(proximity->GetIgnoredIDs().GetCount(), 1);
    EXPECT_EQ(proximity->GetIgnoredIDs()[0], mEntity->GetID());
    Run("C:DisableAvoidanceForTargetIDs({ 3, 4 })");
    ASSERT_EQ(proximity->GetIgnoredIDs().GetCount(), 2);
    EXPECT_EQ(proximity->GetIgnoredIDs()[1], QVID(4));
    Run("C:DisableAvoidanceForTargetIDs('nobody')");
    EXPECT_EQ(proximity->GetIgnoredIDs().GetCount(), 0);

    EXPECT_FALSE(Eval("C:IsSeeing(__eID) or C:IsSightTargetBlocked(__eID)").AsBool(true));
    EXPECT_TRUE(Eval("C:GetAttentionEntity() == nil").AsBool(false));

    EXPECT_TRUE(Eval("C:GetCurrentChair() == nil").AsBool(false));
    Run("C:ForceSitInChair(S)");
    EXPECT_EQ(mCharacter->GetChairToSit(), mChair->GetID());
    EXPECT_EQ(mCharacter->GetActorPhysics()->mChairID, mChair->GetID());
    EXPECT_TRUE(Eval("C:GetCurrentChair() == __s").AsBool(false));
    EXPECT_TRUE(ScriptErrors().empty());
}

// A call with arguments of the wrong kind or number, on an entity that is not an actor (or not
// a character), or with an actor's method on a plain entity raises the binding's error and
// changes nothing.
TEST_F(QVActorScriptAPITest, WrongArgumentsRaiseTheBindingsError)
{
    mCharacter->CreatePhysics();
    ASSERT_NE(mCharacter->GetProximitySensor(), nullptr);
    const char* calls[] = {
        "A:SetMovementVelocity('fast')",
        "A:SetMovementVelocity()",
        "A:SetDead('yes')",
        "A:SetPlayerControlled(true)",
        "A:AddSensor(3, QVVector(0, 0, 0), 1)",
        "A:AddSensor('Front', 1)",
        "A:GetSensorResult({})",
        "A:OnCollision(E, 5, false)",
        "A:IsValidWeaponPos(E)",
        "A.SetDead(E, true)",
        "E:SetDead(true)",
        "A:GetCharacterMover()",
        "C:SetAvoidance(true, 2)",
        "C:DisableAvoidanceForTargetID(-1)",
        "C:DisableAvoidanceForTargetID('Thing')",
        "C:IsSeeing({})",
        "C:ForceSitInChair(7)",
        "C:GetMovementArrival('Thing')",
    };
    for (const char* call : calls)
    {
        SCOPED_TRACE(call);
        EXPECT_FALSE(RunFailing(call).empty());
    }
    EXPECT_FALSE(mActor->IsDead());
    ExpectVector(mActor->GetMovementVelocity(), QVVector(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(mActor->FindSensorObject(QVEnum("Front")), nullptr);
    EXPECT_EQ(mScene.camera, nullptr);
    EXPECT_EQ(mCharacter->GetProximitySensor()->GetIgnoredIDs().GetCount(), 0);
    EXPECT_FALSE(mCharacter->GetChairToSit().IsValid());
}
