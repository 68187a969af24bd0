#pragma once

// A fixture for the tileset tests: a temporary game folder whose models folder the tests fill
// with small box models, a content manager reading it through the render side's model
// operations, and a script state for the registration tables.

#include "common/QVScopedCurrentPath.h"
#include "common/QVTestSupport.h"
#include "content/manager/QVContentManager.h"
#include "entities/QVObjectCodec.h"
#include "entities/physics/world/QVPhysicsSystem.h"
#include "interiors/tilesets/QVTilesetPieces.h"
#include "render/content/QVRenderContentOps.h"
#include "render/geometry/QVGeometry.h"
#include "render/geometry/QVMeshBuilders.h"
#include "render/geometry/QVModelWriter.h"
#include "render/geometry/QVRenderObjectCodec.h"
#include "runtime/script/QVScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

// A box 2 wide and 0.2 deep from height inLow to inHigh, moved by inY, with a material whose
// first palette entry is "Hull".
inline QVSmartReference<QVGeometry> MakeTestBox(float inLow, float inHigh, float inY = 0.0f)
{
    QVSmartReference<QVGeometry> box(new QVGeometry());
    box->SetMaterial(new QVMaterial());
    box->GetMaterial()->GetEntry(0).mName = QVEnum("Hull");
    QVMakeBoxGeometry(*box, 2.0f, 0.2f, inHigh - inLow);
    for (QVVertex& vertex : *box->GetVertices())
    {
        vertex.mPosition.z += (inLow + inHigh) / 2.0f;
        vertex.mPosition.y += inY;
    }
    box->SetGeometryData(*box->GetVertices(), *box->GetIndices());
    return box;
}

class QVTilesetTestFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mPhysics.Init(1);
        std::filesystem::create_directories(mFolder.GetPath() / "Data" / "Models");
        mWorking = std::make_unique<QVScopedCurrentPath>(mFolder.GetPath());
        QVObjectCodec::Install(&QVRenderObjectCodec::Get());
        mpContent->SetObjectOps(&QVRenderContentOps::Get());
        mpContent->SetModelOps(&QVRenderContentOps::Get());
        ASSERT_TRUE(mScript.Open());
    }

    void TearDown() override
    {
        mpPieces.reset();
        mpContent.reset();
        mScript.Close();
        QVObjectCodec::Install(nullptr);
        mWorking.reset();
    }

    // A model file of one box 2 wide, 0.2 deep, from height inLow to inHigh; with a child box
    // of its own (offset in +y) when inWithChild.
    void WriteBox(const std::string& inName, float inLow, float inHigh, bool inWithChild = false)
    {
        QVSmartReference<QVGeometry> box = MakeBox(inLow, inHigh, 0.0f);
        if (inWithChild)
            MakeBox(inLow, inHigh, 0.5f)->SetParent(box.Get());
        const std::string path = "Data/Models/" + inName + ".qvm";
        ASSERT_TRUE(QVWriteModelFile(QVString(path), *box, QV_MODEL_FILE_VERSION));
    }

    // A wall piece's model as the construction turns it: 0.2 thick across its wall line (x = 0),
    // 2 long along y, from height inLow to inHigh.
    void WriteWall(const std::string& inName, float inLow, float inHigh)
    {
        QVSmartReference<QVGeometry> box = MakeBox(inLow, inHigh, 0.0f);
        for (QVVertex& vertex : *box->GetVertices())
            std::swap(vertex.mPosition.x, vertex.mPosition.y);
        box->SetGeometryData(*box->GetVertices(), *box->GetIndices());
        const std::string path = "Data/Models/" + inName + ".qvm";
        ASSERT_TRUE(QVWriteModelFile(QVString(path), *box, QV_MODEL_FILE_VERSION));
    }

    static QVSmartReference<QVGeometry> MakeBox(float inLow, float inHigh, float inY) { return MakeTestBox(inLow, inHigh, inY); }

    // A registration-like record stored directly.
    void StoreTileset(const char* inName, const char* inPrefix)
    {
        QVInteriorTileset tileset;
        tileset.mName = QVEnum(inName);
        tileset.mDisplayName = QVEnum(inName);
        tileset.mFilePrefix = inPrefix;
        tileset.mGridWidth = 2.0f;
        tileset.mGridHeight = 3.0f;
        mpContent->SetInteriorTileset(tileset.mName, tileset);
    }

    static QVTilesetPieceKey Key(const char* inTileset, int32_t inKind, int32_t inVariant = 1, const char* inStyle = nullptr,
                                 bool inTop = true, bool inBottom = true)
    {
        QVTilesetPieceKey key;
        key.mTileset = QVEnum(inTileset);
        key.mKind = inKind;
        key.mVariant = inVariant;
        key.mStyle = inStyle ? QVEnum(inStyle) : QVEnum();
        key.mTop = inTop;
        key.mBottom = inBottom;
        return key;
    }

    QVGeometry* Piece(const QVTilesetPieceKey& inKey, bool inPhysics = false)
    {
        mHeld = mpContent->GetTilesetGeometry(inKey, inPhysics);
        auto* object = dynamic_cast<QVObject*>(mHeld.Get());
        return object ? object->AsGeometry() : nullptr;
    }

    static float MinZ(QVGeometry& inGeometry)
    {
        float low = 1e9f;
        for (const QVVertex& vertex : *inGeometry.GetVertices())
            low = std::min(low, vertex.mPosition.z);
        return low;
    }

    static float MaxZ(QVGeometry& inGeometry)
    {
        float high = -1e9f;
        for (const QVVertex& vertex : *inGeometry.GetVertices())
            high = std::max(high, vertex.mPosition.z);
        return high;
    }

    QVReportRecorder mReports;
    QVPhysicsSystem mPhysics;
    QVTempFolder mFolder;
    std::unique_ptr<QVScopedCurrentPath> mWorking;
    std::unique_ptr<QVContentManager> mpContent = std::make_unique<QVContentManager>();
    std::unique_ptr<QVTilesetPieces> mpPieces = std::make_unique<QVTilesetPieces>(*mpContent);
    QVScript mScript;
    QVSmartReference<QVRefObject> mHeld;
};
