#include "entities/QVEntityTestFixture.h"

#include "entities/entity/actors/QVCharacterActor.h"
#include "rules/values/QVSLTable.h"

#include <cmath>

namespace
{
class QVCharacterActorTest : public QVEntityTest
{
protected:
    // A character of the name in a plain worldspace, in a scene, in high process.
    QVCharacterActor* MakeCharacter(const char* inName)
    {
        if (!mpWorld)
            mpWorld = MakeWorld();
        const std::string body = std::string("FullName = 'Walker', Name = '") + inName +
                                 "', LookSpeed = 2, CharacterPhysics = { GroundSpeed = 4 }";
        QVCharacterActor* character = Make<QVCharacterActor>(body.c_str());
        character->SetID(QVID());
        character->SetParent(mpWorld);
        return character;
    }

    QVWorldspaceEntity* mpWorld = nullptr;
};
} // namespace

// A non-player character turns toward what its mover faces at the look speed, eased near zero:
// a component within the ease limit L becomes c x |c| / L. A limit of 0 or below would divide
// by zero: the rate then passes as it is.
TEST_F(QVCharacterActorTest, TheTurnRateIsEasedNearZero)
{
    const struct
    {
        float rate;
        float limit;
        float expected;
    } cases[] = {
        {0.05f, 0.1f, 0.025f}, {-0.05f, 0.1f, -0.025f}, {0.2f, 0.1f, 0.2f},  {-0.2f, 0.1f, -0.2f},
        {0.1f, 0.1f, 0.1f},    {0.05f, 0.0f, 0.05f},    {0.05f, -1.0f, 0.05f}, {0.0f, 0.1f, 0.0f},
    };
    for (const auto& entry : cases)
    {
        const QVVector eased = QVCharacterActor::EaseLookRate(QVVector(entry.rate, entry.rate, 0.0f), entry.limit);
        EXPECT_NEAR(eased.x, entry.expected, 1e-7f) << entry.rate << " with limit " << entry.limit;
        EXPECT_NEAR(eased.y, entry.expected, 1e-7f);
        EXPECT_TRUE(std::isfinite(eased.z));
    }
}

// The entity named exactly "QVPlayer" is the player: never steered by its mover, no proximity
// sensor. Every other character is a non-player one and carries the sensor while it has
// physics. The script's look keys are read.
TEST_F(QVCharacterActorTest, OnlyNonPlayerCharactersCarryTheProximitySensor)
{
    QVCharacterActor* player = MakeCharacter("QVPlayer");
    QVCharacterActor* other = MakeCharacter("QVPlayer2");
    EXPECT_FALSE(player->IsNonPlayer());
    EXPECT_TRUE(other->IsNonPlayer());
    EXPECT_FLOAT_EQ(other->GetLookSpeed(), 2.0f);
    EXPECT_FLOAT_EQ(other->GetLookEaseLimit(), 0.1f);
    EXPECT_FLOAT_EQ(other->GetGroundSpeed(), 4.0f);

    for (QVCharacterActor* character : {player, other})
    {
        character->SetHighProcess(true);
        character->CreatePhysics();
        ASSERT_NE(character->GetProximitySensor(), nullptr);
        ASSERT_NE(character->GetVisionSensor(), nullptr);
        ASSERT_NE(character->GetActorPhysics(), nullptr);
    }
    // Below the physics stage physics is disabled: nobody carries the sensor, and no controller
    // is the physics object.
    EXPECT_EQ(other->GetProximitySensor()->GetParent(), nullptr);
    EXPECT_EQ(other->GetEntityPhysicsObject(), nullptr);
    EXPECT_EQ(player->GetProximitySensor()->GetParent(), nullptr);
    EXPECT_EQ(other->GetCharacterPhysicsContext(), QVString("NONE"));
    EXPECT_FALSE(other->IsInAir());
}

// Without a controller in a world the character moves kinematically: its movement velocity at
// its ground speed, its turn the rotation velocity.
TEST_F(QVCharacterActorTest, WithoutAControllerTheMovementIsKinematic)
{
    QVCharacterActor* player = MakeCharacter("QVPlayer");
    player->SetMovementVelocity(QVVector(0.0f, 1.0f, 0.0f));
    player->SetRotationVelocity(QVVector(0.5f, 0.0f, 0.0f));
    player->FixedUpdate();
    EXPECT_FLOAT_EQ(player->GetLocalVelocity().y, 4.0f);
    EXPECT_FLOAT_EQ(player->GetLocalAngularVelocity().x, 0.5f);
    player->SyncFromPhysics();
    EXPECT_NEAR(player->GetLocalTransform().mTranslation.y, 4.0 * 0.25, 1e-6) << "a quarter second of walking";

    QVVector low, high;
    player->GetLocalBounds(low, high);
    EXPECT_EQ(low, QVVector(-0.5f, -0.5f, 0.0f));
    EXPECT_EQ(high, QVVector(0.5f, 0.5f, 1.8f));
}

// The controller's requests: a jump is wanted whatever the argument (scripts call it on the
// press), a crouch as given, and the chair to sit in follows ForceSitInChair.
TEST_F(QVCharacterActorTest, ScriptRequestsReachTheController)
{
    QVCharacterActor* player = MakeCharacter("QVPlayer");
    player->SetWantsJump(false);
    EXPECT_EQ(player->GetActorPhysics(), nullptr) << "nothing to ask before the controller exists";
    player->CreatePhysics();
    QVPhysicsActor* controller = player->GetActorPhysics();
    ASSERT_NE(controller, nullptr);
    player->SetWantsJump(false);
    EXPECT_TRUE(controller->mWantsJump);
    player->SetWantsCrouch(true);
    EXPECT_TRUE(controller->mWantsCrouch);

    QVCharacterActor* chair = MakeCharacter("Chair");
    mHost.RegisterEntity(*chair);
    player->ForceSitInChair(chair);
    EXPECT_EQ(controller->mChairID, chair->GetID());
    EXPECT_EQ(controller->mChairApproachID, chair->GetID());
    EXPECT_EQ(player->GetChairToSit(), chair->GetID());
    EXPECT_EQ(player->GetCurrentChair(), chair);
    player->SetCurrentChair(nullptr);
    EXPECT_EQ(player->GetCurrentChair(), chair) << "the controller's chair answers when none is to be sat in";
    mHost.UnregisterEntity(chair->GetID());
}

// The chair to sit in is written as "ChairID" and read back; the save tag is "CHARACTER".
TEST_F(QVCharacterActorTest, TheChairIsSavedWithTheCharacter)
{
    ASSERT_TRUE(mScript.RunString("QVClasses = { Walker = { FullName = 'Walker', Name = 'Sitter' } }\n"
                                  "function QVClasses.Walker:New() return setmetatable({}, { __index = self }) end\n"
                                  "Walker = QVClasses.Walker"));
    QVCharacterActor* sitter = MakeCharacter("Sitter");
    QVCharacterActor* chair = MakeCharacter("Chair");
    sitter->SetCurrentChair(chair);
    EXPECT_EQ(sitter->GetSaveTag(), QVEnum("CHARACTER"));
    QVSmartReference<QVSLTable> table(QVSLTable::TakeFromPool());
    sitter->Encode(*table, QVEncodeContext());
    EXPECT_EQ(table->GetID("ChairID", QVID::None()), chair->GetID());
    table->SetID("ID", QVID::None());

    QVSmartReference<QVCharacterActor> decoded(new QVCharacterActor());
    decoded->Decode(*table);
    EXPECT_EQ(decoded->GetChairToSit(), chair->GetID());
}
