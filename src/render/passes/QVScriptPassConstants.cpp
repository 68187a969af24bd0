#include "render/passes/QVScriptPassConstants.h"

#include "runtime/math/QVSimplexNoise1D.h"

const QVFloat4* QVGetPerlinConstantSet()
{
    // Built once, on the render thread's first use; read only afterwards.
    static const auto sSet = [] {
        struct Set
        {
            QVFloat4 mEntries[QVScriptPassConstants::QV_CONSTANT_COUNT] = {};
        } set;
        // The gradient directions in the order of the reference implementation's hash switch.
        static constexpr float kGradients[16][3] = {
            {1, 1, 0},  {-1, 1, 0},  {1, -1, 0}, {-1, -1, 0}, {1, 0, 1},  {-1, 0, 1}, {1, 0, -1},  {-1, 0, -1},
            {0, 1, 1},  {0, -1, 1},  {0, 1, -1}, {0, -1, -1}, {1, 1, 0},  {0, -1, 1}, {-1, 1, 0},  {0, -1, -1},
        };
        for (int32_t i = 0; i < 16; ++i)
            set.mEntries[i] = QVFloat4{kGradients[i][0], kGradients[i][1], kGradients[i][2], 1.0f};
        const uint8_t* permutation = QVGetImprovedNoisePermutation();
        for (int32_t i = 0; i < 256; ++i)
            set.mEntries[16 + i] = QVFloat4{static_cast<float>(permutation[i]), 0.0f, 0.0f, 0.0f};
        return set;
    }();
    return sSet.mEntries;
}
