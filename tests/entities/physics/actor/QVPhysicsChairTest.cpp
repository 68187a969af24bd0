/*
 * Throws a small ball at a chair and checks whether the actor carrying it ends up seated,
 * depending on the side it comes from, the chair's script flags and whether the actor is the scene
 * player. Throw sets up a planet, a chair and a player for each case, then steps the physics world
 * until the sitter is handed a chair or the steps run out. The result comes back solely through
 * the sitter's chair pointer, which SetCurrentChair fills in.
 */
#include "entities/physics/QVPhysicsTestPlanet.h"

#include "entities/physics/actor/QVChairSitter.h"
#include "entities/physics/shapes/QVPhysicsSphereShape.h"

namespace
{
// A character actor as the chair listener sees it.
class TestSitter : public QVEntity, public QVChairSitter
{
public:
    bool IsCharacterActor() const override { return true; }
    bool IsScenePlayer() const override { return mIsPlayer; }
    QVID GetControllerChairID() const override { return QVID::None(); }
    void SetCurrentChair(QVEntity* inChair) override { mpChair = inChair; }

    bool mIsPlayer = true;
    QVEntity* mpChair = nullptr;
};

class QVPhysicsChairTest : public QVPhysicsBodyFixture
{
protected:
    // A chair (a fixed 2 x 2 x 1 box at the origin, facing +y) with the script flags, and the
    // player's ball thrown at it from the direction; whether the player sat down.
    bool Throw(const QVPreciseVector& inFrom, const char* inFlags, bool inIsPlayer = true)
    {
        TestPlanet& planet = MakePlanet(TestPlanet::Kind::Plain);
        QVSmartReference<QVEntity> chair = MakeEntity(planet, QVPreciseVector(0.0, 0.0, 0.0));
        // Empty flags give a valid empty table, "chair = {  }".
        const std::string code = std::string("chair = { ") + inFlags + " }";
        chair->SetScript(ScriptTable(code.c_str(), "chair"));
        QVSmartReference<QVPhysicsBoxShape> seat(new QVPhysicsBoxShape());
        seat->SetExtents(QVVector(-1, -1, -0.5f), QVVector(1, 1, 0.5f), QVVector(1, 1, 1));
        QVSmartReference<QVPhysicsBody> chairBody(new QVPhysicsBody());
        chairBody->SetShape(seat.Get());
        chairBody->SetIsChair();
        chairBody->SetParent(chair.Get());

        QVSmartReference<TestSitter> player(new TestSitter());
        player->mIsPlayer = inIsPlayer;
        player->SetTranslate(inFrom.x, inFrom.y, inFrom.z);
        player->SetParent(&planet);
        QVSmartReference<QVPhysicsSphereShape> ball(new QVPhysicsSphereShape());
        ball->SetRadius(0.2f);
        QVSmartReference<QVPhysicsBody> body(new QVPhysicsBody());
        body->SetShape(ball.Get());
        body->SetMotionType(QV_MOTION_INDEX_SIMULATED);
        body->SetParent(player.Get());
        // Aims at the origin with speed 4 from wherever the ball starts: (0, 2, 0) x (-4 / 2) =
        // (0, -4, 0). A start at the origin would divide by zero. The velocity can be set only
        // after SetParent, because the kit body is made when the world takes the body.
        const QVPreciseVector toward = inFrom * (-4.0 / inFrom.Length());
        body->GetKitBody()->SetLinearVelocity({static_cast<float>(toward.x), static_cast<float>(toward.y), static_cast<float>(toward.z)});
        // Sixty steps are one second, or 4 units of flight. From 2 units out the ball of radius
        // 0.2 touches the box face at 1 after 0.8 units, about 12 steps, so a miss is not a matter
        // of too little time.
        for (int i = 0; i < 60 && !player->mpChair; ++i)
            StepOnce(*planet.mpWorld);
        EXPECT_TRUE(player->mpChair == nullptr || player->mpChair == chair.Get());
        return player->mpChair != nullptr;
    }
};
} // namespace

TEST_F(QVPhysicsChairTest, ThePlayerSitsFromTheSidesAndTheFrontAsTheChairAllows)
{
    struct Case
    {
        QVPreciseVector mFrom;
        const char* mFlags;
        bool mSits;
    };
    const Case cases[] = {
        {QVPreciseVector(0.0, 2.0, 0.0), "", true},                                  // front
        {QVPreciseVector(0.0, -2.0, 0.0), "", false},                                // back
        {QVPreciseVector(0.0, -2.0, 0.0), "ChairBackwards = true", true},            // back of a backwards chair
        {QVPreciseVector(0.0, 2.0, 0.0), "ChairBackwards = true", false},
        {QVPreciseVector(2.0, 0.0, 0.0), "", true},                                  // side
        {QVPreciseVector(-2.0, 0.0, 0.0), "ChairTypeSidesOnly = true", true},
        {QVPreciseVector(0.0, 2.0, 0.0), "ChairTypeSidesOnly = true", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Throw(c.mFrom, c.mFlags), c.mSits) << c.mFrom.x << " " << c.mFrom.y << " " << c.mFlags;
}

TEST_F(QVPhysicsChairTest, OnlyThePlayerSits)
{
    // Without flags this side seats the player, so mIsPlayer is the one thing that differs.
    EXPECT_FALSE(Throw(QVPreciseVector(2.0, 0.0, 0.0), "", false));
}
