#pragma once

// The shared fixture of the entity tests: a host that records the render messages, a scene
// with a reference entity and a component store of its own, and a Lua state with the bound
// vector, transform and node classes. The bindings are made in QVEntityTestFixture.cpp, so the
// test files do not compile the binding library.
#include "common/QVTestSupport.h"
#include "entities/QVEntityTestFakes.h"
#include "entities/QVObject.h"
#include "entities/creation/QVCreationInfo.h"
#include "entities/entity/QVEntity.h"
#include "entities/entity/QVEntityHost.h"
#include "entities/entity/QVEntityScene.h"
#include "entities/entity/QVWorldspaceEntity.h"
#include "runtime/context/QVContext.h"
#include "runtime/context/QVContextBlock.h"
#include "runtime/context/QVMessage.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/math/QVTransform.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <map>
#include <string>
#include <vector>

// An entity whose planet's physics world takes it (or refuses it once).
class PhysicalEntity : public QVEntity
{
public:
    bool PhysicsWorldAccepts() const override { return true; }
    bool PhysicsWorldRejects() const override { return false; }
    void EnterPhysicsWorld() override
    {
        if (refuseOnce && mLifecycleStage >= 6)
        {
            refuseOnce = false;
            SetPhysicsRefused();
        }
    }
    bool refuseOnce = false;
};

class QVEntityTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // An instance of the Lua class whose body is given, made with New.
    QVScriptVar MakeInstance(const char* inClassBody);
    template <typename T = QVEntity>
    T* Make(const char* inClassBody)
    {
        T* entity = new T();
        mEntities.emplace_back(entity);
        entity->SetHost(*mpEntityHost);
        entity->SetScript(MakeInstance(inClassBody));
        entity->InitFromScript();
        return entity;
    }
    QVWorldspaceEntity* MakeWorld();
    // The host the entities made here and the scene's entities get (the recording host unless a
    // test hands in another).
    void UseHost(QVEntityHost& ioHost)
    {
        mpEntityHost = &ioHost;
        mScene.host = &ioHost;
    }

    // Sets the script's global of the name to the node (as a bound QVObject) or to a copy of
    // the transform (a bound QVTransform).
    void SetGlobal(const char* inName, QVObject* inNode);
    void SetGlobal(const char* inName, const QVTransform& inTransform);
    // Binds the stream class with ReadInt and WriteInt, the stream's script side as the
    // gameplay bindings give it.
    void BindStreamClass();
    // Binds the contact point class with its Normal and Distance, as the gameplay bindings give
    // them (read-only).
    void BindContactPointClass();

    QVReportRecorder mReports;
    QVScript mScript;
    RecordingHost mHost;
    // The host of entities outside a gameplay context, for tests of what it does.
    QVDetachedEntityHost mDetachedHost;
    FakeScene mScene;
    QVEntityHost* mpEntityHost = &mHost;
    std::vector<QVSmartReference<QVObject>> mEntities;
};
