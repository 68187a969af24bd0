// QVRenderContext: planet texture work. Height, height-at-position and diffuse map requests
// become tasks of planet passes (one pass per planet name and kind); each frame every pass
// runs a bounded number of its tasks, and the height textures the passes copied for reading
// are polled, without waiting, until their heightfields are filled.

#include "render/context/QVRenderContext.h"

#include "planets/QVHeightfieldRender.h"
#include "content/planets/QVPlanetDef.h"
#include "render/context/QVRenderMessageHandlers.h"
#include "render/renderer/QVRenderer.h"
#include "render/passes/QVRenderPassState.h"
#include "render/planet/QVPlanetDiffuseTexture.h"
#include "runtime/context/QVContextBlock.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/core/QVLog.h"
#include "runtime/context/QVMessage.h"
#include "runtime/script/QVScriptVar.h"

#include <cstdio>

namespace
{
// GPU time marks of the three kinds of planet work.
constexpr int32_t kMarkHeights = 32;
constexpr int32_t kMarkNormals = 33;
constexpr int32_t kMarkDiffuse = 34;

// The texture name suffixes of the six cube faces.
constexpr const char* kFaceSuffixes[6] = {"_TOP", "_FRONT", "_LEFT", "_RIGHT", "_BACK", "_BOTTOM"};

// The diffuse map texture name of a face: the planet name and the face's suffix. A face
// outside 0 to 5 is reported with inWhat and gives the bare planet name.
QVEnum FaceTextureName(QVEnum inPlanet, int32_t inFace, const char* inWhat)
{
    if (inFace < 0 || inFace > 5)
    {
        QVReportError("QVRenderContext", __LINE__, QVString(inWhat) + QVString(inFace));
        return inPlanet;
    }
    // Planet "Mars" with face 2 gives "Mars_LEFT". Creating and destroying a diffuse map both
    // build the name here, so the two must keep using the same face order.
    return QVEnum(inPlanet.GetString() + kFaceSuffixes[inFace]);
}

// The task is a plain allocation that nothing in the handlers deletes: each caller fills in its
// receiver and tile, then hands it to a pass with AddTask.
QVPlanetPassTask* NewTask(const QVPreciseVector& inCornerA, const QVPreciseVector& inCornerB, int32_t inFace)
{
    auto* task = new QVPlanetPassTask();
    task->mCornerA = inCornerA;
    task->mCornerB = inCornerB;
    task->mFace = inFace;
    return task;
}

// Tiles and maps are square. The offsets count texels from the map's origin, not tiles: the second
// 256 tile of a row starts at 256, not at 1.
void SetTile(QVPlanetPassTask& ioTask, int32_t inTileSize, int32_t inMapSize, int32_t inX, int32_t inY)
{
    ioTask.mTileWidth = inTileSize;
    ioTask.mTileHeight = inTileSize;
    ioTask.mMapWidth = inMapSize;
    ioTask.mMapHeight = inMapSize;
    ioTask.mTileX = inX;
    ioTask.mTileY = inY;
}
} // namespace

// The same name can have one pass in each kind's table. The diffuse table also holds the passes
// GenerateSkyboxFace makes, filed under the generator's name.
QVPlanetPass* QVRenderContext::FindPlanetPass(PlanetMapKind inKind, QVEnum inName) const
{
    const auto found = mPlanetPasses[inKind].find(inName);
    return found == mPlanetPasses[inKind].end() ? nullptr : found->second.Get();
}

// A pass is set up only once. When one is already filed under the name, it is returned as it is
// and inPlanetID and inDefinition are ignored, so a changed definition takes effect only after
// ClearPlanetPasses has emptied the tables.
QVPlanetPass* QVRenderContext::GetPlanetPass(PlanetMapKind inKind, QVEnum inName, QVID inPlanetID,
                                             QVPlanetDef* inDefinition)
{
    if (QVPlanetPass* existing = FindPlanetPass(inKind, inName))
        return existing;
    QVSmartReference<QVPlanetPass> pass(new QVPlanetPass());
    pass->SetHeights(inKind == QV_PLANET_HEIGHT_MAPS);
    pass->SetNormals(inKind == QV_PLANET_NORMAL_MAPS);
    pass->SetColors(inKind == QV_PLANET_DIFFUSE_MAPS);
    pass->SetRenderer(mpRenderer.get());
    pass->Setup(inPlanetID, inDefinition);
    // The table's reference keeps the pass alive after the local one ends. The returned plain
    // pointer is therefore good for queuing tasks at once, but must not be kept across
    // ClearPlanetPasses.
    mPlanetPasses[inKind][inName] = pass;
    return pass.Get();
}

void QVRenderContext::ClearPlanetPasses()
{
    for (auto& passes : mPlanetPasses)
        passes.clear();
    // Skybox faces whose tiles were dropped are never written half drawn: the next skybox
    // generates them again.
    if (mSkyboxSavePending)
    {
        mSkyboxSavePending = false;
        mRegenerateSkybox = true;
    }
}

// Returns the number of tasks that were waiting when the call began, including those it then ran.
// With 10 tasks and a pass that runs 4 a call, successive calls return 10, 6, 2 and 0, so zero
// comes one call after the last task ran.
int32_t QVRenderContext::ProcessPlanetPasses()
{
    static const char* const kDebugNames[QV_PLANET_MAP_KINDS] = {"Planet Heights", "Planet Normals", "Planet Diffuse"};
    static const int32_t kMarks[QV_PLANET_MAP_KINDS] = {kMarkHeights, kMarkNormals, kMarkDiffuse};
    int32_t queued = 0;
    for (int32_t kind = 0; kind < QV_PLANET_MAP_KINDS; ++kind)
    {
        mPlanetTaskCounts[kind] = 0;
        MarkGPUTime(kMarks[kind]);
        for (auto& [name, pass] : mPlanetPasses[kind])
        {
            // The count is read before ProcessTasks shortens the queue; reading it afterwards
            // would report zero while the last tasks were only just being run.
            const int32_t count = pass->GetTaskCount();
            // The rate applies to each pass, not to the kind as a whole: two planets with waiting
            // height tasks each get the full rate in the same frame.
            if (count > 0)
                pass->ProcessTasks(mPlanetRenderRates[kind]);
            queued += count;
            mPlanetTaskCounts[kind] += count;
        }
    }
    QVContext* current = QVContextBlock::GetForThread().mpCurrent;
    if (current && current->IsDebugInfoOn())
    {
        for (int32_t kind = 0; kind < QV_PLANET_MAP_KINDS; ++kind)
            current->SetDebugInfo(kDebugNames[kind], mPlanetTaskCounts[kind]);
    }
    return queued;
}

// ProcessPlanetPasses changes its counts without a lock, so they are copied here under one.
// Readers then get three numbers from the same publication, never a mix of two.
void QVRenderContext::PublishPlanetTaskCounts()
{
    QVScopedLock lock(mPlanetCountsLock);
    for (int32_t kind = 0; kind < QV_PLANET_MAP_KINDS; ++kind)
        mPublishedPlanetTaskCounts[kind] = mPlanetTaskCounts[kind];
}

void QVRenderContext::GetPlanetTaskCounts(int32_t& outHeights, int32_t& outNormals, int32_t& outDiffuse)
{
    QVScopedLock lock(mPlanetCountsLock);
    outHeights = mPublishedPlanetTaskCounts[QV_PLANET_HEIGHT_MAPS];
    outNormals = mPublishedPlanetTaskCounts[QV_PLANET_NORMAL_MAPS];
    outDiffuse = mPublishedPlanetTaskCounts[QV_PLANET_DIFFUSE_MAPS];
}

// The list holds its own reference, so the texture outlives the task that made it until its
// readback is done. Null is ignored.
void QVRenderContext::AddPendingHeightReadback(QVPlanetHeightTexture* inTexture)
{
    if (inTexture)
        mPendingHeightReadbacks.Add(QVSmartReference<QVPlanetHeightTexture>(inTexture));
}

// Without a GPU context nothing is dropped: the textures stay listed for a later call.
void QVRenderContext::PollHeightReadbacks()
{
    QVGpuContext* context = mpRenderer->GetContext();
    if (!context)
        return;
    // The index moves on only past a texture that is still waiting. After RemoveAt(0) on A, B, C,
    // B sits at index 0, and advancing would skip it for this call.
    for (int32_t i = 0; i < mPendingHeightReadbacks.GetCount();)
    {
        if (mPendingHeightReadbacks[i]->TryReadback(*context))
            mPendingHeightReadbacks.RemoveAt(i);
        else
            ++i;
    }
}

void QVRenderContext::SetTextureByName(QVEnum inName, QVTexture* inTexture)
{
    mFrameState.SetTexture(inName, inTexture);
}

void QVRenderContext::RemoveTextureByName(QVEnum inName)
{
    mFrameState.SetTexture(inName, nullptr);
}

// Arguments: planet id, planet name, map size, the two corners, face and the heightfield that
// receives the result. The planet is looked up before GetPlanetPass, so an unknown name leaves no
// empty pass behind.
void QVRenderMessageHandlers::GeneratePlanetHeightmap(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    const QVEnum name = inMessage.GetArgument<QVEnum>(1);
    QVPlanetDef* definition = ioContext.FindPlanetDef(name);
    if (!definition)
    {
        QVLog::Write("Creating planet height map. Cannot find planet: " + name.GetString());
        return;
    }
    const QVID planetID = inMessage.GetArgument<QVID>(0);
    QVPlanetPass* pass = ioContext.GetPlanetPass(QVRenderContext::QV_PLANET_HEIGHT_MAPS, name, planetID, definition);
    const int32_t size = inMessage.GetArgument<int32_t>(2);
    QVPlanetPassTask* task = NewTask(inMessage.GetArgument<QVPreciseVector>(3),
                                     inMessage.GetArgument<QVPreciseVector>(4), inMessage.GetArgument<int32_t>(5));
    task->mpHeightReceiver = inMessage.GetObjectArgument<QVHeightfieldRender>(6);
    // The whole heightmap is a single tile at the origin, unlike diffuse maps, which are split: a
    // size of 65 makes one 65 x 65 task.
    SetTile(*task, size, size, 0, 0);
    pass->AddTask(task);
}

void QVRenderMessageHandlers::AcceptPlanetNormals(QVRenderContext&, const QVMessage&) {}

// Here the name is argument 0 and the planet id argument 1, the reverse of
// GeneratePlanetHeightmap. The task joins the same height pass as the full heightmaps and shares
// its rate per frame.
void QVRenderMessageHandlers::GeneratePlanetHeightPos(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    const QVEnum name = inMessage.GetArgument<QVEnum>(0);
    QVPlanetDef* definition = ioContext.FindPlanetDef(name);
    if (!definition)
    {
        QVLog::Write("Creating planet height map. Cannot find planet: " + name.GetString());
        return;
    }
    const QVID planetID = inMessage.GetArgument<QVID>(1);
    QVPlanetPass* pass = ioContext.GetPlanetPass(QVRenderContext::QV_PLANET_HEIGHT_MAPS, name, planetID, definition);
    // A 3 x 3 probe of which the first cell is rendered: one texel at the position.
    QVSmartReference<QVHeightfieldRender> probe(QVHeightfieldRender::TakeFromPool(1));
    probe->SetLocation(planetID, inMessage.GetArgument<QVID>(2));
    const QVPreciseVector position = inMessage.GetArgument<QVPreciseVector>(3);
    // Both corners are the same point, so the area has no extent and the rendered texel lies on
    // the position itself.
    QVPlanetPassTask* task = NewTask(position, position, inMessage.GetArgument<int32_t>(4));
    task->mpHeightReceiver = probe;
    SetTile(*task, 1, 3, 0, 0);
    pass->AddTask(task);
}

// The map is cut into square tiles so that a large one is spread over several frames by the pass's
// rate. All tiles of a face draw into one texture.
void QVRenderMessageHandlers::GeneratePlanetDiffuseMap(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    const QVEnum name = inMessage.GetArgument<QVEnum>(1);
    QVPlanetDef* definition = ioContext.FindPlanetDef(name);
    if (!definition)
    {
        QVLog::Write("Creating planet diffuse map. Cannot find planet: " + name.GetString());
        return;
    }
    QVPlanetPass* pass = ioContext.GetPlanetPass(QVRenderContext::QV_PLANET_DIFFUSE_MAPS, name,
                                                 inMessage.GetArgument<QVID>(0), definition);
    const double sizeMult = ioContext.GetOption("PlanetMapSizeMult").AsDouble(1.0);
    const double chunkMult = ioContext.GetOption("PlanetMapChunkMult").AsDouble(1.0);
    // The fraction is cut off: 513 at a multiplier of 0.5 gives 256. A small enough multiplier
    // gives 0, which is handled below.
    const int32_t mapSize = static_cast<int32_t>(inMessage.GetArgument<int32_t>(2) * sizeMult);
    // A chunk below one texel would tile without end: one texel is the smallest tile.
    int32_t chunk = static_cast<int32_t>(chunkMult * 256.0);
    // A multiplier of 1.0 gives 256 and 0.5 gives 128, while 0.003 gives 0.768, which is cut to 0
    // and raised to 1 here.
    if (chunk < 1)
        chunk = 1;

    QVSmartReference<QVPlanetDiffuseTexture> texture(
        QVPlanetDiffuseTexture::TakeFromPool(*ioContext.GetRenderer(), mapSize));
    const int32_t face = inMessage.GetArgument<int32_t>(5);
    // The texture is filed before any tile is drawn, so a lookup by name can find it while its
    // tiles are still being filled in.
    ioContext.SetTextureByName(FaceTextureName(name, face, "Creating diffuse map for planet. Bad face index: "),
                               texture.Get());
    // An empty map has no tiles to queue, but its name has already been filed above.
    if (mapSize < 1)
        return;
    const QVPreciseVector cornerA = inMessage.GetArgument<QVPreciseVector>(3);
    const QVPreciseVector cornerB = inMessage.GetArgument<QVPreciseVector>(4);
    // A map of 1000 with chunks of 256 starts tiles at 0, 256, 512 and 768 on each axis, 16 tasks
    // in all. The last ones keep the full chunk size and reach past the map's edge, to 1024.
    for (int32_t x = 0; x < mapSize; x += chunk)
    {
        for (int32_t y = 0; y < mapSize; y += chunk)
        {
            QVPlanetPassTask* task = NewTask(cornerA, cornerB, face);
            task->mpColorTexture = texture.Get();
            SetTile(*task, chunk, mapSize, x, y);
            pass->AddTask(task);
        }
    }
}

// Only the name is released. Tiles of this face that are still queued stay in the diffuse pass and
// run as before.
void QVRenderMessageHandlers::DestroyPlanetDiffuseMap(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    ioContext.RemoveTextureByName(FaceTextureName(inMessage.GetArgument<QVEnum>(0), inMessage.GetArgument<int32_t>(1),
                                                  "Destroying diffuse map for planet. Bad face index: "));
}

// The message is not read: the passes of every planet and kind go, not those of one planet. The
// next request for a planet builds a new pass from its current definition.
void QVRenderMessageHandlers::InvalidatePlanetTasks(QVRenderContext& ioContext, const QVMessage&)
{
    ioContext.ClearPlanetPasses();
}
