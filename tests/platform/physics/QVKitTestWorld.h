/*
 * Brings up the kit, a world with a floor and a layer filter for each test, and takes them down
 * again. The helpers record the bodies, worlds and shapes that TearDown lets go, in that order,
 * before it stops the kit. A body that a test destroys itself must be taken off the record with
 * Forget, or TearDown destroys it twice. Warnings gather through the sink until a test takes them.
 */
#pragma once

#include "QVKitTestData.h"
#include "platform/physics/QVKitBody.h"
#include "platform/physics/QVKitGroupFilter.h"
#include "platform/physics/QVKitShape.h"
#include "platform/physics/QVKitSystem.h"
#include "platform/physics/QVKitWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

// A started kit with a recording sink, a +-25 world with gravity and a fixed floor box whose
// top face is at z = 0. Bodies made through MakeBox/MakeSphere are destroyed with the fixture.
class QVKitTestWorld : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QVKitSystemDesc desc;
        // One thread means no workers: submitted jobs run in the caller.
        desc.mHardwareThreads = 1;
        desc.mErrorSink = [this](const char* inText) {
            // The sink and TakeWarnings share the list, so both hold this lock.
            std::lock_guard lock(mWarningsMutex);
            mWarnings.emplace_back(inText);
        };
        ASSERT_TRUE(QVKitSystem::Init(desc));
        mpWorld = MakeWorld({0.0f, 0.0f, -9.8f});
        mpFloorShape = QVKitShape::CreateBox({20.0f, 20.0f, 1.0f});
        mpFloor = MakeBody(mpFloorShape, {0.0f, 0.0f, -1.0f}, QVKitMotion::Fixed, 0);
        mpWorld->AddBody(mpFloor);
    }

    void TearDown() override
    {
        for (QVKitBody* body : mBodies)
            body->Destroy();
        for (QVKitWorld* world : mWorlds)
            world->Destroy();
        for (QVKitShape* shape : mShapes)
            shape->Release();
        // Released by itself because it is not in mShapes.
        mpFloorShape->Release();
        QVKitSystem::Shutdown();
    }

    QVKitWorld* MakeWorld(const QVKitVec3& inGravity)
    {
        QVKitWorldDesc desc;
        desc.mMin = {-25.0f, -25.0f, -25.0f};
        desc.mMax = {25.0f, 25.0f, 25.0f};
        desc.mGravity = inGravity;
        // Every world made here uses the fixture's one filter, and layer pairs disabled after the
        // world was created count too.
        desc.mpFilter = &mFilter;
        QVKitWorld* world = QVKitWorld::Create(desc);
        mWorlds.push_back(world);
        return world;
    }

    QVKitBody* MakeBody(QVKitShape* inShape, const QVKitVec3& inPosition, QVKitMotion inMotion, uint32_t inFilterInfo)
    {
        QVKitBody* body = QVKitTestMakeBody(inShape, inPosition, inMotion, inFilterInfo);
        mBodies.push_back(body);
        return body;
    }

    // The extents are half sizes, so this is a unit box whose centre rests at 0.5 above a surface.
    QVKitBody* MakeBox(const QVKitVec3& inPosition, uint32_t inFilterInfo = 14, QVKitMotion inMotion = QVKitMotion::Dynamic)
    {
        QVKitShape* shape = QVKitShape::CreateBox({0.5f, 0.5f, 0.5f});
        mShapes.push_back(shape);
        return MakeBody(shape, inPosition, inMotion, inFilterInfo);
    }

    void StepFor(float inSeconds, QVKitWorld* inWorld = nullptr)
    {
        QVKitWorld* world = inWorld ? inWorld : mpWorld;
        // Adding 0.5 rounds to the nearest whole step, so 0.1 s gives 6 steps even if the product
        // comes out just below 6.
        for (int i = 0; i < static_cast<int>(inSeconds * 60.0f + 0.5f); ++i)
            world->Step(1.0f / 60.0f);
    }

    // Forgets a body the test destroyed itself.
    void Forget(QVKitBody* inBody) { std::erase(mBodies, inBody); }

    std::vector<std::string> TakeWarnings()
    {
        std::lock_guard lock(mWarningsMutex);
        // Empties the list as it hands it over, so the next call counts just the newer warnings.
        return std::exchange(mWarnings, {});
    }

    QVKitGroupFilter mFilter;
    QVKitWorld* mpWorld = nullptr;
    QVKitShape* mpFloorShape = nullptr;
    QVKitBody* mpFloor = nullptr;
    std::vector<QVKitBody*> mBodies;
    std::vector<QVKitWorld*> mWorlds;
    std::vector<QVKitShape*> mShapes;
    std::mutex mWarningsMutex;
    std::vector<std::string> mWarnings;
};
