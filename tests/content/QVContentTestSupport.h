#pragma once

// Shared set-up of the content manager tests: a Lua state of its own (with the vector class
// bound as the script bindings bind it), a fresh content manager, a report recorder, and the
// fakes that stand in for the objects of the libraries above the content data.

#include "common/QVTestSupport.h"
#include "content/manager/QVContentManager.h"
#include "content/manager/QVContentObjectOps.h"
#include "content/registries/QVInteriorBoundsFactory.h"
#include "content/registries/QVTerrainGeometryFactory.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

class QVContentScriptTest : public ::testing::Test
{
protected:
    void SetUp() override;

    // Runs Lua code; the test fails when it does not run.
    void Run(const std::string& inCode);
    // The value of a Lua expression.
    QVScriptVar Eval(const std::string& inExpression);
    // Whether two Lua values are equal, tables compared key by key, deeply.
    bool DeepEqual(const QVScriptVar& inA, const QVScriptVar& inB);

    QVReportRecorder mReports;
    // Declared before the manager: the manager's stored tables go before their Lua state.
    QVScript mScript;
    std::unique_ptr<QVContentManager> mpManager = std::make_unique<QVContentManager>();
};

// An object of the libraries above, as the fakes make and clone it.
class QVFakeContentObject : public QVRefObject
{
public:
    explicit QVFakeContentObject(int inValue = 0) : mValue(inValue) {}
    int mValue;
    std::atomic<int> mPrepareCount{0};
    std::atomic<int> mResetCount{0};
    bool mHasMaterial = true;
};

class QVFakeObjectOps : public QVContentObjectOps
{
public:
    QVSmartReference<QVRefObject> CloneObject(QVRefObject* inObject) override;
    void PrepareObject(QVRefObject* inObject) override;
    std::atomic<int> mCloneCount{0};
};

class QVFakeTerrainGeometryFactory : public QVTerrainGeometryFactory
{
public:
    QVSmartReference<QVRefObject> CreateTerrainGeometry() override;
    void ResetTerrainGeometry(QVRefObject* ioGeometry) override;
    std::atomic<int> mCreateCount{0};
};

// Bounds that remember how they were made.
class QVFakeBounds : public QVRefObject
{
public:
    QVFakeBounds(int32_t inWidth, int32_t inHeight, bool inEntrance)
        : mWidth(inWidth), mHeight(inHeight), mEntrance(inEntrance)
    {
    }
    int32_t mWidth;
    int32_t mHeight;
    bool mEntrance;
};

class QVFakeInteriorBoundsFactory : public QVInteriorBoundsFactory
{
public:
    QVSmartReference<QVRefObject> CreateBounds(QVEnum inName, int32_t inWidth, int32_t inHeight, const QVVector& inLow,
                                               const QVVector& inHigh) override;
    QVSmartReference<QVRefObject> CreateEntranceBounds(QVEnum inName) override;
    void GetCellSize(QVRefObject* inBounds, int32_t& outWidth, int32_t& outHeight) override;
    int mCreateCount = 0;
};
