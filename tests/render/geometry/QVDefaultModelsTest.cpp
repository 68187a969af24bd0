#include "common/QVTestSupport.h"
#include "entities/QVObjectCodec.h"
#include "render/geometry/QVGeometry.h"
#include "render/geometry/QVLoadObjectFile.h"
#include "render/geometry/QVModelWriter.h"
#include "render/geometry/QVRenderObjectCodec.h"

#include <gtest/gtest.h>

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
