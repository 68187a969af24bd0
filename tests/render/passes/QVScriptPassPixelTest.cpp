// A chain of two script passes drawn on the device with the default content's script effects:
// tiling fractal noise from the "Perlin" constant set, then that noise coloured through three
// colour keys. Each target is read back and compared texel by texel with the same formulas
// computed here from the constants the passes were given.
#include "render/passes/QVPassPixelTest.h"

#include "render/context/QVRenderMessages.h"
#include "render/passes/QVScriptPass.h"
#include "runtime/context/QVMessage.h"
#include "runtime/script/QVScript.h"

#include <algorithm>
#include <cmath>

namespace
{
// Width and height of both targets, and the divisor that turns a texel's position into u and v.
constexpr int32_t kTexels = 32;

// The noise effect's formulas (Shaders\TolvarScriptPass.fxh, TolvarScriptNoise.fx) on the CPU.
struct Perlin
{
    // Entries 0 to 15 are gradient vectors, and the 256 entries from 16 on hold the permutation in
    // x. The table therefore ends at 271, and the effect's own constant follows at 272.
    const QVFloat4* mSet = QVGetPerlinConstantSet();

    // The mask keeps the lookup inside the 256 entries for any integer, including negative ones
    // and sums above 255.
    int Permutation(int inIndex) const { return static_cast<int>(mSet[16 + (inIndex & 255)].x); }
    float Gradient(int inX, int inY, int inZ, float inDx, float inDy, float inDz) const
    {
        // Hashes the three lattice coordinates one after another, then uses the low four bits to
        // pick one of the 16 gradients. The result is its dot product with the offset from that
        // corner.
        const QVFloat4& g = mSet[Permutation(Permutation(Permutation(inX) + inY) + inZ) & 15];
        return g.x * inDx + g.y * inDy + g.z * inDz;
    }
    // The remainder in C++ takes the sign of the dividend, so a period is added and the remainder
    // taken again: -1 with period 4 gives -1, then 3. The period must be positive.
    static int Wrap(int inValue, int inPeriod) { return ((inValue % inPeriod) + inPeriod) % inPeriod; }
    // Runs from 0 to 1 with zero slope at both ends, so neighbouring cells join without a visible
    // crease.
    static float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }
    static float Lerp(float a, float b, float t) { return a + (b - a) * t; }

    // Blends the gradients of the eight corners around the point, first along x, then y, then z.
    // The right and lower neighbours are wrapped by the period, so with period 4 the cell after 3
    // is 0 and the noise tiles in x and y.
    float Noise(float inX, float inY, float inZ, int inPeriod) const
    {
        const float cx = std::floor(inX), cy = std::floor(inY), cz = std::floor(inZ);
        const float fx = inX - cx, fy = inY - cy, fz = inZ - cz;
        const int x0 = Wrap(static_cast<int>(cx), inPeriod), x1 = Wrap(static_cast<int>(cx) + 1, inPeriod);
        const int y0 = Wrap(static_cast<int>(cy), inPeriod), y1 = Wrap(static_cast<int>(cy) + 1, inPeriod);
        // z does not follow the period. z1 may reach 256, which is harmless because Permutation
        // masks the sum it goes into.
        const int z0 = static_cast<int>(cz) & 255, z1 = z0 + 1;
        const float ux = Fade(fx), uy = Fade(fy), uz = Fade(fz);
        const float near = Lerp(Lerp(Gradient(x0, y0, z0, fx, fy, fz), Gradient(x1, y0, z0, fx - 1, fy, fz), ux),
                                Lerp(Gradient(x0, y1, z0, fx, fy - 1, fz), Gradient(x1, y1, z0, fx - 1, fy - 1, fz), ux),
                                uy);
        const float far =
            Lerp(Lerp(Gradient(x0, y0, z1, fx, fy, fz - 1), Gradient(x1, y0, z1, fx - 1, fy, fz - 1), ux),
                 Lerp(Gradient(x0, y1, z1, fx, fy - 1, fz - 1), Gradient(x1, y1, z1, fx - 1, fy - 1, fz - 1), ux), uy);
        return Lerp(near, far, uz);
    }

    // Constant 272 = (cells, octaves, gain, z); u and v at the texel's centre.
    float Fractal(float inU, float inV, int inCells, int inOctaves, float inGain, float inZ) const
    {
        // With 4 cells, 3 octaves and gain 0.5, the periods are 4, 8 and 16, the amplitudes 1, 0.5
        // and 0.25, and total is 1.75. At least one octave is needed, as total would otherwise be
        // zero.
        float sum = 0.0f, amplitude = 1.0f, total = 0.0f;
        int period = inCells;
        for (int octave = 0; octave < inOctaves; ++octave)
        {
            sum += amplitude * Noise(inU * period, inV * period, inZ, period);
            total += amplitude;
            amplitude *= inGain;
            // Doubling the period together with the frequency keeps a whole number of cells in the
            // tile, so the sum of the octaves tiles too.
            period *= 2;
        }
        // Centres the normalised sum on 0.5 and stretches it by 1.5 before clamping: a ratio of
        // 0.4 gives 0.5 + 0.3 = 0.8.
        return std::clamp(0.5f + 0.5f * sum / total * 1.5f, 0.0f, 1.0f);
    }
};

// The colour keys' blend (ColorFromKeys) for keys in rising order.
QVFloat4 KeyColor(const QVScriptPassColorKeys& inKeys, float t)
{
    const int count = static_cast<int>(inKeys.mHeader.x);
    QVFloat4 color = inKeys.mColors[0];
    // Each key that t has passed replaces the colour, and the stretch containing t blends. With
    // keys at 0.3, 0.5 and 0.7, t = 0.6 first takes the second colour, then goes halfway to the
    // third. Below the first key the first colour stays, above the last the last one.
    for (int i = 1; i < count; ++i)
    {
        const float from = inKeys.mPositions[i - 1].x, to = inKeys.mPositions[i].x;
        const QVFloat4 &a = inKeys.mColors[i - 1], &b = inKeys.mColors[i];
        if (t >= to)
            color = b;
        else if (t > from)
        {
            const float s = (t - from) / std::max(to - from, 1e-6f);
            color = QVFloat4{a.x + (b.x - a.x) * s, a.y + (b.y - a.y) * s, a.z + (b.z - a.z) * s, a.w + (b.w - a.w) * s};
        }
    }
    return color;
}

class QVScriptPassPixelTest : public QVPassPixelTest
{
protected:
    // Script pass targets are read at 16 bytes per texel, so the result holds four floats per
    // texel in row order.
    std::vector<float> ReadFloats(QVScriptPass& inPass)
    {
        const std::vector<uint8_t> bytes =
            ReadBack(*mpRenderer, TextureOf(inPass.GetRenderTarget()->GetRenderTargetView()), 16);
        std::vector<float> floats(bytes.size() / 4);
        std::memcpy(floats.data(), bytes.data(), floats.size() * 4);
        return floats;
    }
    // Lets the script engine build the table by assigning it to a global. Every call overwrites
    // that global, so the value is passed on at once.
    QVScriptVar Table(const char* inLua)
    {
        QVScript* script = mRender->GetScript();
        EXPECT_TRUE(script->RunString((std::string("Definition = ") + inLua).c_str()));
        return script->GetGlobal("Definition");
    }
};
} // namespace

TEST_F(QVScriptPassPixelTest, NoiseThenColourKeysMatchTheirFormulasTexelByTexel)
{
    if (IsSkipped())
        return;
    QVReportRecorder& reports = mReports;
    // Drops reports left from the set-up, so the later count covers only these two passes.
    reports.Clear();
    QVScriptPassList& list = mRender->GetScriptPasses();
    uint32_t serial = 0;
    QVScriptPass& noise = *list.Create(serial);
    noise.SetShaderFiles("TolvarScriptNoise.fx", "TolvarScriptNoise.fx");
    // Returns the first constant after the Perlin set. This is an assert because the next call
    // relies on that position.
    ASSERT_EQ(noise.SetDefaultShaderConstant("Perlin"), 272);
    noise.SetShaderConstant(272, 4.0, 3.0, 0.5, 0.25);
    noise.CreateRenderTarget(QVVector(kTexels, kTexels, 0.0f), "Test Noise");
    noise.Initialize(Table("{ Name = 'Test Noise' }"));
    // The noise must be drawn before the second pass, which samples its target.
    list.RenderSinglePass(noise);

    QVScriptPass& colour = *list.Create(serial);
    colour.SetShaderFiles("TolvarScriptColorize.fx", "TolvarScriptColorize.fx");
    colour.SetInputTexture(0, &noise);
    colour.CreateRenderTarget(QVVector(kTexels, kTexels, 0.0f), "Test Colour");
    // Positions rise, as KeyColor requires. The expected colours are later computed from
    // GetColorKeys, so the comparison covers the blending and not the conversion of the table's
    // numbers.
    colour.Initialize(Table("{ Name = 'Test Colour', DebugPass = true, "
                            "ColorKeys = { {0.3, {0, 0, 255}}, {0.5, {255, 128, 0}}, {0.7, {1, 1, 1, 0.5}} } }"));
    list.RenderSinglePass(colour);
    ASSERT_EQ(reports.GetCount(), 0u) << reports.GetReports()[0].text.GetStd();

    const Perlin perlin;
    const std::vector<float> noiseTexels = ReadFloats(noise);
    const std::vector<float> colourTexels = ReadFloats(colour);
    ASSERT_EQ(noiseTexels.size(), static_cast<size_t>(kTexels * kTexels * 4));
    ASSERT_EQ(colourTexels.size(), noiseTexels.size());
    float lowest = 1.0f, highest = 0.0f;
    int failures = 0;
    // Both loops stop once five mismatches are counted, so a broken effect does not print a
    // message for all 1024 texels.
    for (int row = 0; row < kTexels && failures < 5; ++row)
    {
        for (int column = 0; column < kTexels && failures < 5; ++column)
        {
            const size_t at = (static_cast<size_t>(row) * kTexels + column) * 4;
            // The half moves the sample to the texel's centre, where the device evaluates it:
            // column 0 gives u = 0.5 / 32 = 0.015625.
            const float u = (column + 0.5f) / kTexels, v = (row + 0.5f) / kTexels;
            const float expected = perlin.Fractal(u, v, 4, 3, 0.5f, 0.25f);
            lowest = std::min(lowest, expected);
            highest = std::max(highest, expected);
            for (int channel = 0; channel < 3; ++channel)
                failures += std::fabs(noiseTexels[at + channel] - expected) > 1e-4f ? 1 : 0;
            failures += noiseTexels[at + 3] != 1.0f ? 1 : 0;
            // The colour pass reads the noise it was given, through the keys.
            const QVFloat4 key = KeyColor(colour.GetColorKeys(), noiseTexels[at]);
            // The key colour is computed from the noise read back, not from the expected noise.
            // Small errors of the first pass do not carry over, and the tolerance can be tighter
            // here.
            const float keyed[4] = {key.x, key.y, key.z, key.w};
            for (int channel = 0; channel < 4; ++channel)
                failures += std::fabs(colourTexels[at + channel] - keyed[channel]) > 1e-5f ? 1 : 0;
            EXPECT_EQ(failures, 0) << "texel " << column << ", " << row << ": noise " << noiseTexels[at]
                                   << " expected " << expected << ", colour " << colourTexels[at] << " "
                                   << colourTexels[at + 1] << " " << colourTexels[at + 2] << " "
                                   << colourTexels[at + 3];
        }
    }
    // These two bounds show that the noise goes below the first key and above the last, so the
    // clamped ends were compared as well as the blends.
    EXPECT_LT(lowest, 0.3f) << "the keys' first stretch is reached";
    EXPECT_GT(highest, 0.7f) << "the keys' last stretch is reached";

    // The debug pass told the gameplay context, with its name and target.
    QVArray<QVMessage*> messages;
    mGameplay->TakeInboxMessagesOfType(QV_MSG_DEBUG_TEXTURE_GENERATED, messages);
    // Just one message, because only the colour pass was defined with DebugPass.
    ASSERT_EQ(messages.GetCount(), 1);
    EXPECT_EQ(messages[0]->GetArgument<QVString>(0).GetStd(), "Test Colour");
    EXPECT_EQ(messages[0]->GetArgument<QVRefObject*>(1), colour.GetRenderTarget());
    // Messages taken from the inbox are the taker's to release.
    for (QVMessage* message : messages)
        QVMessage::Release(message);

    // Filed under a name the materials use: an existing texture of that name shows the target.
    QVSmartReference<QVTexture> existing(new QVTexture());
    mRender->GetFrameState().SetTexture(QVEnum("Terrain_Test"), existing.Get());
    list.SetTextureFromPass(QVEnum("Terrain_Test"), colour);
    EXPECT_EQ(mRender->GetFrameState().FindTexture(QVEnum("Terrain_Test")), existing.Get());
    // The registered texture object stays the same and only its view changes, so code already
    // holding that texture shows the pass's image.
    EXPECT_EQ(existing->GetShaderResourceView(), colour.GetRenderTarget()->GetShaderResourceView());
    list.SetTextureFromPass(QVEnum("Terrain_New"), colour);
    // With no texture under the name yet, the render target itself is registered.
    EXPECT_EQ(mRender->GetFrameState().FindTexture(QVEnum("Terrain_New")), colour.GetRenderTarget());
}
