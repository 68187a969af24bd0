#pragma once

// The fixture of the body-animation tests: a character actor standing in a world of the fake
// scene, whose velocities the test sets, with a walk controller record in the scene's store;
// body-part entities under it get a model of named joint nodes. The gameplay host's random
// draws come from a generator the test seeds, so poses that draw are reproducible.
#include "entities/QVEntityTestFixture.h"

#include "entities/components/QVSceneComponents.h"
#include "entities/entity/actors/QVCharacterActor.h"
#include "runtime/math/QVRandom.h"

#include <initializer_list>
#include <memory>
#include <utility>

// A character whose velocities are what the test says.
class QVPosedCharacter : public QVCharacterActor
{
public:
    QVVector GetLocalVelocity() const override { return velocity; }
    QVVector GetLocalAngularVelocity() const override { return angularVelocity; }
    QVVector velocity;
    QVVector angularVelocity;
};

// The recording host whose random draws come from a seeded generator.
class QVSeededHost : public RecordingHost
{
public:
    explicit QVSeededHost(int32_t inSeed) { Reseed(inSeed); }
    int32_t DrawRandom() override { return random->NextInt(); }
    void Reseed(int32_t inSeed) { random = std::make_unique<QVRandom>(inSeed); }
    std::unique_ptr<QVRandom> random;
};

class QVBodyAnimationTest : public QVEntityTest
{
protected:
    void SetUp() override
    {
        QVEntityTest::SetUp();
        mSeeded.script = &mScript;
        UseHost(mSeeded);
        mStore = mScene.store.Get();
        mpWorld = MakeWorld();
        mpWorld->SetScene(&mScene);
    }

    // The character in the world, with a walk controller read from the class body.
    QVPosedCharacter* MakeCharacter(const char* inBody = "Name = 'Walker'", bool inWalkController = true)
    {
        QVPosedCharacter* character = Make<QVPosedCharacter>(inBody);
        character->SetParent(mpWorld);
        character->SetScene(&mScene);
        character->UpdateTransformsAndBounds();
        if (inWalkController)
            mStore->mWalkController.Create(*character);
        return character;
    }

    // A body part under the parent at the offset, whose model is a chain of joint nodes (each
    // at its offset from the one before).
    QVEntity* MakePart(QVObject* inParent, const QVVector& inOffset, const char* inBody,
                       std::initializer_list<std::pair<const char*, QVVector>> inJoints)
    {
        QVEntity* part = Make(inBody);
        part->SetParent(inParent);
        part->SetTranslate(inOffset.x, inOffset.y, inOffset.z);
        part->SetScene(&mScene);
        QVSmartReference<QVObject> model(new QVObject());
        model->SetName("Model");
        QVObject* last = model.Get();
        for (const auto& [name, offset] : inJoints)
        {
            QVSmartReference<QVObject> joint(new QVObject());
            joint->SetName(name);
            joint->SetTranslate(offset.x, offset.y, offset.z);
            joint->SetParent(last);
            last = joint.Get();
        }
        part->SetObject3D(model.Get());
        part->UpdateTransformsAndBounds();
        return part;
    }

    QVWalkControllerComponent& Walk(const QVEntity& inCharacter) { return *mStore->mWalkController.Get(inCharacter.GetID()); }
    // The messages that set the named part's transform on the render side.
    int32_t CountPartMessages(const char* inPart) const
    {
        int32_t count = 0;
        for (QVMessage* message : mSeeded.messages)
        {
            if (message->GetType() == QVEnum("QVMSG_SET_OBJECT_TRANSFORM") &&
                message->GetArgument<QVEnum>(2) == QVEnum(inPart))
                ++count;
        }
        return count;
    }

    QVSeededHost mSeeded{1234};
    QVSceneComponents* mStore = nullptr;
    QVWorldspaceEntity* mpWorld = nullptr;
};
