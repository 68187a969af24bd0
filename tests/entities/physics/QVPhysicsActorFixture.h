#pragma once

// The character controller tests' fixture: a planet world with ground made of fixed boxes or of
// a terrain patch, a host that finds entities and records sounds, a scene whose store holds the
// player records (stats, energy), and characters: an entity with a script instance and its
// controller, stepped as the character actor steps it.
#include "QVPhysicsTestPlanet.h"

#include "entities/QVEntityTestFakes.h"
#include "entities/capabilities/QVTerrainSurfaceStub.h"
#include "entities/components/QVSceneComponents.h"
#include "entities/components/equipment/QVPlayerEnergy.h"
#include "entities/components/equipment/QVPlayerEquipmentComponent.h"
#include "entities/physics/actor/QVPhysicsActor.h"
#include "entities/physics/shapes/QVPhysicsBoxShape.h"
#include "entities/physics/bodies/QVPhysicsTerrain.h"
#include "platform/physics/QVKitCharacterBody.h"
#include "platform/physics/QVKitCharacterContext.h"
#include "scriptapi/core/QVScriptAPI.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

// A planet whose atmosphere reaches far out, so that characters near it are within its reach.
class CharacterPlanet : public TestPlanet, public QVTerrainSurfaceStub
{
public:
    CharacterPlanet() : TestPlanet(Kind::Planet) {}
    const QVTerrainSurface* GetTerrainSurface() const override { return this; }
    bool GetAtmosphereTop(double& outTop) const override
    {
        outTop = mRadius + mAtmosphere;
        return true;
    }
    double mAtmosphere = 1000.0;
};

// An entity that counts as a character actor for the moves (a slide's hits), without the
// character actor's own behaviour.
class CharacterLikeEntity : public QVEntity
{
public:
    bool IsActor() const override { return true; }
    bool IsCharacterActor() const override { return true; }
};

class QVPhysicsActorTest : public QVPhysicsBodyFixture
{
protected:
    static constexpr float QV_DT = QV_PHYSICS_STEP;
    // The height of the ground the tests stand on, in the planet's frame (well inside the
    // planet's radius: the gravity factor is the surface gravity however high a jump goes).
    static constexpr double QV_GROUND = 100.0;

    struct Character
    {
        QVSmartReference<QVEntity> mEntity;
        QVSmartReference<QVPhysicsActor> mActor;

        QVPhysicsActor& operator*() const { return *mActor; }
        QVPhysicsActor* operator->() const { return mActor.Get(); }
        QVKitBody& Body() const { return *mActor->GetKitBody(); }
        QVKitVec3 Position() const { return Body().GetPosition(); }
        QVKitVec3 Velocity() const { return Body().GetLinearVelocity(); }
        QVKitCharacterState State() const { return mActor->GetKitCharacterContext()->GetState(); }
    };

    void SetUp() override
    {
        QVPhysicsBodyFixture::SetUp();
        ASSERT_TRUE(mScript.Open());
        QVRegisterCommonScriptAPI(mScript);
        mHost.script = &mScript;
        mScene.host = &mHost;
    }

    void TearDown() override
    {
        for (Character& character : mCharacters)
        {
            character.mActor->SetParent(nullptr);
            character.mEntity->SetScene(nullptr);
        }
        mCharacters.clear();
        mGround.clear();
        mTerrains.clear();
        QVPhysicsBodyFixture::TearDown();
    }

    CharacterPlanet& MakeCharacterPlanet(double inSurfaceGravity = 1.0, double inRadius = 1.0e6)
    {
        auto* planet = new CharacterPlanet();
        mPlanets.emplace_back(planet);
        planet->mRadius = inRadius;
        planet->mSurfaceGravity = inSurfaceGravity;
        planet->Own();
        return *planet;
    }

    // A new script instance of the class body (a table constructor's contents).
    QVScriptVar Instance(const std::string& inBody)
    {
        const std::string code = "__instance = {" + inBody + "}";
        EXPECT_TRUE(mScript.RunString(code.c_str())) << code;
        return mScript.GetGlobal("__instance");
    }

    // A character standing (its feet) at the position of the planet's frame, facing +Y, its
    // controller made under it as the character actor makes it. inOnPlanet: the planet is its
    // current planet (else it has none: no gravity, beyond any reach).
    Character MakeCharacter(TestPlanet& ioPlanet, const QVPreciseVector& inFeet, const std::string& inScript = "",
                            bool inOnPlanet = true, bool inCharacterLike = false)
    {
        Character character;
        character.mEntity = inCharacterLike ? new CharacterLikeEntity() : new QVEntity();
        character.mEntity->SetID(QVID());
        character.mEntity->SetHost(mHost);
        character.mEntity->SetScript(Instance(inScript));
        character.mEntity->SetTranslate(inFeet.x, inFeet.y, inFeet.z);
        character.mEntity->SetParent(&ioPlanet);
        if (inOnPlanet)
            character.mEntity->SetCurrentPlanet(&ioPlanet);
        character.mEntity->UpdateWorldTransform();
        mHost.RegisterEntity(*character.mEntity);
        character.mActor = new QVPhysicsActor();
        character.mActor->SetParent(character.mEntity.Get());
        character.mActor->UpdateWorldTransform();
        mCharacters.push_back(character);
        return character;
    }

    // The player records of the character's entity in the scene's store: stats and energy.
    QVPlayerStats& AddPlayerRecords(Character& ioCharacter, float inEnergy)
    {
        QVEntity& entity = *ioCharacter.mEntity;
        entity.SetScene(&mScene);
        // Joining the scene looks for the current planet again; the test's stays.
        entity.SetCurrentPlanet(entity.GetPlanet());
        mScene.store->mPlayerEquipment.Create(entity);
        mScene.store->mPlayerEnergy.Create(entity);
        Energy(ioCharacter).mPowerCurrent = inEnergy;
        Energy(ioCharacter).mPowerCapacity = 100.0f;
        return mScene.store->mPlayerEquipment.Get(entity.GetID())->mStats;
    }
    QVPlayerEnergy& Energy(const Character& inCharacter) { return *mScene.store->mPlayerEnergy.Get(inCharacter.mEntity->GetID()); }

    // A fixed box of the half-extents, centred at the position and pitched by the angle
    // (degrees: its +Y end rises), under an entity of its own.
    QVSmartReference<QVPhysicsBody> MakeBox(TestPlanet& ioPlanet, const QVPreciseVector& inCentre, const QVVector& inHalf,
                                            float inPitchDegrees = 0.0f, int32_t inMotion = QV_MOTION_INDEX_FIXED)
    {
        QVSmartReference<QVEntity> entity(new QVEntity());
        entity->SetID(QVID());
        entity->SetHost(mHost);
        entity->SetTranslate(inCentre.x, inCentre.y, inCentre.z);
        entity->SetYawPitchRoll(QVVector(0.0f, inPitchDegrees * 0.017453292f, 0.0f));
        entity->SetParent(&ioPlanet);
        entity->UpdateWorldTransform();
        mHost.RegisterEntity(*entity);
        QVSmartReference<QVPhysicsBoxShape> shape(new QVPhysicsBoxShape());
        shape->SetExtents(inHalf.Times(-1.0f), inHalf, QVVector(1.0f, 1.0f, 1.0f));
        QVSmartReference<QVPhysicsBody> body(new QVPhysicsBody());
        body->SetShape(shape.Get());
        body->SetMotionType(inMotion);
        body->SetParent(entity.Get());
        body->UpdateWorldTransform();
        mGround.push_back(entity);
        return body;
    }

    // Flat ground of boxes with its top at QV_GROUND, and, when inSlope > 0, a ramp of that
    // slope (degrees) rising along +Y from the line y = inRampStart of the ground's top.
    void MakeBoxGround(TestPlanet& ioPlanet, float inSlope, double inRampStart)
    {
        MakeBox(ioPlanet, QVPreciseVector(0.0, 0.0, QV_GROUND - 1.0), QVVector(20.0f, 20.0f, 1.0f));
        if (inSlope <= 0.0f)
            return;
        const double angle = inSlope * 0.017453292;
        const double half = 10.0, thick = 0.5;
        // The box's top face starts at the ground line.
        const QVPreciseVector centre(0.0, inRampStart + half * std::cos(angle) + thick * std::sin(angle),
                                     QV_GROUND + half * std::sin(angle) - thick * std::cos(angle));
        MakeBox(ioPlanet, centre, QVVector(5.0f, static_cast<float>(half), static_cast<float>(thick)), inSlope);
    }

    // The same ground as one terrain patch (a welded mesh with margin 0, as the planets make
    // them): samples one unit apart, flat at QV_GROUND up to y = inRampStart, then rising.
    void MakeTerrainGround(TestPlanet& ioPlanet, float inSlope, double inRampStart)
    {
        const int32_t size = 33;
        const double half = 16.0;
        const double rise = inSlope > 0.0f ? std::tan(inSlope * 0.017453292) : 0.0;
        QVPhysicsTerrainSource source;
        source.mSize = size;
        source.mOrigin = QVPreciseVector(0.0, 0.0, QV_GROUND);
        source.mFriction = 0.5f;
        source.mFace = 0;
        for (int32_t i = 0; i < size; ++i)
        {
            for (int32_t j = 0; j < size; ++j)
            {
                const double x = -half + 2.0 * half * j / (size - 1);
                const double y = -half + 2.0 * half * i / (size - 1);
                const QVPreciseVector p(x, y, QV_GROUND + std::max(0.0, y - inRampStart) * rise);
                source.mDirections.push_back(p * (1.0 / p.Length()));
                source.mHeights.push_back(static_cast<float>(p.Length()));
            }
        }
        QVSmartReference<QVPhysicsTerrain> terrain(new QVPhysicsTerrain());
        terrain->BuildFromTerrainNode(source);
        terrain->SetTranslate(source.mOrigin.x, source.mOrigin.y, source.mOrigin.z);
        terrain->SetFace(0);
        terrain->SetParent(&ioPlanet);
        terrain->UpdateWorldTransform();
        terrain->Refresh(ioPlanet.mpWorld.Get());
        mTerrains.push_back(terrain);
    }

    // Steps the character as its actor does (controller step, world step, pose back into the
    // entity); inBefore runs before each step with the step's index.
    void Run(Character& ioCharacter, TestPlanet& ioPlanet, int inSteps, const std::function<void(int)>& inBefore = {})
    {
        for (int i = 0; i < inSteps; ++i)
        {
            if (inBefore)
                inBefore(i);
            ioCharacter->PrePhysicsStep(QV_DT);
            StepOnce(*ioPlanet.mpWorld);
            ioCharacter->UpdateWorldTransform();
            ioCharacter->UpdateEntityTransform();
        }
    }

    // Steps until the character stands still on the ground (at most two seconds).
    void Settle(Character& ioCharacter, TestPlanet& ioPlanet) { Run(ioCharacter, ioPlanet, 90); }

    RecordingHost mHost;
    FakeScene mScene;
    std::vector<Character> mCharacters;
    std::vector<QVSmartReference<QVEntity>> mGround;
    std::vector<QVSmartReference<QVPhysicsTerrain>> mTerrains;
};
