#include "entities/QVEntityTestFixture.h"
#include "entities/capabilities/QVTerrainSurfaceStub.h"
#include "entities/entity/QVProjectile.h"
#include "runtime/math/QVRotationMath.h"

#include <cfloat>
#include <string>

namespace
{
// A vehicle actor as the vibration rule sees one.
class ProjectileFakeVehicle : public QVEntity
{
public:
    bool IsVehicleActor() const override { return true; }
};

// A planet whose terrain is the plane z = 0, entered from above.
class FlatPlanet : public QVWorldspaceEntity, public QVTerrainSurfaceStub
{
public:
    bool IsPlanetEntity() const override { return true; }
    const QVTerrainSurface* GetTerrainSurface() const override { return this; }
    bool IntersectTerrainSegment(const QVPreciseVector& inStart, const QVPreciseVector& inEnd, double& outT,
                                 QVPreciseVector& outPoint, double& outHeight) const override
    {
        if (!(inStart.z > 0.0 && inEnd.z <= 0.0))
            return false;
        outT = inStart.z / (inStart.z - inEnd.z);
        outPoint = inStart + (inEnd - inStart).Times(outT);
        outHeight = 0.0;
        return true;
    }
    QVVector GetTerrainNormal(double, double, double) const override { return QVVector(0.0f, 0.0f, 1.0f); }
};

// The projectile's script: its response and damage are fields the tests set; every call the
// projectile makes into a script is written to the global log.
constexpr const char* QV_SHOT_CLASS =
    "Name = 'Shot', Response = 'Hit', Damage = 12, ImpactVibrationAmount = 0.5, ImpactVibrationName = 'Shake',\n"
    "OnProjectileCollision = function(self, hit, own, flag, hitLocal) log = log .. 'Collide(' .. hit.Name .. ') '\n"
    "  return self.Response end,\n"
    "GetDamage = function(self) return self.Damage end,\n"
    "GetImpactParticles = function(self) return 'Sparks' end,\n"
    "GetImpactSound = function(self, hit) return 'Clang' end,\n"
    "MakeExplosionClass = function(self, owner) log = log .. 'Explode ' return {Name = 'Boom'} end,\n"
    "SpawnExplosionDebris = function(self, c) log = log .. 'Debris ' end";

// What a projectile hits: it logs damage, vibration and reflection.
constexpr const char* QV_TARGET_CLASS =
    "Name = 'Crate',\n"
    "DamageHealth = function(self, d, p, one, owner, f) log = log .. string.format('Damage(%g,%d,%s) ', d, one,\n"
    "  owner and owner.Name or 'nil') end,\n"
    "SetCameraVibrate = function(self, name, amp, freq, a, b) log = log .. string.format('Vibrate(%s,%g) ', name, amp.x) end,\n"
    "OnReflect = function(self, shot, c, terrain) log = log .. 'Reflect(' .. tostring(terrain) .. ') ' end";

class QVProjectileTest : public QVEntityTest
{
protected:
    void SetUp() override
    {
        QVEntityTest::SetUp();
        BindContactPointClass();
        ClearLog();
        mpWorld = MakeWorld();
        mpTarget = Make(QV_TARGET_CLASS);
        mpTarget->SetParent(mpWorld);
    }

    QVProjectile* MakeShot(const char* inClass = QV_SHOT_CLASS)
    {
        QVProjectile* shot = Make<QVProjectile>(inClass);
        shot->SetParent(mpWorld);
        shot->SetScene(&mScene);
        return shot;
    }

    void ClearLog() { ASSERT_TRUE(mScript.RunString("log = ''")); }
    std::string Log() { return mScript.GetGlobal("log").AsString("").GetStd(); }

    // One contact with the target at the point (1, 2, 3) facing back along -y.
    void HitTarget(QVProjectile& ioShot, QVEntity* inHit = nullptr)
    {
        QVContactPoint contact;
        contact.mPosition = QVPreciseVector(1.0, 2.0, 3.0);
        contact.mNormal = QVVector(0.0f, -1.0f, 0.0f);
        contact.mDistance = 0.5f;
        ioShot.HandleCollision(inHit ? inHit : mpTarget, contact, false);
    }

    // Fixed steps outside a physics world only advance the age.
    static void Age(QVProjectile& ioShot, int32_t inSteps)
    {
        for (int32_t i = 0; i < inSteps; ++i)
            ioShot.FixedUpdate();
    }

    QVWorldspaceEntity* mpWorld = nullptr;
    QVEntity* mpTarget = nullptr;
};
} // namespace

// The keys of the class table, with their defaults; the owner counts only as a bound entity.
TEST_F(QVProjectileTest, ScriptKeysAndDefaults)
{
    QVProjectile* plain = MakeShot("Name = 'Plain'");
    EXPECT_FALSE(plain->GetOwnerID().IsValid());
    EXPECT_FALSE(plain->IsCollidable());
    EXPECT_EQ(plain->GetLifetime(), 4.0f);
    EXPECT_EQ(plain->GetRange(), FLT_MAX);
    EXPECT_EQ(plain->GetReflectSpeedMult(), 1.0f);
    EXPECT_EQ(plain->GetImpactSoundLimit(), 0.5f);
    EXPECT_EQ(plain->GetPhysicsType(), QV_PHYSICS_DRIVEN);
    EXPECT_EQ(plain->GetSaveTag(), QVEnum("PROJECTILE"));
    EXPECT_TRUE(plain->IsProjectile());

    QVEntity* shooter = Make("Name = 'Shooter'");
    SetGlobal("shooter", shooter);
    QVProjectile* set = MakeShot("Name = 'Set', OwnerEntity = shooter, Collidable = true, Lifetime = 2, Range = 50,"
                                 " ReflectSpeedMult = 0.5, ImpactSoundLimit = 0.25");
    EXPECT_EQ(set->GetOwnerID(), shooter->GetID());
    EXPECT_EQ(set->GetOwnerEntity(), shooter);
    EXPECT_EQ(set->GetProjectileOwner(), shooter);
    EXPECT_TRUE(set->IsCollidable());
    EXPECT_EQ(set->GetLifetime(), 2.0f);
    EXPECT_EQ(set->GetRange(), 50.0f);
    EXPECT_EQ(set->GetReflectSpeedMult(), 0.5f);
    EXPECT_EQ(set->GetImpactSoundLimit(), 0.25f);

    // A table is no bound entity: the owner stays invalid.
    QVProjectile* tableOwner = MakeShot("Name = 'T', OwnerEntity = {Name = 'Shooter'}");
    EXPECT_FALSE(tableOwner->GetOwnerID().IsValid());
}

// Each response and what it carries out.
TEST_F(QVProjectileTest, EachResponseCarriesOutItsPart)
{
    const struct
    {
        const char* response; // Lua expression
        bool hitFlag;
        bool destroyed;
        const char* log;
        size_t sounds;
    } cases[] = {
        {"'Hit'", true, true, "Collide(Crate) Damage(12,1,nil) Vibrate(Shake,0.5) Explode Debris ", 1},
        {"nil", true, true, "Collide(Crate) Damage(12,1,nil) Vibrate(Shake,0.5) Explode Debris ", 1},
        {"42", true, true, "Collide(Crate) Damage(12,1,nil) Vibrate(Shake,0.5) Explode Debris ", 1},
        {"'Hit Continue'", false, false, "Collide(Crate) ", 1},
        {"'Ignore'", false, false, "Collide(Crate) ", 0},
        {"'Reflect'", true, false, "Collide(Crate) Reflect(false) ", 0},
        {"'Bounce'", true, false, "Collide(Crate) Reflect(false) ", 0},
        {"'Whatever'", false, false, "Collide(Crate) ", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.response);
        ClearLog();
        mHost.sounds.clear();
        mHost.messages.clear();
        mScene.created.clear();
        QVProjectile* shot = MakeShot();
        ASSERT_TRUE(mScript.RunString((std::string("__instance.Response = ") + c.response).c_str()));
        HitTarget(*shot);
        EXPECT_EQ(shot->IsHitThisStep(), c.hitFlag);
        EXPECT_EQ(shot->IsMarkedForDestruction(), c.destroyed);
        EXPECT_EQ(Log(), c.log);
        ASSERT_EQ(mHost.sounds.size(), c.sounds);
        if (c.sounds)
        {
            EXPECT_EQ(mHost.sounds[0].name, "Clang");
            EXPECT_EQ(mHost.sounds[0].owner, shot);
        }
        // The explosion is made beside the projectile, at the contact.
        EXPECT_EQ(mScene.created.size(), c.destroyed ? 1u : 0u);
        if (!mScene.created.empty())
        {
            EXPECT_EQ(mScene.created[0]->GetName().GetStd(), "Boom");
            EXPECT_EQ(mScene.created[0]->GetLocalTranslate(), QVPreciseVector(1.0, 2.0, 3.0));
        }
    }
}

// A script without the collision method makes every contact a hit.
TEST_F(QVProjectileTest, WithoutACollisionMethodEveryContactIsAHit)
{
    QVProjectile* shot = MakeShot("Name = 'Bare'");
    HitTarget(*shot);
    EXPECT_EQ(shot->GetCollisionResponse(), QVEnum("Hit"));
    EXPECT_TRUE(shot->IsMarkedForDestruction());
    EXPECT_TRUE(mReports.GetCount() == 0);
}

// Damage 0, negative or not a number: no damage and no vibration, yet the hit destroys.
TEST_F(QVProjectileTest, OnlyAPositiveDamageDamagesAndShakes)
{
    for (const char* damage : {"0", "-3", "'lots'", "false"})
    {
        SCOPED_TRACE(damage);
        ClearLog();
        QVProjectile* shot = MakeShot();
        ASSERT_TRUE(mScript.RunString((std::string("__instance.Damage = ") + damage).c_str()));
        HitTarget(*shot);
        EXPECT_EQ(Log(), "Collide(Crate) Explode Debris ");
        EXPECT_TRUE(shot->IsMarkedForDestruction());
    }
}

// The owner is passed over until the projectile was reflected (not bounced).
TEST_F(QVProjectileTest, TheOwnerIsHitOnlyAfterAReflect)
{
    QVEntity* shooter = Make("Name = 'Shooter'");
    shooter->SetParent(mpWorld);
    SetGlobal("shooter", shooter);
    const std::string body = std::string(QV_SHOT_CLASS) + ", OwnerEntity = shooter";

    QVProjectile* fresh = MakeShot(body.c_str());
    HitTarget(*fresh, shooter);
    EXPECT_EQ(Log(), "") << "a fresh projectile passes its owner";

    QVProjectile* bounced = MakeShot(body.c_str());
    ASSERT_TRUE(mScript.RunString("__instance.Response = 'Bounce'"));
    HitTarget(*bounced);
    ClearLog();
    HitTarget(*bounced, shooter);
    EXPECT_EQ(Log(), "") << "after a bounce the owner is still passed";

    QVProjectile* reflected = MakeShot(body.c_str());
    ASSERT_TRUE(mScript.RunString("__instance.Response = 'Reflect'"));
    HitTarget(*reflected);
    Age(*reflected, 6);
    ClearLog();
    HitTarget(*reflected, shooter);
    EXPECT_EQ(Log(), "Collide(Shooter) ") << "after a reflect the owner is answered";
}

// Two reflections less than 0.05 s of age apart destroy the projectile; further apart they do
// not. The speed multiplier follows each reflection.
TEST_F(QVProjectileTest, ReflectionsTooCloseTogetherDestroy)
{
    const struct
    {
        const char* response;
        int32_t steps; // of 1/60 s between the two contacts
        bool destroyed;
    } cases[] = {
        {"'Reflect'", 2, true},
        {"'Reflect'", 4, false},
        {"'Bounce'", 2, true},
        {"'Bounce'", 4, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.response) + " after " + std::to_string(c.steps) + " steps");
        QVProjectile* shot = MakeShot((std::string(QV_SHOT_CLASS) + ", ReflectSpeedMult = 0.5").c_str());
        ASSERT_TRUE(mScript.RunString((std::string("__instance.Response = ") + c.response).c_str()));
        HitTarget(*shot);
        EXPECT_FALSE(shot->IsMarkedForDestruction()) << "the first reflection never destroys";
        Age(*shot, c.steps);
        HitTarget(*shot);
        EXPECT_EQ(shot->IsMarkedForDestruction(), c.destroyed);
    }
}

// With a limit of 0.5 s, contacts at ages 0.1, 0.3 and 0.7 s sound at 0.1 and 0.7 only.
TEST_F(QVProjectileTest, ImpactSoundsKeepTheirLimit)
{
    QVProjectile* shot = MakeShot();
    ASSERT_TRUE(mScript.RunString("__instance.Response = 'Hit Continue'"));
    Age(*shot, 6);
    HitTarget(*shot);
    Age(*shot, 12);
    HitTarget(*shot);
    Age(*shot, 24);
    HitTarget(*shot);
    EXPECT_EQ(mHost.sounds.size(), 2u);
}

// The vibration is doubled when the player rides in the hit vehicle, not when the player is hit.
TEST_F(QVProjectileTest, VibrationDoublesForThePlayersVehicle)
{
    auto* vehicle = new ProjectileFakeVehicle();
    mEntities.emplace_back(vehicle);
    vehicle->SetScript(MakeInstance(QV_TARGET_CLASS));
    vehicle->InitFromScript();
    vehicle->SetParent(mpWorld);
    QVEntity* player = Make(QV_TARGET_CLASS);
    player->SetParent(vehicle);
    mScene.reference = player;

    QVProjectile* atVehicle = MakeShot();
    HitTarget(*atVehicle, vehicle);
    EXPECT_NE(Log().find("Vibrate(Shake,1)"), std::string::npos) << Log();

    ClearLog();
    QVProjectile* atPlayer = MakeShot();
    HitTarget(*atPlayer, player);
    EXPECT_NE(Log().find("Vibrate(Shake,0.5)"), std::string::npos) << Log();
}

// The initial velocity is asked when the body is made and again at the first fixed step, while
// the age is 0; later steps leave it.
TEST_F(QVProjectileTest, InitialVelocityIsAskedWhileTheAgeIsZero)
{
    QVProjectile* shot =
        MakeShot("Name = 'Shot', GetInitialVelocity = function(self) log = log .. 'V ' return QVVector(0, 30, 0) end");
    shot->CreatePhysics();
    EXPECT_EQ(Log(), "V ");
    EXPECT_EQ(shot->GetMovementVelocity(), QVVector(0.0f, 30.0f, 0.0f));
    EXPECT_NE(shot->GetPhysicsProjectile(), nullptr);
    EXPECT_EQ(shot->GetEntityPhysicsObject(), nullptr) << "physics is disabled below stage 6";
    Age(*shot, 2);
    EXPECT_EQ(Log(), "V V ");
}

// A projectile is destroyed at the first frame update at which its age has reached its lifetime.
TEST_F(QVProjectileTest, LifetimeEndsTheProjectile)
{
    QVProjectile* shot = MakeShot("Name = 'Shot'");
    while (shot->GetAge() < 4.0f)
    {
        shot->UpdateTransformsAndBounds();
        ASSERT_FALSE(shot->IsMarkedForDestruction()) << "age " << shot->GetAge();
        Age(*shot, 1);
    }
    shot->UpdateTransformsAndBounds();
    EXPECT_TRUE(shot->IsMarkedForDestruction());
    // A marked projectile ignores further fixed steps.
    const float age = shot->GetAge();
    Age(*shot, 1);
    EXPECT_EQ(shot->GetAge(), age);
}

// The terrain check: a move into the ground, flying down, hits where the segment meets the
// surface and moves the projectile there; a move that flies up out of the ground, a zero move,
// or a planet that is not the projectile's current one do nothing.
TEST_F(QVProjectileTest, TheTerrainIsHitOnlyFlyingIntoIt)
{
    auto* planet = new FlatPlanet();
    mEntities.emplace_back(planet);
    planet->SetScript(MakeInstance("Name = 'Planet'"));
    planet->InitFromScript();
    const struct
    {
        const char* name;
        QVVector forward;
        double fromZ;
        double toZ;
        bool current;
        bool hit;
    } cases[] = {
        {"down into the ground", QVVector(0.0f, 0.2f, -1.0f), 1.0, -1.0, true, true},
        {"flying up", QVVector(0.0f, 0.2f, 1.0f), 1.0, -1.0, true, false},
        {"no move", QVVector(0.0f, 0.2f, -1.0f), 1.0, 1.0, true, false},
        {"not the current planet", QVVector(0.0f, 0.2f, -1.0f), 1.0, -1.0, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClearLog();
        QVProjectile* shot = Make<QVProjectile>(QV_SHOT_CLASS);
        shot->SetParent(planet);
        shot->SetCurrentPlanet(c.current ? planet : nullptr);
        shot->GetLocalTransform().SetRotation(QVMakeRotationMatrix(QVDirectionToAngles(c.forward.Unit())));
        shot->SetTranslate(0.0, 0.0, c.toZ);
        shot->UpdateWorldTransform();
        shot->CheckTerrainImpact(QVPreciseVector(0.0, 0.0, c.fromZ), QVPreciseVector(0.0, 0.0, c.toZ));
        EXPECT_EQ(Log(), c.hit ? "Collide(Planet) Explode Debris " : "");
        EXPECT_EQ(shot->IsMarkedForDestruction(), c.hit);
        if (c.hit)
        {
            // The test segment leads the move by half the bounding radius, and so does the place.
            EXPECT_NEAR(shot->GetLocalTranslate().z, shot->GetBoundsRadius() * 0.5, 1e-6) << "moved to where it met the ground";
        }
    }
}

namespace
{
// An interior's worldspace: its physics world has floors and walls, no terrain.
class InteriorSpace : public QVWorldspaceEntity
{
public:
    bool IsInteriorEntity() const override { return true; }
};
} // namespace

// Full simulation (stage 7) waits for terrain under a projectile on a planet; inside an
// interior there is none to wait for, and a shot that waited would hang where it was fired.
TEST_F(QVProjectileTest, AShotInsideAnInteriorEntersFullSimulationWithoutTerrain)
{
    auto* planet = new FlatPlanet();
    mEntities.emplace_back(planet);
    planet->SetScript(MakeInstance("Name = 'Planet'"));
    planet->InitFromScript();
    auto* interior = new InteriorSpace();
    mEntities.emplace_back(interior);
    interior->SetScript(MakeInstance("Name = 'Building'"));
    interior->InitFromScript();
    const struct
    {
        const char* name;
        QVWorldspaceEntity* space;
        bool enters;
    } cases[] = {
        {"on a planet with no terrain under it", planet, false},
        {"inside an interior", interior, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        QVProjectile* shot = Make<QVProjectile>(QV_SHOT_CLASS);
        shot->SetParent(c.space);
        ASSERT_EQ(shot->GetPlanet(), c.space);
        EXPECT_EQ(shot->CanEnterStage(7, 8), c.enters);
    }
}
