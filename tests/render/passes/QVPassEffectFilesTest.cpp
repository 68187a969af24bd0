// The skybox effect files and the shared constant-buffer header, compiled and translated
// without a device: their blocks must have the sizes of the engine's CPU images, or the
// shaders would read the wrong places.
#include "common/QVTestSupport.h"
#include "platform/shader/QVGlslLinkCheck.h"
#include "platform/shader/QVShaderTranslate.h"
#include "render/shaders/QVShaderTestFolder.h"
#include "render/geometry/QVBeamGeometry.h"
#include "render/passes/QVPerFrameConstants.h"
#include "render/passes/QVRenderPassConstants.h"
#include "render/passes/QVRenderPassEye.h"
#include "render/passes/QVRenderPassSkybox.h"
#include "render/passes/QVRenderPassTerrain.h"
#include "render/planet/QVPlanetPassConstants.h"
#include "render/shaders/QVShaderCompiler.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace
{
// Turns the out parameter of QVBuildTestShader into a return value, so a caller can keep the
// translation const or hand it straight to Buffers. It checks nothing itself: the tests judge a
// build by the blocks, outputs and mError of the result, and by the report count at their end.
QVShaderTranslation BuildPassEffectFiles(QVShaderCompiler& ioCompiler, const char* inFile, const char* inEntry, const char* inModel,
                          const QVArray<QVShaderDefine>& inDefines)
{
    QVShaderTranslation result;
    QVBuildTestShader(ioCompiler, inFile, inEntry, inModel, inDefines, result);
    return result;
}

// Indexes the translation's blocks by name; if two share a name, the later one wins. The map holds
// copies, so it stays valid when the translation was a temporary. Look a name up with count()
// before using operator[]: on a missing name operator[] inserts an empty entry, and the failure
// would then read as a wrong size instead of a missing block.
std::map<std::string, QVShaderTranslation::Buffer> Buffers(const QVShaderTranslation& inTranslation)
{
    std::map<std::string, QVShaderTranslation::Buffer> buffers;
    for (const auto& buffer : inTranslation.mBuffers)
        buffers[buffer.mName] = buffer;
    return buffers;
}
} // namespace

TEST(QVPassEffectFiles, SkyboxBlocksHaveTheSizesOfTheEngineImages)
{
    // Locals are destroyed in reverse order, so the compiler goes first, then the recorder, and
    // the folder with the shader copies last. Keep this order of declarations: the folder and the
    // recorder then outlast the compiler that works with them.
    QVShaderTestFolder folder;
    folder.CopyEngineShaders();
    QVReportRecorder reports;
    QVShaderCompiler compiler;
    QVArray<QVShaderDefine> emissive;
    emissive.Add(QVShaderDefine{QVEnum("QV_SHADER_WRITE_EMISSIVE"), QVEnum("1")});
    // Copied from the emissive set, so the instanced build differs from the plain one by the
    // instancing define alone.
    QVArray<QVShaderDefine> instanced(emissive);
    instanced.Add(QVShaderDefine{QVEnum("QV_INSTANCING_COUNT"), QVEnum("50")});

    for (const char* file : {"TolvarSkybox.fx", "TolvarSkyboxRGB.fx"})
    {
        // Both stages are built with the same defines, since they are linked as a pair further
        // down.
        const QVShaderTranslation vs = BuildPassEffectFiles(compiler, file, "VS", "vs_5_0", emissive);
        const QVShaderTranslation ps = BuildPassEffectFiles(compiler, file, "PS", "ps_5_0", emissive);
        auto vsBuffers = Buffers(vs);
        auto psBuffers = Buffers(ps);
        // ASSERT_TRUE leaves the whole test when the block is missing, so the lookups below never
        // run on an entry that operator[] has just made. The second file is then not checked
        // either.
        ASSERT_TRUE(vsBuffers.count("PerFrameConstants")) << file;
        EXPECT_EQ(vsBuffers["PerFrameConstants"].mRegister, 0u);
        EXPECT_EQ(vsBuffers["PerFrameConstants"].mSize, sizeof(QVPerFrameConstants));
        ASSERT_TRUE(vsBuffers.count("ObjectConstants")) << file;
        EXPECT_EQ(vsBuffers["ObjectConstants"].mRegister, 1u);
        EXPECT_EQ(vsBuffers["ObjectConstants"].mSize, sizeof(QVObjectConstants));
        // The pass's own block is looked for in the pixel stage, while the per-frame and object
        // blocks are looked for in the vertex stage.
        ASSERT_TRUE(psBuffers.count("SkyboxConstants")) << file;
        EXPECT_EQ(psBuffers["SkyboxConstants"].mRegister, 3u);
        EXPECT_EQ(psBuffers["SkyboxConstants"].mSize, sizeof(QVRenderPassSkybox::QVSkyboxConstants));
        // Matching blocks do not prove that the outputs of one stage fit the inputs of the other,
        // so the two GLSL texts are linked as well. The log is declared inside the loop, so a
        // failure message carries the text of this pair alone.
        std::string log;
        EXPECT_TRUE(QVLinkGlsl(vs.mGlsl, ps.mGlsl, log)) << file << log;

        const QVShaderTranslation instancedVs = BuildPassEffectFiles(compiler, file, "VS", "vs_5_0", instanced);
        auto instancedBuffers = Buffers(instancedVs);
        // With instancing on, InstanceConstants is expected at register 1, the slot
        // ObjectConstants holds in the plain build. The size is compared with the whole C++
        // struct, so the count given in the define and the struct have to change together.
        ASSERT_TRUE(instancedBuffers.count("InstanceConstants")) << file;
        EXPECT_EQ(instancedBuffers["InstanceConstants"].mRegister, 1u);
        EXPECT_EQ(instancedBuffers["InstanceConstants"].mSize, sizeof(QVInstanceConstants));
    }
    // One recorder covers the builds of both files, so a single report fails the test even when
    // every block matched.
    EXPECT_EQ(reports.GetCount(), 0u);
}

// The planet effect files of the default content: every entry a planet pass asks for compiles
// and reads the four planet blocks at the sizes of the pass's images.
TEST(QVPassEffectFiles, PlanetBlocksHaveTheSizesOfThePlanetPassImages)
{
    QVShaderTestFolder folder;
    folder.CopyEngineShaders();
    QVReportRecorder reports;
    QVShaderCompiler compiler;
    const QVArray<QVShaderDefine> none;
    // Block name to register and byte size; in the loop below slot.first is the register and
    // slot.second the size.
    const std::map<std::string, std::pair<uint32_t, size_t>> expected = {
        {"PlanetGeneralConstants", {0u, sizeof(QVPlanetGeneralConstants)}},
        {"PlanetCoordConstants", {1u, sizeof(QVPlanetCoordConstants)}},
        {"PlanetGenConstants", {2u, sizeof(QVPlanetGenConstants)}},
        {"PlanetVoronoiConstants", {3u, sizeof(QVPlanetVoronoiConstants)}},
    };
    // Pairs a file with one of its pixel entries. The vertex entry is not part of the table
    // because DefaultVS serves all four rows.
    struct Entry
    {
        const char* mFile;
        const char* mEntry;
    };
    for (const Entry& entry : {Entry{"TolvarPlanetTerrain.fx", "PSPlanetHeightsAndNoise"},
                               Entry{"TolvarPlanetTerrain.fx", "PSPlanetNormals"},
                               Entry{"TolvarPlanetColor.fx", "PSPlanetColors"},
                               Entry{"TolvarPlanetColor.fx", "PSSkyboxColors"}})
    {
        // The result is dropped on purpose: the vertex stage counts here only through the reports
        // it may cause, which are checked at the end of the test.
        BuildPassEffectFiles(compiler, entry.mFile, "DefaultVS", "vs_5_0", none);
        auto buffers = Buffers(BuildPassEffectFiles(compiler, entry.mFile, entry.mEntry, "ps_5_0", none));
        for (const auto& [name, slot] : expected)
        {
            if (!buffers.count(name))
                continue; // a stage that does not read the block does not declare it
            EXPECT_EQ(buffers[name].mRegister, slot.first) << entry.mEntry << " " << name;
            EXPECT_EQ(buffers[name].mSize, slot.second) << entry.mEntry << " " << name;
        }
        // The loop above skips absent blocks, so a shader that declared none would pass it. These
        // two checks close that gap for the blocks every entry has to read; the general and
        // generation blocks may be absent without a failure.
        EXPECT_TRUE(buffers.count("PlanetCoordConstants")) << entry.mEntry;
        EXPECT_TRUE(buffers.count("PlanetVoronoiConstants")) << entry.mEntry;
    }
    // The first report's text goes into the message, so a failure shows its cause at once. The
    // condition keeps element 0 from being read when the list is empty.
    EXPECT_EQ(reports.GetCount(), 0u) << (reports.GetCount() ? reports.GetReports()[0].text.GetStd() : std::string());
}

namespace
{
// Gives every name the value "1" and keeps the order, the names of inFirst ahead of those of
// inNames. For example {"QV_SHADER_VERTEX_LIGHTING"} and {"QV_SHADER_WRITE_EMISSIVE"} give two
// defines with the lighting one in front. A name present in both lists is added twice.
QVArray<QVShaderDefine> MakeDefines(std::initializer_list<const char*> inFirst, std::initializer_list<const char*> inNames)
{
    QVArray<QVShaderDefine> defines;
    for (const char* name : inFirst)
        defines.Add(QVShaderDefine{QVEnum(name), QVEnum("1")});
    for (const char* name : inNames)
        defines.Add(QVShaderDefine{QVEnum(name), QVEnum("1")});
    return defines;
}

// Compares the whole semantic, index digit included: "SV_TARGET0" matches, "SV_TARGET" or
// "SV_TARGET1" does not.
bool HasOutput(const QVShaderTranslation& inTranslation, const std::string& inSemantic)
{
    for (const auto& output : inTranslation.mOutputs)
        if (output.mSemantic == inSemantic)
            return true;
    return false;
}
} // namespace

// The atmosphere and star files and the portal forms of the object file, in every variant their
// passes compile: the three engine blocks at their slots and sizes, the outputs the passes' blends
// read (the dual-source forms translated as the layer builds them), and stages that link.
TEST(QVPassEffectFiles, AtmosphereAndPortalFilesCompileInEveryVariantOfTheirPasses)
{
    QVShaderTestFolder folder;
    folder.CopyEngineShaders();
    QVReportRecorder reports;
    QVShaderCompiler compiler;
    // One effect file as a pass uses it. There is no pixel entry in the row because each file is
    // built with "PS".
    struct Row
    {
        const char* mFile;
        const char* mVertexEntry;
        // An initializer_list does not own its elements. The names live as long as the rows table
        // because the table is initialised in place; a Row copied out of it would still point into
        // the table's arrays, so the loop takes rows by reference.
        std::initializer_list<const char*> mDefines;
        // Adds a third variant with the logarithmic depth define.
        bool mLogarithmicDepth;
        // Has the pixel shader translated a second time in its dual-source form.
        bool mDualSource;
        std::initializer_list<const char*> mOutputs;
        // Checked in both directions: gl_FragDepth has to appear when this is true and must not
        // appear when it is false.
        bool mWritesDepth;
    };
    // Seven rows: the filter has two variants and the other six have three each, so 2 + 6 * 3 = 20
    // variants are built. The QV_SHADER_CLEAR_DEPTH row is the only one expected to write depth.
    // The others must not, even in their logarithmic depth variant.
    const Row rows[] = {
        {"TolvarAtmosphereFilter.fx", "ATMOSPHERE_VS", {}, false, false, {"SV_TARGET0"}, false},
        {"TolvarAtmosphereScatter.fx", "ATMOSPHERE_VS", {}, true, true, {"SV_TARGET0", "SV_TARGET1"}, false},
        {"TolvarAtmosphereBlur.fx", "ATMOSPHERE_VS", {"QV_SHADER_WRITE_EMISSIVE"}, true, false, {"SV_TARGET0"}, false},
        {"TolvarStar.fx", "ATMOSPHERE_VS", {}, true, true, {"SV_TARGET0", "SV_TARGET1"}, false},
        {"Tolvar.fx", "VS", {"QV_SHADER_WRITE_DEPTH_BUFFER"}, true, false, {"SV_TARGET0", "SV_TARGET1"}, false},
        {"Tolvar.fx", "VS", {"QV_SHADER_NO_LIGHTING", "QV_SHADER_CLEAR_DEPTH"}, true, false, {"SV_TARGET0"}, true},
        {"Tolvar.fx", "VS", {}, true, false, {"SV_TARGET0"}, false},
    };
    for (const Row& row : rows)
    {
        struct Variant
        {
            QVArray<QVShaderDefine> mDefines;
            const char* mName;
        };
        std::vector<Variant> variants;
        variants.push_back({MakeDefines({}, row.mDefines), "standard"});
        variants.push_back({MakeDefines({"QV_SHADER_VERTEX_LIGHTING"}, row.mDefines), "vertex-lit"});
        if (row.mLogarithmicDepth)
        {
            // Starts again from the plain defines, so logarithmic depth and vertex lighting are
            // never combined in one variant.
            QVArray<QVShaderDefine> defines = MakeDefines({}, row.mDefines);
            defines.Add(QVShaderDefine{QVEnum("QV_SHADER_PIXEL_LOGARITHMIC_DEPTH"), QVEnum("1")});
            variants.push_back({defines, "logarithmic depth"});
        }
        for (const Variant& variant : variants)
        {
            const std::string where = std::string(row.mFile) + " " + variant.mName;
            const QVShaderTranslation vs = BuildPassEffectFiles(compiler, row.mFile, row.mVertexEntry, "vs_5_0", variant.mDefines);
            const QVShaderTranslation ps = BuildPassEffectFiles(compiler, row.mFile, "PS", "ps_5_0", variant.mDefines);
            auto vsBuffers = Buffers(vs);
            ASSERT_TRUE(vsBuffers.count("PerFrameConstants")) << where;
            EXPECT_EQ(vsBuffers["PerFrameConstants"].mSize, sizeof(QVPerFrameConstants)) << where;
            ASSERT_TRUE(vsBuffers.count("ObjectConstants")) << where;
            EXPECT_EQ(vsBuffers["ObjectConstants"].mRegister, 1u) << where;
            EXPECT_EQ(vsBuffers["ObjectConstants"].mSize, sizeof(QVObjectConstants)) << where;
            auto psBuffers = Buffers(ps);
            // Either stage may leave PlanetConstants out, but a stage that declares it must have
            // it at slot 2 in full size. The loop goes over pointers, so the maps are not copied.
            for (auto* buffers : {&vsBuffers, &psBuffers})
            {
                if (!buffers->count("PlanetConstants"))
                    continue;
                EXPECT_EQ((*buffers)["PlanetConstants"].mRegister, 2u) << where;
                EXPECT_EQ((*buffers)["PlanetConstants"].mSize, sizeof(QVPlanetConstants)) << where;
            }
            // Each listed output has to exist; an output that is not listed goes unnoticed. A row
            // with SV_TARGET0 alone therefore does not prove that the shader writes one target.
            for (const char* output : row.mOutputs)
                EXPECT_TRUE(HasOutput(ps, output)) << where << " " << output;
            EXPECT_EQ(ps.mGlsl.find("gl_FragDepth") != std::string::npos, row.mWritesDepth) << where;
            std::string log;
            EXPECT_TRUE(QVLinkGlsl(vs.mGlsl, ps.mGlsl, log)) << where << log;

            if (row.mDualSource)
            {
                // BuildPassEffectFiles gives no way to ask for the dual-source form, so the
                // compiled code is fetched with the same file, entry, model and defines and
                // translated here directly.
                QVSmartReference<QVShaderBlob> blob;
                compiler.GetShader(row.mFile, "PS", "ps_5_0", variant.mDefines, blob);
                // The blob is dereferenced in the next statement, so a missing one has to end the
                // test here.
                ASSERT_TRUE(blob) << where;
                QVShaderTranslation dual;
                // The translator takes a count of 32-bit words while the blob reports bytes, hence
                // the division by 4: 400 bytes are 100 words. The true asks for the dual-source
                // form, and 0 is the result expected of a good translation.
                EXPECT_EQ(QVShaderTranslate(static_cast<const uint32_t*>(blob->GetBufferPointer()),
                                            blob->GetBufferSize() / 4, QVShaderStage::QV_STAGE_PIXEL, true, dual),
                          0)
                    << where << dual.mError;
                // In GLSL the second blend source is an output at the same location with index = 1
                // in its layout, so this text shows that SV_TARGET1 became a blend source and not
                // a second target.
                EXPECT_NE(dual.mGlsl.find("index = 1"), std::string::npos) << where;
            }
        }
    }
    EXPECT_EQ(reports.GetCount(), 0u) << (reports.GetCount() ? reports.GetReports()[0].text.GetStd() : std::string());
}

// The atmosphere and star files read nothing of the render clock (the block members are flattened
// away in the translation, so the sources are read): the same scene gives the same pixels
// whatever the frame timing, as the screenshot tests need.
TEST(QVPassEffectFiles, AtmosphereFilesReadNoRenderClock)
{
    // Reads the shaders in the source tree, not copies in a test folder, so QV_SOURCE_DIR has to
    // be set in the environment the test runs in.
    const std::filesystem::path shaders = std::filesystem::path(std::getenv("QV_SOURCE_DIR")) / "content" / "Shaders";
    // The search does not follow includes, so a shared header is covered only if it is listed
    // itself, as TolvarAtmosphere.fxh is.
    for (const char* file : {"TolvarAtmosphere.fxh", "TolvarAtmosphereFilter.fx", "TolvarAtmosphereScatter.fx",
                             "TolvarAtmosphereBlur.fx", "TolvarStar.fx", "Tolvar.fx"})
    {
        std::ifstream stream(shaders / file);
        ASSERT_TRUE(stream) << file;
        // The parentheses around the first argument are needed: without them the line could be
        // parsed as the declaration of a function named text.
        const std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        // A plain text search, so a mention in a shader comment or inside a longer identifier
        // fails the test too.
        for (const char* clock : {"ElapsedTime", "FrameMagic"})
            EXPECT_EQ(text.find(clock), std::string::npos) << file << " reads " << clock;
    }
}

// The terrain effect: every tier shader of the terrain pass (both lighting sets) compiles,
// links with the terrain vertex shader, reads the four blocks at the sizes of the pass's images
// and samples few enough textures for a stage's 32 units. The detail, mid and distant tiers
// each sample two textures of every terrain record, the very distant tier one.
TEST(QVPassEffectFiles, TerrainTiersFitTheBlocksAndTheTextureUnits)
{
    QVShaderTestFolder folder;
    folder.CopyEngineShaders();
    QVReportRecorder reports;
    QVShaderCompiler compiler;
    const std::map<std::string, std::pair<uint32_t, size_t>> expected = {
        {"PerFrameConstants", {0u, sizeof(QVPerFrameConstants)}},
        {"ObjectConstants", {1u, sizeof(QVObjectConstants)}},
        {"PlanetConstants", {2u, sizeof(QVPlanetConstants)}},
        {"PlanetTextureConstants", {3u, sizeof(QVPlanetTextureConstants)}},
    };
    // Terrain textures sampled per tier (planet tiers add the colour map and planet texture).
    const std::map<std::string, size_t> terrainTextures = {
        {"QV_TERRAIN_TEXTURE_MID", 16u}, {"QV_TERRAIN_TEXTURE_DETAIL", 16u}, {"QV_TERRAIN_TEXTURE_DISTANT", 16u},
        {"QV_TERRAIN_TEXTURE_VERY_DISTANT", 8u}, {"QV_SHADER_PIXEL_LOGARITHMIC_DEPTH", 16u}};
    // Each lighting set gets one vertex shader, built once from the base defines and then linked
    // with the pixel shader of every tier.
    for (bool vertexLit : {false, true})
    {
        QVArray<QVShaderDefine> base;
        if (vertexLit)
            base.Add(QVShaderDefine{QVEnum("QV_SHADER_VERTEX_LIGHTING"), QVEnum("1")});
        base.Add(QVShaderDefine{QVEnum("QV_SHADER_WRITE_DEPTH_BUFFER"), QVEnum("1")});
        base.Add(QVShaderDefine{QVEnum("QV_SHADER_WRITE_EMISSIVE"), QVEnum("1")});
        const QVShaderTranslation vs = BuildPassEffectFiles(compiler, "TolvarTerrain.fx", "VS_TERRAIN", "vs_5_0", base);
        ASSERT_TRUE(vs.mError.empty()) << vs.mError;
        auto vsBuffers = Buffers(vs);
        ASSERT_TRUE(vsBuffers.count("ObjectConstants"));
        EXPECT_EQ(vsBuffers["ObjectConstants"].mSize, sizeof(QVObjectConstants));
        // The tiers and their defines come from the pass itself, so a tier added there is tested
        // here without a change. Its texture count has to be added to terrainTextures if none of
        // the listed names fits it.
        for (int32_t tier = 0; tier < QVRenderPassTerrain::QV_TIER_COUNT; ++tier)
        {
            int32_t count = 0;
            const char* const* names = QVRenderPassTerrain::GetTierDefines(tier, count);
            QVArray<QVShaderDefine> defines(base);
            std::string label;
            for (int32_t i = 0; i < count; ++i)
            {
                defines.Add(QVShaderDefine{QVEnum(names[i]), QVEnum("1")});
                // The label is more than text for messages: the checks below search it for define
                // names to work out how many textures the tier should sample. Keep the full names
                // in it.
                label += std::string(names[i]) + " ";
            }
            const QVShaderTranslation ps = BuildPassEffectFiles(compiler, "TolvarTerrain.fx", "PS", "ps_5_0", defines);
            ASSERT_TRUE(ps.mError.empty()) << label << ps.mError;
            auto buffers = Buffers(ps);
            // Every tier has to read the terrain block; the other blocks are compared only where
            // the shader declares them.
            ASSERT_TRUE(buffers.count("PlanetTextureConstants")) << label;
            for (const auto& [name, slot] : expected)
            {
                if (!buffers.count(name))
                    continue; // a stage that does not read the block does not declare it
                EXPECT_EQ(buffers[name].mRegister, slot.first) << label << name;
                EXPECT_EQ(buffers[name].mSize, slot.second) << label << name;
            }
            const bool planet = label.find("QV_TERRAIN_TEXTURE_PLANET") != std::string::npos;
            // A planet tier that also has the logarithmic depth define samples no terrain
            // textures, only the two planet ones.
            const bool planetOnly = planet && label.find("LOGARITHMIC") != std::string::npos;
            size_t terrain = 0;
            // When several names match, the last in the map's alphabetical order wins: logarithmic
            // depth (16) together with very distant (8) gives 8. The distant name does not match a
            // very distant label, since "VERY_" stands between "TEXTURE_" and "DISTANT" there.
            for (const auto& [define, textures] : terrainTextures)
                if (label.find(define) != std::string::npos)
                    terrain = textures;
            // Has to come after the loop, which has just set 16 for the logarithmic depth define.
            if (planetOnly)
                terrain = 0;
            // An exact count, so a texture that is dropped fails as well as one too many. A detail
            // tier with the planet define needs 16 + 2 = 18, a very distant tier without it 8, and
            // the planet-only tier 0 + 2 = 2.
            EXPECT_EQ(ps.mSamplers.size(), terrain + (planet ? 2u : 0u)) << label;
            EXPECT_LE(ps.mSamplers.size(), 32u) << label;
            std::string log;
            EXPECT_TRUE(QVLinkGlsl(vs.mGlsl, ps.mGlsl, log)) << label << log;
        }
    }
    EXPECT_EQ(reports.GetCount(), 0u) << (reports.GetCount() ? reports.GetReports()[0].text.GetStd() : std::string());
}

// The beam effect file compiles in every variant of the beam pass and reads the Beam Constants
// at the size and place of the beam's image.
TEST(QVPassEffectFiles, BeamFileReadsTheBeamConstants)
{
    QVShaderTestFolder folder;
    folder.CopyEngineShaders();
    QVReportRecorder reports;
    QVShaderCompiler compiler;
    for (const char* extra : {"", "QV_SHADER_VERTEX_LIGHTING", "QV_SHADER_PIXEL_LOGARITHMIC_DEPTH"})
    {
        // Adds the variant's define to every failure in this round, so the messages below need not
        // repeat it.
        SCOPED_TRACE(extra);
        QVArray<QVShaderDefine> defines;
        defines.Add(QVShaderDefine{QVEnum("QV_SHADER_WRITE_EMISSIVE"), QVEnum("1")});
        // Only a name with at least one character becomes a define, so the plain variant does not
        // get one without a name.
        if (*extra)
            defines.Add(QVShaderDefine{QVEnum(extra), QVEnum("1")});
        const QVShaderTranslation vs = BuildPassEffectFiles(compiler, "TolvarBeam.fx", "BEAM_VS", "vs_5_0", defines);
        const QVShaderTranslation ps = BuildPassEffectFiles(compiler, "TolvarBeam.fx", "PS", "ps_5_0", defines);
        auto vsBuffers = Buffers(vs);
        ASSERT_TRUE(vsBuffers.count("BeamConstants"));
        // Slot 3 is also where the skybox, eye and terrain tests expect the block of their own
        // pass, next to the shared blocks at 0 to 2.
        EXPECT_EQ(vsBuffers["BeamConstants"].mRegister, 3u);
        EXPECT_EQ(vsBuffers["BeamConstants"].mSize, sizeof(QVBeamConstants));
        ASSERT_TRUE(vsBuffers.count("ObjectConstants"));
        EXPECT_EQ(vsBuffers["ObjectConstants"].mSize, sizeof(QVObjectConstants));
        // Presence is enough here, as the size and slot were compared on the vertex stage.
        EXPECT_TRUE(Buffers(ps).count("BeamConstants")) << "the colours are read per pixel";
        std::string log;
        EXPECT_TRUE(QVLinkGlsl(vs.mGlsl, ps.mGlsl, log)) << log;
    }
    EXPECT_EQ(reports.GetCount(), 0u) << (reports.GetCount() ? reports.GetReports()[0].text.GetStd() : std::string());
}

// The eye effect file compiles in every variant of the eye pass and reads the Eye Constants at
// the size and place of the pass's image, per pixel (the eyes are drawn there).
TEST(QVPassEffectFiles, EyeFileReadsTheEyeConstants)
{
    QVShaderTestFolder folder;
    folder.CopyEngineShaders();
    QVReportRecorder reports;
    QVShaderCompiler compiler;
    for (const char* extra : {"", "QV_SHADER_VERTEX_LIGHTING", "QV_SHADER_PIXEL_LOGARITHMIC_DEPTH"})
    {
        SCOPED_TRACE(extra);
        // The depth and emissive defines are in every variant; only the extra one changes from
        // round to round.
        QVArray<QVShaderDefine> defines;
        defines.Add(QVShaderDefine{QVEnum("QV_SHADER_WRITE_DEPTH_BUFFER"), QVEnum("1")});
        defines.Add(QVShaderDefine{QVEnum("QV_SHADER_WRITE_EMISSIVE"), QVEnum("1")});
        if (*extra)
            defines.Add(QVShaderDefine{QVEnum(extra), QVEnum("1")});
        const QVShaderTranslation vs = BuildPassEffectFiles(compiler, "TolvarEye.fx", "VS", "vs_5_0", defines);
        const QVShaderTranslation ps = BuildPassEffectFiles(compiler, "TolvarEye.fx", "PS", "ps_5_0", defines);
        // Each call of Buffers builds a new map, so the check and the lookup below work on
        // separate copies made from the same translation.
        ASSERT_TRUE(Buffers(vs).count("ObjectConstants"));
        EXPECT_EQ(Buffers(vs)["ObjectConstants"].mSize, sizeof(QVObjectConstants));
        auto psBuffers = Buffers(ps);
        // Looked for in the pixel stage only; the vertex stage is not asked for this block.
        ASSERT_TRUE(psBuffers.count("EyeConstants"));
        EXPECT_EQ(psBuffers["EyeConstants"].mRegister, 3u);
        EXPECT_EQ(psBuffers["EyeConstants"].mSize, sizeof(QVEyeConstants));
        std::string log;
        EXPECT_TRUE(QVLinkGlsl(vs.mGlsl, ps.mGlsl, log)) << log;
    }
    EXPECT_EQ(reports.GetCount(), 0u) << (reports.GetCount() ? reports.GetReports()[0].text.GetStd() : std::string());
}
