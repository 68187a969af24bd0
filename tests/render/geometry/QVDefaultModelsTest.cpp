#include "common/QVTestSupport.h"
#include "entities/QVObjectCodec.h"
#include "render/geometry/QVGeometry.h"
#include "render/geometry/QVLoadObjectFile.h"
#include "render/geometry/QVModelWriter.h"
#include "render/geometry/QVRenderObjectCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace
{
// Vertex and index counts of every geometry of a tree, depth first, with the node names.
std::string Shape(QVObject& inObject)
{
    std::string shape = inObject.GetName().GetStd();
    if (QVGeometry* geometry = inObject.AsGeometry())
        shape += "(" + std::to_string(geometry->GetVertices()->GetCount()) + "," +
                 std::to_string(geometry->GetIndices()->GetCount()) + ")";
    for (int32_t i = 0; i < inObject.GetChildCount(); ++i)
        shape += "[" + Shape(*inObject.GetChild(i)) + "]";
    return shape;
}
} // namespace

// Our default models load, and read back the same when written in every version of the form.
TEST(QVDefaultModels, LoadInEveryVersion)
{
    QVObjectCodec::Install(&QVRenderObjectCodec::Get());
    QVReportRecorder reports;
    QVTempFolder folder;
    const std::filesystem::path models =
        std::filesystem::path(std::getenv("QV_SOURCE_DIR")) / "content" / "Data" / "Models";
    int count = 0;
    for (const auto& file : std::filesystem::directory_iterator(models))
    {
        SCOPED_TRACE(file.path().filename().string());
        QVSmartReference<QVObject> model = QVLoadObjectFile(file.path().string().c_str());
        ASSERT_TRUE(model);
        ++count;
        QVArray<QVGeometry*> geometries(4);
        model->CollectGeometries(geometries);
        ASSERT_FALSE(geometries.IsEmpty());
        for (QVGeometry* geometry : geometries)
        {
            // A hull's "InteriorRoot" marks where its interior starts, and a body part's root
            // only groups its jointed pieces: they may be nodes without faces; every other node
            // has some.
            const bool grouping = geometry->GetName() == QVString("InteriorRoot") || geometry->GetChildCount() > 0;
            if (!grouping)
                EXPECT_GT(geometry->GetIndices()->GetCount(), 0);
            ASSERT_NE(geometry->GetMaterial(), nullptr);
            EXPECT_FALSE(geometry->GetMaterial()->GetFirstEntryName().IsEmpty());
        }
        const std::string shape = Shape(*model);
        for (int32_t version = 0; version <= QV_MODEL_FILE_VERSION; ++version)
        {
            SCOPED_TRACE(version);
            const std::string path = (folder.GetPath() / "v.qvm").string();
            ASSERT_TRUE(QVWriteModelFile(path.c_str(), *model, version));
            QVSmartReference<QVObject> again = QVLoadObjectFile(path.c_str());
            ASSERT_TRUE(again);
            EXPECT_EQ(Shape(*again), shape);
        }
    }
    EXPECT_GE(count, 5);
    EXPECT_TRUE(reports.GetReports().empty());
    QVObjectCodec::Install(nullptr);
}

// The blaster's shot is drawn as a glowing bolt a player can see in flight: its head (where the
// shot's 0.05 m sphere hits) on the origin, a thin tail trailing over half a metre behind it
// against the flight along +Y. A ball of 0.1 m alone showed as a speck of a few pixels that a
// slow frame carried metres on, and players saw no shot at all.
TEST(QVDefaultModels, TheBlasterShotIsABoltTrailingBehindItsHead)
{
    QVObjectCodec::Install(&QVRenderObjectCodec::Get());
    const std::filesystem::path file =
        std::filesystem::path(std::getenv("QV_SOURCE_DIR")) / "content" / "Data" / "Models" / "BlasterShot.qvm";
    QVSmartReference<QVObject> model = QVLoadObjectFile(file.string().c_str());
    ASSERT_TRUE(model);
    QVGeometry* geometry = model->AsGeometry();
    ASSERT_NE(geometry, nullptr);
    QVVector least(1e9f, 1e9f, 1e9f);
    QVVector most(-1e9f, -1e9f, -1e9f);
    for (const QVVertex& vertex : *geometry->GetVertices())
    {
        least = QVVector(std::min(least.x, vertex.mPosition.x), std::min(least.y, vertex.mPosition.y),
                         std::min(least.z, vertex.mPosition.z));
        most = QVVector(std::max(most.x, vertex.mPosition.x), std::max(most.y, vertex.mPosition.y),
                        std::max(most.z, vertex.mPosition.z));
    }
    EXPECT_LE(least.y, -0.5f) << "the tail trails behind the head";
    EXPECT_NEAR(most.y, 0.05f, 1e-3f) << "the head reaches no further than the shot's sphere";
    EXPECT_NEAR(most.x - least.x, 0.1f, 1e-3f) << "thin";
    EXPECT_NEAR(most.z - least.z, 0.1f, 1e-3f);
    ASSERT_NE(geometry->GetMaterial(), nullptr);
    const QVVector glow = geometry->GetMaterial()->GetEntry(0).mEmitColor;
    EXPECT_GT(glow.x + glow.y + glow.z, 1.0f) << "it glows";
    QVObjectCodec::Install(nullptr);
}
