#pragma once

#include "render/passes/QVRenderPass.h"
#include "render/planet/QVPlanetPassConstants.h"
#include "render/planet/QVPlanetPassTask.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/core/QVID.h"
#include "runtime/math/QVRandom.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

class QVPlanetDef;

// Renders planet textures on the GPU, tile by tile: the heights and noise of terrain patches
// (read back into heightfields), the colour maps of planet cube faces and the faces of
// generated skyboxes. One pass belongs to one planet definition and one kind of output; its
// effect file and pixel entry come from the definition (ColorShader or TerrainShader). Each
// tile is one viewport and one full-screen quad; the render context runs a bounded number of
// queued tasks per frame. Render thread only.
class QVPlanetPass : public QVRenderPass
{
public:
    // The key every sender queues under.
    static constexpr int32_t QV_TASK_KEY = 1;

    QVPlanetPass();
    ~QVPlanetPass() override;

    // The kind; the creator sets exactly one before Setup.
    void SetHeights(bool inOn) { mHeights = inOn; }
    void SetNormals(bool inOn) { mNormals = inOn; }
    void SetColors(bool inOn) { mColors = inOn; }
    void SetSkybox(bool inOn) { mSkybox = inOn; }

    // Takes the planet (0 for a skybox generator) and the definition, chooses the effect file
    // and pixel entry by kind, seeds the random points from the definition's Seed, creates the
    // shaders, buffers and states, and fills the Gen and Voronoi images.
    void Setup(QVID inPlanetID, QVPlanetDef* inDefinition);
    // Renders up to inBudget queued tasks, the most recently queued first. The Gen and Voronoi
    // images are uploaded whatever the budget.
    void ProcessTasks(int32_t inBudget);
    // Queues the task under the key.
    void AddTask(QVPlanetPassTask* inTask, int32_t inKey = QV_TASK_KEY);
    // Tasks waiting in every queue.
    int32_t GetTaskCount() const;

    // --- the pass base's operations ---
    // No depth test, no depth writes, no stencil.
    void CreateDepthStencilStates() override;
    // Input layout, states, shaders, the four buffers to both stages, vertex and pixel slots
    // 0-3 emptied, then pixel slots 0-8 with the Perlin noise image in slot 0.
    void BeginRender(QVObject* inCamera) override;
    // Planet passes draw no geometry of the scene.
    void RenderObject(QVGeometry* /*inGeometry*/) override {}
    // The four buffers of the table, once.
    void CreateConstantBuffers() override;
    // Solid, no culling, counter-clockwise front faces.
    void CreateRasterizerState() override;
    // An overwrite: ONE / ZERO for colour and alpha, all channels (the base's opaque state).
    void CreateBlendState() override;

    QVID GetPlanetID() const { return mPlanetID; }
    QVPlanetDef* GetPlanetDef() const { return mpPlanetDef.Get(); }
    const QVPlanetGeneralConstants& GetGeneralConstants() const { return mGeneralConstants; }
    const QVPlanetCoordConstants& GetCoordConstants() const { return mCoordConstants; }
    const QVPlanetGenConstants& GetGenConstants() const { return mGenConstants; }
    const QVPlanetVoronoiConstants& GetVoronoiConstants() const { return mVoronoiConstants; }

    // The coordinate image of a task's corners on the face, with the radius.
    static void FillCoordConstants(QVPlanetCoordConstants& ioImage, const QVPlanetPassTask& inTask, double inRadius);

private:
    void RenderTask(QVPlanetPassTask& ioTask);
    QVID mPlanetID = QVID::None();
    QVSmartReference<QVPlanetDef> mpPlanetDef;
    std::unordered_map<int32_t, QVArray<QVSmartReference<QVPlanetPassTask>>> mTaskQueues;
    QVPlanetGeneralConstants mGeneralConstants;
    QVPlanetCoordConstants mCoordConstants;
    QVPlanetGenConstants mGenConstants{};
    QVPlanetVoronoiConstants mVoronoiConstants;
    // Seeded from the definition by Setup.
    std::unique_ptr<QVRandom> mpRandom;
    bool mHeights = false;
    bool mNormals = false;
    bool mColors = false;
    bool mSkybox = false;
};
