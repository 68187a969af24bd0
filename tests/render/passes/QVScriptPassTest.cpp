// The script-defined pass without a device: what its definition, constant setters and inputs
// write into its two constant images and its defines, the faults it refuses with a report, and
// the render context's list that keeps destroyed passes until the frame ends.
#include "common/QVScopedCurrentPath.h"
#include "common/QVTestSupport.h"
#include "render/context/QVRenderContext.h"
#include "render/passes/QVScriptPass.h"
#include "entities/QVFrustumPlanes.h"
#include "entities/QVObject.h"
#include "render/views/QVViewTestSupport.h"
#include "runtime/script/QVScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A render context without a device, with a Lua state for the definition tables.
class QVScriptPassTest : public testing::Test
{
protected:
    void SetUp() override
    {
        mFolder.WriteFile("Scripts/QVCore.lua", "");
        mFolder.WriteFile("Scripts/QVUtility.lua", "");
        mFolder.WriteFile("Scripts/QVConstants.lua", "");
        mWorking = std::make_unique<QVScopedCurrentPath>(mFolder.GetPath());
        mContext = std::make_unique<QVViewTestContext>();
        mContext->Get().InitScriptState();
    }
    void TearDown() override
    {
        mContext.reset();
        mWorking.reset();
    }

    QVScript& Script() { return *mContext->Get().GetScript(); }
    QVScriptVar Table(const char* inLua)
    {
        EXPECT_TRUE(Script().RunString((std::string("Definition = ") + inLua).c_str())) << inLua;
        return Script().GetGlobal("Definition");
    }
    QVScriptPass* NewPass(uint32_t* outSerial = nullptr)
    {
        uint32_t serial = 0;
        QVScriptPass* pass = mContext->Get().GetScriptPasses().Create(serial);
        if (outSerial)
            *outSerial = serial;
        return pass;
    }

    QVTempFolder mFolder;
    std::unique_ptr<QVScopedCurrentPath> mWorking;
    QVReportRecorder mReports;
    std::unique_ptr<QVViewTestContext> mContext;
};

std::vector<float> Floats(const QVFloat4& inValue)
{
    return {inValue.x, inValue.y, inValue.z, inValue.w};
}

std::vector<std::string> DefineNamesScriptPass(const QVArray<QVShaderDefine>& inDefines)
{
    std::vector<std::string> names;
    for (const QVShaderDefine& define : inDefines)
        names.push_back(define.mName.GetString().GetStd());
    return names;
}
} // namespace

// The definition's keys with their defaults, and the colour keys of the Part's cases: the 0-255
// scale told by red or blue alone, an invalid key reported and left out of the count while the
// next key keeps its own slot.
TEST_F(QVScriptPassTest, DefinitionAndColorKeys)
{
    QVScriptPass* defaults = NewPass();
    defaults->Initialize(Table("{}"));
    EXPECT_EQ(defaults->GetName().GetStd(), "DefaultName");
    EXPECT_FALSE(defaults->IsDebugPass());
    EXPECT_EQ(defaults->GetColorKeys().mHeader.x, 0.0f);

    struct Case
    {
        const char* mKeys;
        float mCount;
        std::vector<std::vector<float>> mColors;
        std::vector<float> mPositions;
        bool mReported;
    };
    const Case cases[] = {
        {"{ {0, {255, 0, 0}}, {1, {0, 0, 255}} }", 2, {{1, 0, 0, 1}, {0, 0, 1, 1}}, {0, 1}, false},
        {"{ {0.5, {0, 200, 0}} }", 1, {{0, 200, 0, 1}}, {0.5f}, false},
        {"{ {0.5, 7}, {0.75, {0.25, 0.5, 0.75, 0.5}} }", 1, {{0, 0, 0, 0}, {0.25f, 0.5f, 0.75f, 0.5f}}, {0, 0.75f},
         true},
        {"{ 'not a key', {nil, {}} }", 1, {{0, 0, 0, 0}, {1, 1, 1, 1}}, {0, 1}, false},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.mKeys);
        mReports.Clear();
        QVScriptPass* pass = NewPass();
        pass->Initialize(Table((std::string("{ Name = 'Keys', DebugPass = true, ColorKeys = ") + row.mKeys + " }").c_str()));
        EXPECT_EQ(pass->GetName().GetStd(), "Keys");
        EXPECT_TRUE(pass->IsDebugPass());
        const QVScriptPassColorKeys& keys = pass->GetColorKeys();
        EXPECT_EQ(keys.mHeader.x, row.mCount);
        for (size_t i = 0; i < row.mColors.size(); ++i)
        {
            EXPECT_EQ(Floats(keys.mColors[i]), row.mColors[i]) << "slot " << i;
            const float t = row.mPositions[i];
            EXPECT_EQ(Floats(keys.mPositions[i]), (std::vector<float>{t, t, t, t})) << "slot " << i;
        }
        EXPECT_EQ(mReports.Contains("Script shader Keys needs to have each color in a color key in its own table. "
                                    "{ t, { r, g, b } }"),
                  row.mReported);
    }
}

// Constants: the bounds refused with the Part's report, seeded draws that repeat, the Perlin set.
TEST_F(QVScriptPassTest, ConstantsSeedsAndThePerlinSet)
{
    QVScriptPass* pass = NewPass();
    EXPECT_EQ(pass->GetNumConstants(), 1024);
    pass->SetShaderConstant(1023, 1.0, 2.0, 3.0, 4.0);
    EXPECT_EQ(Floats(pass->GetConstants().mConstants[1023]), (std::vector<float>{1, 2, 3, 4}));
    for (int32_t index : {1024, -1})
    {
        mReports.Clear();
        pass->SetShaderConstant(index, 9.0, 9.0, 9.0, 9.0);
        pass->RandomizeShaderConstant(index, 0.0f, 1.0f);
        EXPECT_TRUE(mReports.Contains(("Shader constant out of bounds: " + std::to_string(index)).c_str()));
    }
    EXPECT_EQ(Floats(pass->GetConstants().mConstants[0]), (std::vector<float>{0, 0, 0, 0}));

    // The same seed gives the same two constants from every new pass.
    std::vector<std::vector<float>> first;
    for (int run = 0; run < 2; ++run)
    {
        QVScriptPass* seeded = NewPass();
        seeded->SetRandomSeed(5);
        seeded->RandomizeShaderConstant(0, 0.0f, 1.0f);
        seeded->RandomizeShaderConstant(1, 0.0f, 1.0f);
        const std::vector<float> a = Floats(seeded->GetConstants().mConstants[0]);
        const std::vector<float> b = Floats(seeded->GetConstants().mConstants[1]);
        EXPECT_NE(a, b);
        for (float value : a)
            EXPECT_TRUE(value >= 0.0f && value <= 1.0f);
        if (run == 0)
            first = {a, b};
        else
            EXPECT_EQ((std::vector<std::vector<float>>{a, b}), first);
    }

    EXPECT_EQ(pass->SetDefaultShaderConstant("Perlin"), 272);
    EXPECT_EQ(Floats(pass->GetConstants().mConstants[0]), (std::vector<float>{1, 1, 0, 1}));
    EXPECT_EQ(Floats(pass->GetConstants().mConstants[13]), (std::vector<float>{0, -1, 1, 1}));
    EXPECT_EQ(Floats(pass->GetConstants().mConstants[16]), (std::vector<float>{151, 0, 0, 0}));
    EXPECT_EQ(Floats(pass->GetConstants().mConstants[271]), (std::vector<float>{180, 0, 0, 0}));
    EXPECT_EQ(Floats(pass->GetConstants().mConstants[1023]), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(pass->SetDefaultShaderConstant("Simplex"), 0);
    EXPECT_TRUE(mReports.Contains("Default constant set name unrecognized: Simplex"));
}

// Inputs: the defines follow the number of filled slots; a slot outside 0-3 is refused with a
// report (nothing is written past the four slots); the render target is made once.
TEST_F(QVScriptPassTest, InputsTargetsAndRefusedSlots)
{
    QVScriptPass* source = NewPass();
    source->CreateRenderTarget(QVVector(32.0f, 16.0f, 0.0f), "Source");
    source->CreateRenderTarget(QVVector(64.0f, 64.0f, 0.0f), "Other");
    EXPECT_EQ(source->GetRenderTargetSize().x, 32.0f);
    EXPECT_EQ(source->GetRenderTargetName().GetString().GetStd(), "Source");

    QVScriptPass* pass = NewPass();
    pass->SetInputTexture(1, source);
    pass->SetInputTexture(3, source);
    for (int32_t slot : {4, -1})
    {
        mReports.Clear();
        pass->SetInputTexture(slot, source);
        EXPECT_EQ(mReports.GetCount(), 1u) << slot;
    }
    EXPECT_EQ(pass->GetInputTexture(1), source->GetRenderTarget());
    EXPECT_EQ(pass->GetInputTexture(0), nullptr);
    pass->Initialize(Table("{ Name = 'Inputs' }"));
    EXPECT_EQ(DefineNamesScriptPass(pass->GetPixelDefines()), (std::vector<std::string>{"TEXTURE_INPUT_0", "TEXTURE_INPUT_1"}));
    EXPECT_EQ(DefineNamesScriptPass(pass->GetVertexDefines()), DefineNamesScriptPass(pass->GetPixelDefines()));

    // Reset forgets the definition, defines, inputs and target; the constants stay.
    pass->SetShaderConstant(3, 1.0, 1.0, 1.0, 1.0);
    pass->Reset();
    EXPECT_TRUE(pass->GetPixelDefines().IsEmpty());
    EXPECT_EQ(pass->GetInputTexture(1), nullptr);
    EXPECT_TRUE(pass->GetDefinition().IsEmpty());
    EXPECT_EQ(pass->GetConstants().mConstants[3].x, 1.0f);
}

// A pass drawn without a render target reports and draws nothing (no debug message either).
TEST_F(QVScriptPassTest, RenderingWithoutATargetIsRefused)
{
    QVScriptPass* pass = NewPass();
    pass->Initialize(Table("{ Name = 'Lonely', DebugPass = true }"));
    EXPECT_FALSE(pass->RenderOnce());
    EXPECT_TRUE(mReports.Contains("Script pass Lonely is rendered without a render target: call CreateRenderTarget first"));
}

// The definition hears "SetNeedsRegeneration" (itself as the argument) after each shader set is
// made, so the script draws again after a shader reload.
TEST_F(QVScriptPassTest, ShaderCreationAsksTheScriptToRegenerate)
{
    QVScriptPass* pass = NewPass();
    QVScriptVar definition = Table("{ Name = 'Again', Count = 0, "
                                   "SetNeedsRegeneration = function(self) self.Count = self.Count + 1 end }");
    pass->Initialize(definition);
    EXPECT_EQ(definition.GetInt("Count", -1), 2) << "vertex and pixel shaders";
    pass->CreatePixelShaders();
    EXPECT_EQ(definition.GetInt("Count", -1), 3);
}

// The list: a destroyed pass stays valid until the frame ends, then its serial finds nothing;
// a second destroy is refused. Reset takes the target's name out of the textures by name only
// while it still files that target.
TEST_F(QVScriptPassTest, DestroyedPassesLiveUntilTheFrameEnds)
{
    QVScriptPassList& list = mContext->Get().GetScriptPasses();
    const int32_t live = QVScriptPass::GetLiveCount();
    uint32_t serial = 0;
    QVScriptPass* pass = NewPass(&serial);
    EXPECT_EQ(QVScriptPass::GetLiveCount(), live + 1);
    pass->CreateRenderTarget(QVVector(8.0f, 8.0f, 0.0f), "Generated");
    list.SetTextureFromPass(QVEnum("Generated"), *pass);
    QVRenderPassState& textures = mContext->Get().GetFrameState();
    EXPECT_EQ(textures.FindTexture(QVEnum("Generated")), pass->GetRenderTarget());

    EXPECT_TRUE(list.Destroy(serial));
    EXPECT_FALSE(list.Destroy(serial));
    EXPECT_EQ(list.Find(serial), pass) << "valid until the frame ends";
    EXPECT_EQ(list.GetCount(), 0);
    mContext->Get().Update(); // a frame without a device: it still ends
    EXPECT_EQ(list.Find(serial), nullptr);
    EXPECT_EQ(QVScriptPass::GetLiveCount(), live);
    EXPECT_EQ(textures.FindTexture(QVEnum("Generated")), nullptr) << "the released pass took its name out";

    // A texture filed later under the same name is not the pass's: it stays.
    QVScriptPass* second = NewPass();
    second->CreateRenderTarget(QVVector(8.0f, 8.0f, 0.0f), "Generated");
    QVSmartReference<QVTexture> other(new QVTexture());
    textures.SetTexture(QVEnum("Generated"), other.Get());
    second->Reset();
    EXPECT_EQ(textures.FindTexture(QVEnum("Generated")), other.Get());
}
