/*
 * Turns a node's heightfield into a collision body and reports bodies coming and going to the
 * gameplay context. BuildPhysics is made to be called again until it returns true: a call that
 * finds the heights not ready returns false, and the next one finds the same heightfield in
 * mrPhysicsHeightfield. The finished body goes through SetPhysics, which swaps the reference and
 * posts the detach and attach messages in that order.
 */
#include "planets/terrain/QVTerrainNode.h"

#include "entities/physics/bodies/QVPhysicsTerrain.h"
#include "planets/QVGenerationContext.h"
#include "planets/QVGenerationMessages.h"
#include "planets/QVPlanetGen.h"
#include "planets/QVTerrainUtil.h"
#include "planets/terrain/QVTerrainManager.h"
#include "runtime/context/QVMessage.h"

namespace
{
// The level of the physics heightfield: 33 samples a side.
constexpr int32_t QV_PHYSICS_HEIGHTFIELD_LEVEL = 5;

QVContext* GameplayOf(QVGenerationContext* inGeneration)
{
    return inGeneration ? inGeneration->GetGameplayContext() : nullptr;
}
} // namespace

bool QVTerrainNode::BuildPhysics()
{
    if (mrPhysics)
        return true;
    if (!mrPhysicsHeightfield)
    {
        // A render heightfield of the right level is shared instead of generating the same heights
        // twice. Otherwise one request is posted; mrPhysicsHeightfield is set from then on, so
        // repeated calls do not post another.
        if (mrHeightfield && mrHeightfield->GetLevel() == QV_PHYSICS_HEIGHTFIELD_LEVEL)
            mrPhysicsHeightfield = mrHeightfield;
        else
        {
            mrPhysicsHeightfield = QVHeightfieldRender::TakeFromPool(QV_PHYSICS_HEIGHTFIELD_LEVEL);
            PostHeightmapRequest(mrPhysicsHeightfield.Get());
        }
    }
    QVHeightfieldRender& heightfield = *mrPhysicsHeightfield;
    // The order matters: flatten locations are resolved only against a heightfield that is ready.
    if (!heightfield.IsReady() || !ResolveFlattenLocations(&heightfield))
        return false;

    // The mesh is built around the node's rounded origin, which is also the body's place, as
    // the render geometry is: both then agree to the last bit of the origin.
    QVPhysicsTerrainSource source;
    source.mSize = heightfield.GetSize();
    source.mHeights.reserve(static_cast<size_t>(source.mSize) * source.mSize);
    source.mDirections.reserve(static_cast<size_t>(source.mSize) * source.mSize);
    {
        // Held across the whole loop, so that all heights are read under one lock.
        QVScopedLock lock(heightfield.GetLock());
        for (int32_t row = 0; row < source.mSize; ++row)
        {
            for (int32_t column = 0; column < source.mSize; ++column)
            {
                const QVHeightfieldCell* cell = heightfield.FindCell(column, row);
                // A missing cell still adds an entry, which keeps heights and directions row by
                // row and size * size long.
                source.mHeights.push_back(cell ? cell->mHeight : 0.0f);
                // A double, so that column / last is not an integer division: with 33 samples last
                // is 32, and column 16 lands at 0.5, halfway across the rectangle.
                const double last = source.mSize - 1;
                QVPreciseVector direction;
                QVTerrainUtil::TransformFaceToUnitSpherePoint(mRect[0] + (column / last) * (mRect[2] - mRect[0]),
                                                              mRect[1] + (row / last) * (mRect[3] - mRect[1]), mFace,
                                                              direction);
                source.mDirections.push_back(direction);
            }
        }
    }
    source.mU0 = mRect[0];
    source.mV0 = mRect[1];
    source.mU1 = mRect[2];
    source.mV1 = mRect[3];
    source.mFace = mFace;
    source.mRadius = mrPlanetDef ? mrPlanetDef->GetRadius() : 0.0;
    source.mFriction = mrPlanetDef ? mrPlanetDef->GetFriction() : 0.5f;
    source.mOrigin = mOrigin;

    const QVSmartReference<QVPhysicsTerrain> body(new QVPhysicsTerrain());
    body->BuildFromTerrainNode(source);
    body->SetTranslate(mOrigin.x, mOrigin.y, mOrigin.z);
    body->SetFace(mFace);
    body->SetFaceRect(QVPreciseVector(mRect[0], mRect[1], 0.0), QVPreciseVector(mRect[2], mRect[3], 0.0));
    body->SetName("Terrain Physics");
    SetPhysics(body.Get());
    if (QVTerrainManager* manager = GetTerrainManager())
        manager->OnPhysicsCompleted();
    return !mrPhysics.IsNull();
}

void QVTerrainNode::SetPhysics(QVPhysicsTerrain* inPhysics)
{
    // Setting the current body again must not post a detach and attach pair for it.
    if (inPhysics == mrPhysics.Get())
        return;
    QVGenerationContext* generation = GetGeneration();
    const QVID sceneID = mpPlanetGen ? mpPlanetGen->GetSceneID() : QVID::None();
    const QVID planetID = mpPlanetGen ? mpPlanetGen->GetID() : QVID::None();
    if (mrPhysics)
    {
        // Posted while mrPhysics still refers to the old body, before the assignment below lets go
        // of it.
        QVMessage* message = QVMessage::Acquire(MESSAGE_DETACH_PHYSICS);
        message->AddArgument(sceneID);
        message->AddArgument(planetID);
        message->AddArgument(static_cast<QVRefObject*>(mrPhysics.Get()));
        QVContext::PostMessageTo(GameplayOf(generation), message);
    }
    mrPhysics = inPhysics;
    if (inPhysics)
    {
        QVMessage* message = QVMessage::Acquire(MESSAGE_ATTACH_PHYSICS);
        message->AddArgument(sceneID);
        message->AddArgument(planetID);
        message->AddArgument(static_cast<QVRefObject*>(inPhysics));
        message->AddArgument(mFace);
        message->AddArgument(QVPreciseVector(mRect[0], mRect[1], 0.0));
        message->AddArgument(QVPreciseVector(mRect[2], mRect[3], 0.0));
        message->AddArgument(mDepth);
        QVContext::PostMessageTo(GameplayOf(generation), message);
    }
}
