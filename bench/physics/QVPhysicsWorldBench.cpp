// The layer's world step beside a raw Bullet world stepping the same scene: a few hundred
// boxes and spheres falling onto a mesh floor, colliding and coming to rest (4 s of steps
// from the drop). Scene building is outside the timing.

#include "platform/physics/QVKitBody.h"
#include "platform/physics/QVKitShape.h"
#include "platform/physics/QVKitSystem.h"
#include "platform/physics/QVKitWorld.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
// With 4-unit quads the floor is 96 units wide, far wider than the stack of bodies (about 12
// units), so bodies that roll outwards still have mesh beneath them.
constexpr int QV_GRID = 24;          // floor quads per side
constexpr float QV_CELL = 4.0f;      // quad size
constexpr int QV_BODIES_PER_ROW = 10; // bodies per row and column of a layer
constexpr int QV_LAYERS = 5;          // 500 bodies: boxes and spheres alternate
constexpr int QV_STEPS = 240;
constexpr float QV_DT = 1.0f / 60.0f;

// Flat arrays: three floats per vertex and three indices per triangle. RawScene keeps pointers
// into them, so a Floor must outlive the scenes made from it and must not be resized meanwhile.
struct Floor
{
    std::vector<float> mVertices;
    std::vector<int32_t> mIndices;
};

// A gently waved grid, so contacts are not all on one plane.
Floor MakeFloor()
{
    Floor floor;
    // Centres the grid on the origin: 0.5 * 24 * 4 = 48, so x and y run from -48 to 48.
    const float half = 0.5f * QV_GRID * QV_CELL;
    for (int y = 0; y <= QV_GRID; ++y)
        for (int x = 0; x <= QV_GRID; ++x)
        {
            floor.mVertices.push_back(x * QV_CELL - half);
            floor.mVertices.push_back(y * QV_CELL - half);
            // The remainder minus 2 is between -2 and 2, which gives heights from -0.15 to 0.15.
            // For x = 1, y = 1 it is 10 % 5 - 2 = -2, so -0.15.
            floor.mVertices.push_back(0.3f * static_cast<float>(((x * 7 + y * 3) % 5) - 2) * 0.25f);
        }
    for (int y = 0; y < QV_GRID; ++y)
        for (int x = 0; x < QV_GRID; ++x)
        {
            // A row has one more vertex than quads, hence the stride of 25. Quad 0 gives triangles
            // 0, 1, 26 and 0, 26, 25, both counter-clockwise seen from above.
            const int i = y * (QV_GRID + 1) + x;
            for (int k : {i, i + 1, i + QV_GRID + 2, i, i + QV_GRID + 2, i + QV_GRID + 1})
                floor.mIndices.push_back(k);
        }
    return floor;
}

struct Placement
{
    float x, y, z;
    bool mSphere;
};

// Uses no random numbers, so both scenes get the same bodies in the same order.
std::vector<Placement> MakePlacements()
{
    std::vector<Placement> placements;
    for (int layer = 0; layer < QV_LAYERS; ++layer)
        for (int row = 0; row < QV_BODIES_PER_ROW; ++row)
            for (int column = 0; column < QV_BODIES_PER_ROW; ++column)
            {
                // Layers are offset by half a spacing so the bodies land on each other.
                const float offset = (layer % 2) * 0.6f;
                // Shapes are 1 unit across, so a spacing of 1.3 leaves gaps of 0.3 and no body
                // starts inside another. Centres start at heights 2.0 to 8.0. An even index sum
                // makes a sphere, so neighbours along a row, column or layer differ in shape.
                placements.push_back({(column - QV_BODIES_PER_ROW / 2) * 1.3f + offset, (row - QV_BODIES_PER_ROW / 2) * 1.3f + offset,
                                      2.0f + layer * 1.5f, ((layer + row + column) % 2) == 0});
            }
    return placements;
}

// Both benchmarks call this, so the check keeps Init to one call whichever of them runs first.
void EnsureKit()
{
    if (!QVKitSystem::IsInitialised())
    {
        QVKitSystemDesc desc;
        desc.mHardwareThreads = 1;
        QVKitSystem::Init(desc);
    }
}

// --- the layer ---
struct LayerScene
{
    LayerScene(const Floor& inFloor, const std::vector<Placement>& inPlacements)
    {
        QVKitWorldDesc desc;
        desc.mMin = {-1000.0f, -1000.0f, -1000.0f};
        desc.mMax = {1000.0f, 1000.0f, 1000.0f};
        desc.mGravity = {0.0f, 0.0f, -9.8f};
        desc.mpFilter = nullptr;
        mpWorld = QVKitWorld::Create(desc);
        // Dividing by 3 turns array lengths into counts: 1875 floats are 625 vertices and 3456
        // indices are 1152 triangles.
        mpFloorShape = QVKitShape::CreateMesh(inFloor.mVertices.data(), static_cast<int32_t>(inFloor.mVertices.size() / 3), 12,
                                              inFloor.mIndices.data(), static_cast<int32_t>(inFloor.mIndices.size() / 3), 12);
        mpBox = QVKitShape::CreateBox({0.5f, 0.5f, 0.5f});
        mpSphere = QVKitShape::CreateSphere(0.5f);
        QVKitBodyDesc floor;
        floor.mpShape = mpFloorShape;
        floor.mMotion = QVKitMotion::Fixed;
        floor.mFilterInfo = 1;
        // The floor goes in first, so mBodies.back() is a falling body, which the benchmark reads
        // after the steps.
        mBodies.push_back(QVKitBody::Create(floor));
        for (const Placement& p : inPlacements)
        {
            // Settings not assigned here stay at the descriptor's defaults, whereas RawScene
            // spells its values out. The comparison holds only while the two agree.
            QVKitBodyDesc body;
            body.mpShape = p.mSphere ? mpSphere : mpBox;
            body.mPosition = {p.x, p.y, p.z};
            body.mFilterInfo = 14;
            mBodies.push_back(QVKitBody::Create(body));
        }
        for (QVKitBody* body : mBodies)
            mpWorld->AddBody(body);
    }
    ~LayerScene()
    {
        // Teardown runs against the order of creation: bodies, then the world, then the shapes
        // that the bodies share.
        for (QVKitBody* body : mBodies)
            body->Destroy();
        mpWorld->Destroy();
        mpFloorShape->Release();
        mpBox->Release();
        mpSphere->Release();
    }
    QVKitWorld* mpWorld;
    QVKitShape* mpFloorShape;
    QVKitShape* mpBox;
    QVKitShape* mpSphere;
    std::vector<QVKitBody*> mBodies;
};

// --- raw Bullet with the same settings (damping, friction, restitution, continuous collision) ---
struct RawScene
{
    // Bullet's mesh array takes non-const pointers and does not copy the data, hence the mutable
    // floor. The vertex pointer also needs a Bullet built with float scalars.
    RawScene(Floor& ioFloor, const std::vector<Placement>& inPlacements)
        : mDispatcher(&mConfiguration), mWorld(&mDispatcher, &mBroadphase, &mSolver, &mConfiguration),
          mMesh(static_cast<int>(ioFloor.mIndices.size() / 3), ioFloor.mIndices.data(), 12, static_cast<int>(ioFloor.mVertices.size() / 3),
                ioFloor.mVertices.data(), 12),
          mFloorShape(&mMesh, true, true), mBox(btVector3(0.5f, 0.5f, 0.5f)), mSphere(0.5f)
    {
        mWorld.setGravity(btVector3(0.0f, 0.0f, -9.8f));
        // Bullet then refreshes bounding boxes of active bodies only, so bodies that have gone to
        // sleep cost less per step.
        mWorld.setForceUpdateAllAabbs(false);
        mBox.setMargin(0.05f);
        mFloorShape.setMargin(0.05f);
        // Mass 0 makes the body static in Bullet.
        btRigidBody::btRigidBodyConstructionInfo floor(0.0f, nullptr, &mFloorShape);
        floor.m_friction = 0.5f;
        floor.m_restitution = 0.4f;
        mBodies.push_back(std::make_unique<btRigidBody>(floor));
        for (const Placement& p : inPlacements)
        {
            btCollisionShape* shape = p.mSphere ? static_cast<btCollisionShape*>(&mSphere) : &mBox;
            btVector3 inertia;
            // Without an inertia the body could not be turned by contacts. For mass 1 the sphere
            // gets 0.4 * 0.5 * 0.5 = 0.1 per axis and the box about 0.167.
            shape->calculateLocalInertia(1.0f, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shape, inertia);
            info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
            info.m_friction = 0.5f;
            info.m_restitution = 0.4f;
            info.m_angularDamping = 0.05f;
            mBodies.push_back(std::make_unique<btRigidBody>(info));
            // The swept test starts when a body moves more than 0.25 in one step, which is 15
            // units/s at 60 steps a second. A fall from height 8 alone reaches about 12.5.
            mBodies.back()->setCcdMotionThreshold(0.25f);
            mBodies.back()->setCcdSweptSphereRadius(0.25f);
        }
        for (auto& body : mBodies)
            mWorld.addRigidBody(body.get());
    }
    ~RawScene()
    {
        // Members are destroyed in reverse order, so the bodies go before mWorld. Its destructor
        // visits the objects it still holds, so they have to be taken out first.
        for (auto& body : mBodies)
            mWorld.removeRigidBody(body.get());
    }
    // Declaration order matters: the dispatcher, broadphase and solver must exist before mWorld is
    // constructed from them.
    btDefaultCollisionConfiguration mConfiguration;
    btCollisionDispatcher mDispatcher;
    btDbvtBroadphase mBroadphase;
    btSequentialImpulseConstraintSolver mSolver;
    btDiscreteDynamicsWorld mWorld;
    btTriangleIndexVertexArray mMesh;
    btBvhTriangleMeshShape mFloorShape;
    btBoxShape mBox;
    btSphereShape mSphere;
    std::vector<std::unique_ptr<btRigidBody>> mBodies;
};

// Each iteration needs a new scene, because one already at rest would step more cheaply than a
// falling one.
void BM_LayerWorldStep(benchmark::State& ioState)
{
    EnsureKit();
    Floor floor = MakeFloor();
    const std::vector<Placement> placements = MakePlacements();
    for (auto _ : ioState)
    {
        ioState.PauseTiming();
        auto scene = std::make_unique<LayerScene>(floor, placements);
        ioState.ResumeTiming();
        for (int i = 0; i < QV_STEPS; ++i)
            scene->mpWorld->Step(QV_DT);
        ioState.PauseTiming();
        benchmark::DoNotOptimize(scene->mBodies.back()->GetPosition());
        // Destroyed here while the timer is paused; left to the end of the loop body, it would be
        // timed.
        scene.reset();
        ioState.ResumeTiming();
    }
    ioState.SetItemsProcessed(ioState.iterations() * QV_STEPS);
}

void BM_RawBulletWorldStep(benchmark::State& ioState)
{
    EnsureKit();
    Floor floor = MakeFloor();
    const std::vector<Placement> placements = MakePlacements();
    for (auto _ : ioState)
    {
        ioState.PauseTiming();
        auto scene = std::make_unique<RawScene>(floor, placements);
        ioState.ResumeTiming();
        // With 0 substeps Bullet makes exactly one step of QV_DT per call, instead of accumulating
        // time and possibly making none or two.
        for (int i = 0; i < QV_STEPS; ++i)
            scene->mWorld.stepSimulation(QV_DT, 0);
        ioState.PauseTiming();
        benchmark::DoNotOptimize(scene->mBodies.back()->getWorldTransform());
        scene.reset();
        ioState.ResumeTiming();
    }
    ioState.SetItemsProcessed(ioState.iterations() * QV_STEPS);
}
} // namespace

// The reported time is for a whole run of 240 steps, so 480 ms would mean 2 ms a step.
BENCHMARK(BM_RawBulletWorldStep)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_LayerWorldStep)->Unit(benchmark::kMillisecond)->MinTime(3.0);
