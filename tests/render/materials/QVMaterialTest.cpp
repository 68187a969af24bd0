/*
 * Checks how a material arrives at its render passes, when geometries share or clone it, and how
 * its palette is read from text streams of different data versions. Pass tests set flags and
 * textures, then read the list through SinglePass; that list is cached, so the order of setting,
 * flagging and reading matters. Loading tests build version-dependent text with Entry and run it
 * through LoadMaterial, which also returns the line following the material. That line shows
 * whether Load consumed exactly the fields its version has.
 */
#include "common/QVTestSupport.h"
#include "render/geometry/QVGeometry.h"
#include "render/materials/QVMaterial.h"
#include "render/materials/QVMaterialTerrain.h"
#include "render/materials/QVRenderPassIndex.h"
#include "runtime/io/QVTextFileStream.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
// Reads the pass list, which also builds and caches it if an update is due. The count is checked
// with EXPECT because ASSERT can't be used in a function that returns a value; -1 then keeps an
// empty list from being indexed.
int32_t SinglePass(QVMaterial& ioMaterial)
{
    const QVArray<int32_t>& passes = ioMaterial.GetPasses();
    EXPECT_EQ(passes.GetCount(), 1);
    return passes.GetCount() > 0 ? passes[0] : -1;
}
} // namespace

TEST(QVMaterial, ThePassTableChoosesOnePass)
{
    struct Case
    {
        bool mUnlit;
        const char* mDiffuse;
        const char* mNormal;
        bool mTransparent;
        int32_t mPass;
    };
    // Transparency does not always change the pass: a lit material with only a diffuse texture
    // gets 14 either way, while one without textures goes from 13 to 25.
    const Case cases[] = {
        {true, "d", "", true, 24},   {true, "d", "n", false, 12}, {true, "", "n", true, 23},
        {true, "", "", false, 11},   {false, "d", "n", true, 16}, {false, "d", "", true, 14},
        {false, "d", "", false, 14}, {false, "", "n", true, 15},  {false, "", "", true, 25},
        {false, "", "", false, 13},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.mUnlit << c.mDiffuse << c.mNormal << c.mTransparent);
        QVSmartReference<QVMaterial> material(new QVMaterial());
        material->SetUnlit(c.mUnlit);
        material->SetTransparent(c.mTransparent);
        if (*c.mDiffuse)
            material->SetTexture(QVEnum(c.mDiffuse));
        if (*c.mNormal)
        {
            // Normal textures only come from model files.
            QVTempFolder folder;
            // Version 4 entries have no label, alpha or emission lines. Each ends in three texture
            // names, each followed by a number, and the second name is the normal texture. "bump"
            // sits in the second entry because textures of entry 0 are ignored. The diffuse names
            // are "None", so a texture set above has to survive the load: rows 16 and 15 differ
            // only in that.
            const auto path = folder.WriteFile("m.txt", "2\nA\n0\n0\n0\n0\n0\n0\n50\n0\nNone\n1\nNone\n1\nNone\n1\n"
                                                        "B\n0\n0\n0\n0\n0\n0\n50\n0\nNone\n1\nbump\n1\nNone\n1\nNAME\n");
            QVSmartReference<QVTextFileStream> stream(new QVTextFileStream());
            ASSERT_TRUE(stream->Open(path.string().c_str(), false, false));
            // The version decides which fields Load expects, so it has to be set before loading.
            stream->SetDataVersion(4);
            ASSERT_TRUE(material->Load(*stream));
        }
        EXPECT_EQ(SinglePass(*material), c.mPass);
    }
}

TEST(QVMaterial, PassListIsCachedUntilFlaggedAndExplicitPassesWin)
{
    QVSmartReference<QVMaterial> material(new QVMaterial());
    EXPECT_EQ(SinglePass(*material), QV_PASS_COLOR);
    material->SetUnlit(true);
    // The first read cached the list, and SetUnlit alone doesn't mark it stale.
    EXPECT_EQ(SinglePass(*material), QV_PASS_COLOR) << "no update without the flag";
    material->SetPassUpdate();
    EXPECT_EQ(SinglePass(*material), QV_PASS_UNLIT);

    // The name "None" means no texture, and unlike SetUnlit, SetTexture flags the update itself.
    material->SetTexture(QVEnum("None"));
    EXPECT_TRUE(material->GetPassUpdate());
    EXPECT_TRUE(material->GetTexture().IsEmpty());

    material->AddPass(QV_PASS_DEBUG_GEOMETRY);
    material->AddPass(QV_PASS_DEBUG_GEOMETRY_WIREFRAME);
    QVSmartReference<QVMaterial> clone = material->Clone();
    // By its flags the clone would get the single unlit pass; the explicit passes replace that
    // choice and are copied in the order they were added.
    const QVArray<int32_t>& passes = clone->GetPasses();
    ASSERT_EQ(passes.GetCount(), 2);
    EXPECT_EQ(passes[0], QV_PASS_DEBUG_GEOMETRY);
    EXPECT_EQ(passes[1], QV_PASS_DEBUG_GEOMETRY_WIREFRAME);

    QVSmartReference<QVMaterial> terrain(new QVMaterialTerrain());
    terrain->SetUnlit(true);
    terrain->SetTransparent(true);
    // Terrain keeps its own pass whatever the unlit and transparent flags say.
    EXPECT_EQ(SinglePass(*terrain), QV_PASS_TERRAIN);
    EXPECT_TRUE(terrain->Clone()->IsMaterialTerrain());
}

TEST(QVMaterial, AlphaOnAGeometryClonesTheSharedMaterialAndBlendsIt)
{
    QVSmartReference<QVMaterial> material(new QVMaterial());
    QVGeometry geometry;
    geometry.SetMaterial(material.Get());
    // Reading the pass first fills the shared material's cache, so the blended pass below also
    // shows that the clone does not go on using that list.
    EXPECT_EQ(SinglePass(*geometry.GetMaterial()), QV_PASS_COLOR);
    geometry.SetAlpha(0.5f);
    ASSERT_NE(geometry.GetMaterial(), material.Get());
    EXPECT_FALSE(geometry.GetMaterial()->IsShared());
    EXPECT_EQ(SinglePass(*geometry.GetMaterial()), QV_PASS_COLOR_BLENDED);
    EXPECT_EQ(SinglePass(*material), QV_PASS_COLOR) << "the shared material is untouched";

    // An unshared material is cloned for a copy; a shared one is referred to.
    QVSmartReference<QVObject> copy = geometry.Clone();
    EXPECT_NE(copy->GetMaterial(), geometry.GetMaterial());
    QVGeometry sharing;
    sharing.SetMaterial(material.Get());
    EXPECT_EQ(sharing.Clone()->GetMaterial(), material.Get());

    // A copy keeps its own shared mark and atmosphere flag.
    material->SetAtmosphere(true);
    QVSmartReference<QVMaterial> fresh = geometry.GetMaterial()->Clone();
    // The clone is shared again although its source is not, so the mark is not copied; nor is the
    // atmosphere flag, checked next.
    EXPECT_TRUE(fresh->IsShared());
    EXPECT_FALSE(material->Clone()->IsAtmosphere());
}

namespace
{
// One palette entry in the text form of a version.
std::string Entry(int inVersion, const char* inName, const char* inHardness, const char* inAlpha,
                  const char* inDiffuseTexture)
{
    // Writes the lines in the order Load reads them. Version 5 adds a label in front, 16 an alpha
    // after the hardness, and 20 an emission colour (1, 0, 0) with a bloom of 2. Diffuse is always
    // (0.5, 0.25, 0).
    std::ostringstream out;
    if (inVersion >= 5)
        out << "label\n";
    out << inName << "\n0.5\n0.25\n0\n0\n0\n0\n" << inHardness << "\n";
    if (inVersion > 15)
        out << inAlpha << "\n";
    if (inVersion > 19)
        out << "1\n0\n0\n2\n";
    out << "0\n" << inDiffuseTexture << "\n1\nNone\n1\nNone\n1\n";
    return out.str();
}

// Result of one load. mMaterial is null and mLoaded false if the file could not be opened; mNext
// is the line read after the material.
struct LoadedMaterial
{
    QVSmartReference<QVMaterial> mMaterial;
    bool mLoaded = false;
    std::string mNext;
};

// Appends "NAME" as a sentinel: a Load that reads a line too many or too few leaves something else
// in mNext.
LoadedMaterial LoadMaterial(int inVersion, const std::string& inText)
{
    QVTempFolder folder;
    const auto path = folder.WriteFile("m.txt", inText + "NAME\n");
    QVSmartReference<QVTextFileStream> stream(new QVTextFileStream());
    LoadedMaterial result;
    if (!stream->Open(path.string().c_str(), false, false))
        return result;
    stream->SetDataVersion(inVersion);
    result.mMaterial = new QVMaterial();
    result.mLoaded = result.mMaterial->Load(*stream);
    result.mNext = stream->ReadString().GetStd();
    return result;
}
} // namespace

TEST(QVMaterial, LoadReadsTheFieldsOfEveryVersion)
{
    // Takes both sides of each format change (4 and 5, 15 and 16, 19 and 20), plus one version at
    // either end.
    for (int version : {0, 4, 5, 15, 16, 19, 20, 23})
    {
        SCOPED_TRACE(version);
        const LoadedMaterial loaded =
            LoadMaterial(version, "2\n" + Entry(version, "Hull", "0.5", "0.5", "None") + Entry(version, "Trim", "0.5", "1", "plate"));
        ASSERT_TRUE(loaded.mLoaded);
        EXPECT_EQ(loaded.mNext, "NAME") << "the stream stays in step";
        const QVMaterial& material = *loaded.mMaterial;
        EXPECT_EQ(material.GetEntry(0).mName.GetString(), "Hull");
        EXPECT_EQ(material.GetEntry(1).mName.GetString(), "Trim");
        EXPECT_FLOAT_EQ(material.GetEntry(0).mDiffuse.x, 0.5f);
        // From version 20 a stored hardness of 0.5 loads as 50.5; older versions keep the number
        // as it is.
        EXPECT_FLOAT_EQ(material.GetEntry(0).mSpecularHardness, version > 19 ? 50.5f : 0.5f);
        EXPECT_FLOAT_EQ(material.GetEntry(0).mDiffuseAlpha, version > 15 ? 0.5f : 1.0f);
        // Entry 0's alpha of 0.5 makes the whole material transparent. Before version 16 no alpha
        // is read, so it stays 1 and the material opaque.
        EXPECT_EQ(material.IsTransparent(), version > 15);
        // Without emission lines the emit colour equals the diffuse one, 0.5 in x, and bloom is 1.
        EXPECT_FLOAT_EQ(material.GetEntry(0).mEmitColor.x, version > 19 ? 1.0f : 0.5f);
        EXPECT_FLOAT_EQ(material.GetEntry(0).mEmitBloom, version > 19 ? 2.0f : 1.0f);
        EXPECT_EQ(material.GetTexture().GetString(), "plate");
    }
}

TEST(QVMaterial, LoadTexturesScreenAndDamage)
{
    {
        QVReportRecorder reports;
        const LoadedMaterial loaded = LoadMaterial(
            20, "3\n" + Entry(20, "A", "0", "1", "first") + Entry(20, "B", "0", "1", "second") + Entry(20, "C", "0", "1", "third"));
        ASSERT_TRUE(loaded.mLoaded);
        EXPECT_EQ(loaded.mMaterial->GetTexture().GetString(), "third") << "entry 0's texture is ignored, the last wins";
        // Only "second" and "third" compete, as entry 0 doesn't count, so there is one report and
        // not two.
        EXPECT_EQ(reports.GetCount(), 1u);
        EXPECT_TRUE(reports.Contains("QVG does not support geometeries with multiple diffuse textures: "));
    }
    {
        const LoadedMaterial loaded = LoadMaterial(20, "1\n" + Entry(20, "QVScreenMaterial", "0", "1", "None"));
        EXPECT_TRUE(loaded.mMaterial->IsScreen());
    }
    {
        // More entries than the palette holds: read and dropped, stream kept in step.
        QVReportRecorder reports;
        std::string text = "17\n";
        for (int i = 0; i < 17; ++i)
            text += Entry(20, ("E" + std::to_string(i)).c_str(), "0", "1", "None");
        const LoadedMaterial loaded = LoadMaterial(20, text);
        ASSERT_TRUE(loaded.mLoaded);
        EXPECT_EQ(loaded.mNext, "NAME");
        // Index 14 is the 15th and last entry kept; E15 and E16 are read only to move the stream
        // on to "NAME".
        EXPECT_EQ(loaded.mMaterial->GetEntry(14).mName.GetString(), "E14");
        EXPECT_TRUE(reports.Contains("the entries after the 15th are dropped"));
    }
    {
        QVReportRecorder reports;
        EXPECT_FALSE(LoadMaterial(20, "-3\n").mLoaded);
        // The count promises two entries but the text holds one. The "NAME" line is taken as the
        // second entry's label, and the stream ends before its name.
        EXPECT_FALSE(LoadMaterial(20, "2\n" + Entry(20, "A", "0", "1", "None")).mLoaded);
        EXPECT_TRUE(reports.Contains("Truncated material"));
    }
}
