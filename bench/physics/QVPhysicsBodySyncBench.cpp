// The per-frame read-back of rigid bodies: each body's world-transform update (pose at the
// world's pose time, centre added, transform rebuilt) beside reading the same kit poses alone.
// 1000 dynamic boxes in one world; building the scene is outside the timing.

#include "entities/entity/QVEntity.h"
#include "entities/entity/QVWorldspaceEntity.h"
#include "entities/physics/bodies/QVPhysicsBody.h"
#include "entities/physics/shapes/QVPhysicsBoxShape.h"
#include "entities/physics/world/QVPhysicsSystem.h"
#include "entities/physics/world/QVPhysicsWorld.h"
#include "entities/physics/world/QVPhysicsWorldOwner.h"
#include "platform/physics/QVKitBody.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// Both benchmarks build the same Scene, then loop over its bodies: one runs the whole transform
// update, the other only asks each kit body for its pose, so the gap between them is the update's
// cost beyond the read. The world is stepped once during building and not between iterations.
// QV_BODIES sets both the scene's size and the reported item count.
constexpr int QV_BODIES = 1000;

// Acts as the world's owner and as the boxes' parent entity, with fixed answers in place of a real
// scene.
class BenchPlanet : public QVWorldspaceEntity
{
public:
    BenchPlanet()
    {
        mpWorld = new QVPhysicsWorld;
        mpWorld->CreateWorld(false);
        mpWorld->SetOwner(this);
    }
    using QVWorldspaceEntity::ReleasePhysics;
    QVPhysicsWorld* GetPhysicsWorld() override { return mpWorld.Get(); }
    QVWorldspaceFrame* GetOwnerFrame() override { return this; }
    bool IsInScene() const override { return true; }
    bool IsPhysicsReady() const override { return true; }
    QVEntity* GetRecentreEntity() const override { return nullptr; }
    // Declaring this overload hides the base class's others of the same name; the
    // using-declaration above keeps them callable.
    void ReleasePhysics(QVPhysicsWorld&) override {}
    void RefreshPhysics(QVPhysicsWorld&) override {}
    QVSmartReference<QVPhysicsWorld> mpWorld;
};

struct Scene
{
    // Declared first so that it is destroyed last, after the bodies and the planet.
    QVPhysicsSystem mSystem;
    QVSmartReference<BenchPlanet> mpPlanet;
    std::vector<QVSmartReference<QVPhysicsBody>> mBodies;

    Scene()
    {
        mSystem.Init(1);
        mpPlanet = new BenchPlanet;
        QVSmartReference<QVPhysicsBoxShape> shape(new QVPhysicsBoxShape());
        shape->SetExtents(QVVector(-0.5f, -0.5f, -0.5f), QVVector(0.5f, 0.5f, 0.5f), QVVector(1, 1, 1));
        for (int i = 0; i < QV_BODIES; ++i)
        {
            QVSmartReference<QVEntity> entity(new QVEntity());
            // Rows of 32, 2 apart, so boxes spanning -0.5 to 0.5 start without touching: body 33
            // sits at (2, 2), body 999 at (14, 62).
            entity->SetTranslate((i % 32) * 2.0, (i / 32) * 2.0, 1.0);
            entity->SetParent(mpPlanet.Get());
            QVSmartReference<QVPhysicsBody> body(new QVPhysicsBody());
            body->SetShape(shape.Get());
            body->SetMotionType(QV_MOTION_INDEX_SIMULATED);
            body->SetParent(entity.Get());
            body->GetKitBody()->SetLinearVelocity({0.1f, 0.0f, 0.0f});
            mBodies.push_back(body);
        }
        mpPlanet->mpWorld->Step(1.0f / 60.0f);
        mpPlanet->mpWorld->EndSteps(0.005f);
    }

    ~Scene()
    {
        // Runs before any member is destroyed: the world is emptied and its reference dropped
        // while the planet it names as owner still exists.
        mpPlanet->mpWorld->RemoveAllObjects();
        mpPlanet->RemoveAllChildren();
        mpPlanet->mpWorld = nullptr;
    }
};

void BM_BodyWorldTransformUpdate(benchmark::State& ioState)
{
    Scene scene;
    for (auto _ : ioState)
        for (const QVSmartReference<QVPhysicsBody>& body : scene.mBodies)
            body->UpdateWorldTransform();
    ioState.SetItemsProcessed(ioState.iterations() * QV_BODIES);
}
BENCHMARK(BM_BodyWorldTransformUpdate);

void BM_KitPoseReadOnly(benchmark::State& ioState)
{
    Scene scene;
    // Read once, outside the timing; every body is asked for the same moment.
    const float time = scene.mpPlanet->mpWorld->mPoseTime;
    for (auto _ : ioState)
        for (const QVSmartReference<QVPhysicsBody>& body : scene.mBodies)
        {
            QVKitVec3 position;
            QVKitQuat rotation;
            body->GetKitBody()->GetPoseAt(time, position, rotation);
            // Without these the compiler could drop the unused results and the work behind them.
            benchmark::DoNotOptimize(position);
            benchmark::DoNotOptimize(rotation);
        }
    ioState.SetItemsProcessed(ioState.iterations() * QV_BODIES);
}
BENCHMARK(BM_KitPoseReadOnly);
} // namespace
