/*
 * Keeps one lazily filled store, behind a single mutex, of triangle indices, their GPU buffers and
 * one planet's material. QVEnsureSharedIndexBuffer fills the two maps, keyed by cells per side;
 * the index getters only look up, so a size must be ensured before they find it. The material
 * getter creates its entry on demand. After a release the same calls can fill the store again.
 */
#include "planets/terrain/QVTerrainSharedData.h"

#include "platform/gpu/QVGpuObject.h"
#include "platform/gpu/QVGpuTypes.h"
#include "render/materials/QVMaterialTerrain.h"
#include "render/renderer/QVRenderer.h"
#include "runtime/core/QVMutex.h"
#include "runtime/text/QVString.h"

#include <unordered_map>

namespace
{
struct SharedData
{
    QVMutex mLock;
    std::unordered_map<int32_t, QVArray<int32_t>> mIndexLists;
    std::unordered_map<int32_t, QVGpuPtr<QVGpuBuffer>> mIndexBuffers;
    QVSmartReference<QVMaterialTerrain> mrMaterial;
    QVEnum mMaterialPlanet;
};

SharedData& GetShared()
{
    // Built on the first call; C++ makes that initialisation thread-safe, so the mutex inside
    // exists before anyone locks it.
    static SharedData shared;
    return shared;
}

QVArray<int32_t> BuildIndexList(int32_t inCells)
{
    // Six indices per cell. For inCells = 2 that is 24, over 3 x 3 vertices; cell (1, 1) has i = 4
    // and adds 4, 5, 7 and 5, 8, 7.
    QVArray<int32_t> indices(6 * inCells * inCells);
    const int32_t row = inCells + 1;
    for (int32_t r = 0; r < inCells; ++r)
    {
        for (int32_t c = 0; c < inCells; ++c)
        {
            const int32_t i = r * row + c;
            for (const int32_t index : {i, i + 1, i + row, i + 1, i + row + 1, i + row})
                indices.Add(index);
        }
    }
    return indices;
}
} // namespace

void QVEnsureSharedIndexBuffer(int32_t inCells, QVRenderer* inRenderer)
{
    if (inCells < 1)
        return;
    SharedData& shared = GetShared();
    QVScopedLock lock(shared.mLock);
    auto list = shared.mIndexLists.find(inCells);
    if (list == shared.mIndexLists.end())
        list = shared.mIndexLists.emplace(inCells, BuildIndexList(inCells)).first;
    // The list is kept even without a renderer, so a later call with one only adds the buffer.
    if (!inRenderer || shared.mIndexBuffers.contains(inCells))
        return;
    QVGpuBufferDesc desc;
    desc.ByteWidth = static_cast<uint32_t>(list->second.GetCount()) * 4u;
    desc.Usage = QV_USAGE_DEFAULT;
    desc.BindFlags = QV_BIND_INDEX_BUFFER;
    QVGpuSubresourceData data;
    data.pSysMem = list->second.GetItems();
    QVGpuPtr<QVGpuBuffer> buffer;
    // The renderer reports a failure; the next node of this size tries again.
    if (QVSucceeded(inRenderer->CreateBuffer(desc, &data, buffer, "Terrain Node Shared Index Buffer")) && buffer)
        shared.mIndexBuffers.emplace(inCells, std::move(buffer));
}

QVArray<int32_t> QVGetSharedIndexList(int32_t inCells)
{
    SharedData& shared = GetShared();
    QVScopedLock lock(shared.mLock);
    const auto found = shared.mIndexLists.find(inCells);
    return found == shared.mIndexLists.end() ? QVArray<int32_t>() : found->second;
}

QVGpuBuffer* QVGetSharedIndexBuffer(int32_t inCells)
{
    SharedData& shared = GetShared();
    QVScopedLock lock(shared.mLock);
    const auto found = shared.mIndexBuffers.find(inCells);
    return found == shared.mIndexBuffers.end() ? nullptr : found->second.Get();
}

QVSmartReference<QVMaterialTerrain> QVGetSharedTerrainMaterial(QVEnum inPlanetName)
{
    SharedData& shared = GetShared();
    QVScopedLock lock(shared.mLock);
    // One slot serves all planets: alternating between two names makes a new material at each
    // switch.
    if (!shared.mrMaterial || shared.mMaterialPlanet != inPlanetName)
    {
        shared.mrMaterial = new QVMaterialTerrain();
        shared.mMaterialPlanet = inPlanetName;
    }
    return shared.mrMaterial;
}

void QVReleaseTerrainSharedData()
{
    SharedData& shared = GetShared();
    QVScopedLock lock(shared.mLock);
    shared.mIndexLists.clear();
    shared.mIndexBuffers.clear();
    shared.mrMaterial.Reset();
    shared.mMaterialPlanet = QVEnum();
}
