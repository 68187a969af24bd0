/*
 * Tests the model file loader by writing a small two-node model to a temporary folder and loading
 * it back. The undamaged model is read in a range of format versions; other tests take the written
 * file apart into lines, cut it, change a line or swap a block, and write it again. A refused file
 * gives a null result, and a report recorder shows whether the loader named the file. The object
 * codec has to be installed while a test runs, which the fixture takes care of.
 */
#include "common/QVTestSupport.h"
#include "entities/QVObjectCodec.h"
#include "render/geometry/QVGeometry.h"
#include "render/geometry/QVMeshBuilders.h"
#include "render/geometry/QVLoadObjectFile.h"
#include "render/geometry/QVModelWriter.h"
#include "render/geometry/QVRenderObjectCodec.h"
#include "render/materials/QVMaterialEye.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
class QVLoadObjectFileTest : public testing::Test
{
protected:
    // The codec is a process-wide setting, so TearDown clears it again and later tests do not
    // inherit it.
    void SetUp() override { QVObjectCodec::Install(&QVRenderObjectCodec::Get()); }
    void TearDown() override { QVObjectCodec::Install(nullptr); }

    // A box (two palette entries, a texture) with a sphere child moved up by 2.
    static QVSmartReference<QVGeometry> MakeModel()
    {
        QVSmartReference<QVGeometry> root = QVCreateBoxGeometry(2, 4, 6);
        root->SetName("Hull");
        // The whole part of this value picks the palette entry and the 0.1 is added on top. Odd
        // vertices get 1.1 and so use entry 1; vertex 5, which the read-back test looks at, is one
        // of them.
        for (int32_t i = 0; i < root->GetVertices()->GetCount(); ++i)
            (*root->GetVertices())[i].mTexCoord1[0] = static_cast<float>(i % 2) + 0.1f;
        (*root->GetVertices())[5].mTexCoord0[0] = 0.25f;
        (*root->GetVertices())[5].mTexCoord0[1] = 0.75f;
        QVSmartReference<QVMaterial> material(new QVMaterial());
        material->GetEntry(0).mName = QVEnum("Hull");
        material->GetEntry(1).mName = QVEnum("Trim");
        material->SetColor(1, 0.5f, 0.25f, 1.0f);
        material->SetTexture(QVEnum("plate"));
        root->SetMaterial(material.Get());
        // Not zero on purpose for the checks: a loaded root must come back with an identity
        // transform, which a root at the origin could not show.
        root->SetTranslate(5, 5, 5);

        QVSmartReference<QVGeometry> child = QVCreateSphereGeometry(2, 1);
        child->SetName("Dome");
        QVSmartReference<QVMaterial> childMaterial(new QVMaterial());
        childMaterial->GetEntry(0).mName = QVEnum("Glass");
        child->SetMaterial(childMaterial.Get());
        child->SetTranslate(0, 2, 0);
        child->SetParent(root.Get());
        return root;
    }

    // Returns the path even when writing fails; the failed expectation then marks the test, and
    // the load that follows fails too. A second call with the same name overwrites the first file.
    std::string Write(const QVSmartReference<QVGeometry>& inModel, int32_t inVersion, const char* inName = "m.qvm")
    {
        const std::string path = (mFolder.GetPath() / inName).string();
        EXPECT_TRUE(QVWriteModelFile(path.c_str(), *inModel, inVersion));
        return path;
    }

    static std::vector<std::string> ReadLines(const std::string& inPath)
    {
        // Opened as binary so that the carriage returns arrive on every platform, where the next
        // loop takes them off itself.
        std::ifstream in(inPath, std::ios::binary);
        std::vector<std::string> lines;
        // Drops one trailing carriage return and leaves lines without one as they are. The empty
        // check comes first because back() on an empty string is undefined.
        for (std::string line; std::getline(in, line);)
            lines.push_back(line.substr(0, line.size() - (line.empty() || line.back() != '\r' ? 0 : 1)));
        return lines;
    }

    // Writes the first inCount lines, each ended by a carriage return and a line feed. A count
    // beyond the list writes the whole list, and 0 writes an empty file.
    std::string WriteLines(const std::vector<std::string>& inLines, size_t inCount, const char* inName = "d.qvm")
    {
        std::string text;
        for (size_t i = 0; i < inCount && i < inLines.size(); ++i)
            text += inLines[i] + "\r\n";
        return mFolder.WriteFile(inName, text).string();
    }

    QVTempFolder mFolder;
};
} // namespace

TEST_F(QVLoadObjectFileTest, EveryVersionReadsBack)
{
    const QVSmartReference<QVGeometry> model = MakeModel();
    for (int32_t version : {0, 1, 2, 4, 5, 15, 16, 19, 20, 21})
    {
        SCOPED_TRACE(version);
        // A new recorder for each version, so the zero count below speaks for this version alone.
        QVReportRecorder reports;
        QVSmartReference<QVObject> loaded = QVLoadObjectFile(Write(model, version).c_str());
        ASSERT_TRUE(loaded);
        EXPECT_EQ(reports.GetCount(), 0u);
        QVGeometry* root = loaded->AsGeometry();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->GetName(), "Hull");
        EXPECT_EQ(root->GetLocalTransform().mTranslation.x, 0.0) << "a loaded model has an identity transform";
        ASSERT_EQ(root->GetVertices()->GetCount(), 24);
        ASSERT_EQ(root->GetIndices()->GetCount(), 36);
        // Order matters as well as content, since reordered indices would turn triangles round.
        for (int32_t i = 0; i < 36; ++i)
            EXPECT_EQ((*root->GetIndices())[i], (*model->GetIndices())[i]);
        const QVVertex& vertex = (*root->GetVertices())[5];
        EXPECT_EQ(vertex.mPosition, (*model->GetVertices())[5].mPosition);
        EXPECT_FLOAT_EQ(vertex.mTexCoord0[0], 0.25f);
        EXPECT_FLOAT_EQ(vertex.mTexCoord0[1], 0.75f);
        // The palette value is the index + 0.1 from version 1; before it every vertex has 0.
        EXPECT_FLOAT_EQ(vertex.mTexCoord1[0], version >= 1 ? 1.1f : 0.1f);
        // The box is 2 by 4 by 6 around its centre, so its upper corner is (1, 2, 3). The file's
        // reader must have worked out the bounds for this to hold.
        EXPECT_EQ(root->GetSharedData()->GetBox().mMax, QVVector(1, 2, 3));

        QVMaterial* material = root->GetMaterial();
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(material->GetEntry(1).mName.GetString(), "Trim");
        EXPECT_FLOAT_EQ(material->GetEntry(1).mDiffuse.x, 0.5f);
        EXPECT_NEAR(material->GetEntry(1).mSpecularHardness, 50.0f, 1e-3f);
        EXPECT_EQ(material->GetTexture().GetString(), "plate");

        ASSERT_EQ(root->GetChildCount(), 1);
        QVGeometry* child = root->GetChild(0)->AsGeometry();
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->GetName(), "Dome");
        EXPECT_EQ(child->GetLocalTransform().mTranslation.y, 2.0);
        // A sphere built with n = 2 has 6 * 3 * 3 = 54 vertices. The child also keeps its
        // translation, unlike the root.
        EXPECT_EQ(child->GetVertices()->GetCount(), 54);
        EXPECT_EQ(child->GetMaterial()->GetFirstEntryName().GetString(), "Glass");
    }
}

TEST_F(QVLoadObjectFileTest, MissingFilesAreSilentAndOtherFilesReported)
{
    QVReportRecorder reports;
    // A path with no file behind it gives null and no report, so callers can probe for a model
    // quietly.
    EXPECT_FALSE(QVLoadObjectFile((mFolder.GetPath() / "none.qvm").string().c_str()));
    EXPECT_EQ(reports.GetCount(), 0u);
    EXPECT_FALSE(QVLoadObjectFile(mFolder.WriteFile("x.qvm", "hello\r\n").string().c_str()));
    EXPECT_FALSE(QVLoadObjectFile(mFolder.WriteFile("y.qvm", "QVG\r\n20\r\nSTART OBJECT\r\nSPACESHIP\r\n").string().c_str()));
    EXPECT_TRUE(reports.Contains("No result from loading file: "));
}

TEST_F(QVLoadObjectFileTest, EveryTruncationIsRefusedWithTheFileNamed)
{
    const std::vector<std::string> lines = ReadLines(Write(MakeModel(), 20));
    // Makes sure the loop below has a full file to cut, since a short or empty one would let it
    // pass with little tested.
    ASSERT_GT(lines.size(), 400u);
    for (size_t count = 0; count < lines.size(); ++count)
    {
        QVReportRecorder reports;
        const std::string path = WriteLines(lines, count);
        EXPECT_FALSE(QVLoadObjectFile(path.c_str())) << "cut after " << count << " lines";
        // The empty file must be refused too, but no report is asked of it. From one line on, the
        // report has to contain the path.
        if (count > 0)
        {
            EXPECT_TRUE(reports.Contains(path.c_str())) << "cut after " << count << " lines";
        }
    }
    // The control: the same lines uncut do load, so the refusals above come from the cut and not
    // from the rewriting.
    EXPECT_TRUE(QVLoadObjectFile(WriteLines(lines, lines.size()).c_str()));
}

TEST_F(QVLoadObjectFileTest, DamagedCountsAndIndicesAreRefused)
{
    const std::vector<std::string> lines = ReadLines(Write(MakeModel(), 20));
    // Line numbers of the first VERTICES and INDICES, which belong to the root; 0 stands for not
    // found yet, so the child's later blocks do not overwrite them.
    size_t vertices = 0, indices = 0;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        if (lines[i] == "VERTICES" && !vertices)
            vertices = i;
        if (lines[i] == "INDICES" && !indices)
            indices = i;
    }
    struct Damage
    {
        const char* mName;
        size_t mLine;
        const char* mText;
    };
    // Offsets count from the section's heading: + 1 is the count and + 2 the first entry. The root
    // has 24 vertices and 36 indices, so index 24 is one past the last valid 23, and 35 indices
    // would leave a triangle with two corners.
    const Damage damages[] = {
        {"negative vertex count", vertices + 1, "-1"},
        {"vertex count beyond the file", vertices + 1, "2000000000"},
        {"vertex count too large by one", vertices + 1, "25"},
        {"no VERTICES line", vertices, "VERTEX"},
        {"no INDICES line", indices, "INDEX"},
        {"negative index count", indices + 1, "-3"},
        {"index count beyond the file", indices + 1, "1500000000"},
        {"index count not whole triangles", indices + 1, "35"},
        {"index past the vertices", indices + 2, "24"},
        {"negative index", indices + 5, "-1"},
        {"negative palette count", indices + 39, "-2"},
    };
    // Confirms the layout that the last damage relies on: the heading, the count and 36 indices
    // fill lines + 0 to + 37, so MATERIALS stands at + 38 and its palette count at + 39.
    ASSERT_EQ(lines[indices + 38], "MATERIALS");
    for (const Damage& damage : damages)
    {
        SCOPED_TRACE(damage.mName);
        // Starts from the intact lines each time, so one line is wrong per case and a refusal can
        // be put down to it.
        std::vector<std::string> damaged = lines;
        damaged[damage.mLine] = damage.mText;
        QVReportRecorder reports;
        const std::string path = WriteLines(damaged, damaged.size());
        EXPECT_FALSE(QVLoadObjectFile(path.c_str()));
        EXPECT_TRUE(reports.Contains(path.c_str()));
    }
}

TEST_F(QVLoadObjectFileTest, UnknownMaterialTypeLeavesTheGeometryWithoutOne)
{
    std::vector<std::string> lines = ReadLines(Write(MakeModel(), 20));
    size_t materials = 0;
    while (lines[materials] != "MATERIALS")
        ++materials;
    // Replace the root's material block (two entries of 17 lines after the count) by "SHINY".
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(materials) + 1,
                lines.begin() + static_cast<std::ptrdiff_t>(materials) + 2 + 2 * 17);
    lines[materials] = "SHINY";
    QVReportRecorder reports;
    QVSmartReference<QVObject> loaded = QVLoadObjectFile(WriteLines(lines, lines.size()).c_str());
    ASSERT_TRUE(loaded);
    // An unknown type costs the node its material but not the load, unlike the damaged counts,
    // which refuse the whole file.
    EXPECT_EQ(loaded->AsGeometry()->GetMaterial(), nullptr);
    EXPECT_TRUE(reports.Contains("Loading: Not recognizing material type: SHINY"));
}

// A loaded geometry becomes an eye by its name "Eye" or by its material's first palette entry
// named "Eye"; the eye material keeps the loaded palette. Other geometries keep plain materials.
TEST_F(QVLoadObjectFileTest, EyeGeometryLoadsWithAnEyeMaterial)
{
    QVSmartReference<QVGeometry> root = MakeModel();
    // Adds a box under the root whose name and first palette entry are set separately, so that
    // each of the two ways to become an eye can be tried alone.
    const auto addPart = [&](const char* inName, const char* inFirstEntry) {
        QVSmartReference<QVGeometry> part = QVCreateBoxGeometry(1, 1, 1);
        part->SetName(inName);
        QVSmartReference<QVMaterial> material(new QVMaterial());
        material->GetEntry(0).mName = QVEnum(inFirstEntry);
        material->SetColor(0, 0.25f, 0.5f, 0.75f);
        part->SetMaterial(material.Get());
        part->SetParent(root.Get());
    };
    // Lens qualifies by its palette entry and Eye by its name. Visor has the entry "Eyes", which
    // shows that the whole name must match and not just its start.
    addPart("Lens", "Eye");
    addPart("Eye", "Glass");
    addPart("Visor", "Eyes");

    QVReportRecorder reports;
    QVSmartReference<QVObject> loaded = QVLoadObjectFile(Write(root, 21).c_str());
    ASSERT_TRUE(loaded);
    struct Case
    {
        const char* mName;
        bool mEye;
    };
    for (const Case& c : {Case{"Hull", false}, Case{"Dome", false}, Case{"Lens", true}, Case{"Eye", true}, Case{"Visor", false}})
    {
        SCOPED_TRACE(c.mName);
        QVObject* node = loaded->FindNamed(QVEnum(c.mName));
        ASSERT_NE(node, nullptr);
        QVMaterial* material = node->AsGeometry()->GetMaterial();
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(material->AsMaterialEye() != nullptr, c.mEye);
        if (c.mEye)
        {
            // The 0.5 is the green part that addPart gave entry 0, so it must have been carried
            // over into the eye material.
            EXPECT_FLOAT_EQ(material->GetEntry(0).mDiffuse.y, 0.5f) << "the loaded palette is kept";
            EXPECT_FALSE(material->IsShared());
        }
    }
    EXPECT_EQ(reports.GetCount(), 0u);
}
