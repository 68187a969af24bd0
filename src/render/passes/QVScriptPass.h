#pragma once

#include "render/passes/QVRenderPass.h"
#include "render/passes/QVScriptPassConstants.h"
#include "render/textures/QVTexture.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/core/QVEnum.h"
#include "runtime/script/QVScriptVar.h"

#include <cstdint>
#include <memory>

class QVRandom;
class QVScriptPassHost;

// A pass the render scripts define to generate textures on the GPU (script class
// "SystemRenderPass"): an effect file with "DefaultScriptVS" (or the definition's vertex entry)
// and "PS", colour keys, 1024 free four-float constants (set one by one, drawn from the pass's
// seeded generator, or filled with the Perlin set), up to four input textures (other script
// passes' targets) and a render target it draws one full-screen quad into when a script asks.
//
// What the pass reads of the render context it is given (SetHost): the frame time it adds to its
// clock, the textures by name it takes its target's name out of on Reset. Render thread only.
class QVScriptPass : public QVRenderPass
{
public:
    static constexpr int32_t QV_MAX_INPUT_TEXTURES = 4;

    QVScriptPass();
    // Reset, then the base's release of the GPU objects.
    ~QVScriptPass() override;

    void SetHost(QVScriptPassHost* inHost) { mpHost = inHost; }

    // Reads the definition ("VShaderFunction", "Name", "DebugPass", "ColorKeys"), adds one
    // "TEXTURE_INPUT_<n>" define per filled input slot, and builds the shaders, buffers and
    // states.
    void Initialize(const QVScriptVar& inDefinition);
    // Forgets the definition, the defines, the inputs and the render target (its name leaves
    // the textures by name when it still files it). Constants, colour keys and seed stay.
    void Reset();
    // Makes the render target of the size (width, height, depth) under the name, once: a second
    // call keeps the first target.
    void CreateRenderTarget(const QVVector& inSize, const QVString& inName);
    int32_t GetNumConstants() const { return QVScriptPassConstants::QV_CONSTANT_COUNT; }
    // Reseeds the pass's generator; the shader sees the seed in the frame block.
    void SetRandomSeed(int32_t inSeed);
    // Four draws in [min, max] into the constant (x, y, z, w in order). An index outside 0-1023
    // is reported and changes nothing.
    void RandomizeShaderConstant(int32_t inIndex, float inMin, float inMax);
    void SetShaderConstant(int32_t inIndex, double inX, double inY, double inZ, double inW);
    // "Perlin" fills the constants with the Perlin set and answers 272; any other name is
    // reported and answers 0.
    int32_t SetDefaultShaderConstant(const QVString& inName);
    // The other pass's render target (none when it has none) into the slot. A slot outside 0-3
    // is reported and changes nothing.
    void SetInputTexture(int32_t inIndex, QVScriptPass* inOther);

    // Renders the pass once: no camera, BeginRender, then one full-screen quad into the render
    // target. A pass without a render target is reported and draws nothing: false then.
    bool RenderOnce();

    // --- the pass base's operations ---
    // The base's shaders, then the definition's "SetNeedsRegeneration"(definition).
    void CreateVertexShaders() override;
    void CreatePixelShaders() override;
    // Frame clock, target size, viewport, both blocks uploaded, states, the render target alone
    // and the four inputs to resource slots 0-3 of both stages.
    void BeginRender(QVObject* inCamera) override;
    // A script pass draws no scene geometry: nothing per object.
    void RenderObject(QVGeometry* /*inGeometry*/) override {}
    // The two blocks (16416 and 336 bytes), once.
    void CreateConstantBuffers() override;

    bool IsDebugPass() const { return mDebugPass; }
    QVTexture* GetRenderTarget() const { return mpRenderTarget.Get(); }
    QVEnum GetRenderTargetName() const { return mRenderTargetName; }
    const QVVector& GetRenderTargetSize() const { return mRenderTargetSize; }
    QVTexture* GetInputTexture(int32_t inIndex) const { return mInputs[inIndex].Get(); }
    const QVScriptVar& GetDefinition() const { return mDefinition; }
    const QVScriptPassConstants& GetConstants() const { return mConstants; }
    const QVScriptPassColorKeys& GetColorKeys() const { return mColorKeys; }

    // Script passes alive in the process (made and not yet destroyed).
    static int32_t GetLiveCount() { return sLiveCount; }

private:
    void ReadColorKeys(const QVScriptVar& inKeys);
    void NotifyNeedsRegeneration() const;

    QVScriptVar mDefinition;
    QVScriptPassConstants mConstants;
    QVScriptPassColorKeys mColorKeys;
    QVSmartReference<QVTexture> mpRenderTarget;
    QVEnum mRenderTargetName;
    QVVector mRenderTargetSize{0.0f, 0.0f, 0.0f};
    int32_t mSeed = 0;
    std::unique_ptr<QVRandom> mpRandom;
    QVSmartReference<QVTexture> mInputs[QV_MAX_INPUT_TEXTURES];
    bool mDebugPass = false;
    QVScriptPassHost* mpHost = nullptr;

    static inline int32_t sLiveCount = 0;
};
