#include "entities/physics/bodies/QVPhysicsTerrain.h"

#include "entities/physics/shapes/QVPhysicsConversions.h"
#include "entities/physics/world/QVPhysicsWorld.h"
#include "entities/physics/world/QVTerrainContactPointListener.h"
#include "platform/physics/QVKitBody.h"
#include "platform/physics/QVKitShape.h"
#include "runtime/core/QVErrorReporter.h"

QVPhysicsTerrain::QVPhysicsTerrain() = default;

QVPhysicsTerrain::~QVPhysicsTerrain()
{
    // The kit body (ended by the body's destructor) holds a reference of its own.
    if (mpKitShape)
        mpKitShape->Release();
}

void QVPhysicsTerrain::BuildFromTerrainNode(const QVPhysicsTerrainSource& inSource)
{
    mMeshVertices.clear();
    mMeshIndices.clear();
    mFriction = inSource.mFriction;
    const int32_t n = inSource.mSize;
    const size_t samples = n > 0 ? static_cast<size_t>(n) * n : 0;
    if (n >= 2 && inSource.mHeights.size() >= samples && inSource.mDirections.size() >= samples)
    {
        mMeshVertices.reserve(samples);
        for (size_t k = 0; k < samples; ++k)
        {
            const QVPreciseVector& d = inSource.mDirections[k];
            const double h = inSource.mHeights[k] + inSource.mRadius;
            mMeshVertices.emplace_back(static_cast<float>(h * d.x - inSource.mOrigin.x),
                                       static_cast<float>(h * d.y - inSource.mOrigin.y),
                                       static_cast<float>(h * d.z - inSource.mOrigin.z));
        }
        mMeshIndices.reserve(static_cast<size_t>(n - 1) * (n - 1) * 6);
        for (int32_t i = 0; i < n - 1; ++i)
        {
            for (int32_t j = 0; j < n - 1; ++j)
            {
                const int32_t k = i * n + j;
                for (const int32_t index : {k, k + 1, k + n, k + 1, k + n + 1, k + n})
                    mMeshIndices.push_back(index);
            }
        }
    }
    BuildKitBody();
}

void QVPhysicsTerrain::BuildKitBody()
{
    if (GetKitBody())
        return;
    // The kit copies the arrays and builds its tree over them; no triangles make an empty shape.
    // No margin and welded inner edges: a character walking across the patch keeps its contacts
    // and is not knocked up at the seams between triangles.
    if (!mpKitShape)
    {
        mpKitShape = QVKitShape::CreateMesh(mMeshVertices.data(), static_cast<int32_t>(mMeshVertices.size()),
                                            static_cast<int32_t>(sizeof(QVVector)), mMeshIndices.data(),
                                            static_cast<int32_t>(mMeshIndices.size() / 3),
                                            static_cast<int32_t>(3 * sizeof(int32_t)), 0.0f);
        if (mpKitShape)
            mpKitShape->WeldSelf();
    }
    // The pose of the world transform for now; joining a world writes the world-local one.
    UpdateWorldTransform();
    QVKitBodyDesc desc;
    desc.mpShape = mpKitShape;
    desc.mMotion = QVKitMotion::Fixed;
    QVConvertTransformToHavokPose(mWorldTransform, desc.mPosition, desc.mRotation);
    mCollisionLayer = QV_LAYER_TERRAIN;
    mCollisionGroup = 0;
    desc.mFilterInfo = QVConvertFilterToHavok(mCollisionLayer, mCollisionGroup);
    desc.mFriction = mFriction;
    desc.mRestitution = 0.0f;
    CreateRigidBody(desc);
    // Contact events carry their mesh triangle, which the listener needs.
    if (QVKitBody* body = GetKitBody())
        body->AddContactListener(&QVTerrainContactPointListener::Get());
}

bool QVPhysicsTerrain::GetWorldAABB(QVPreciseVector& outMin, QVPreciseVector& outMax) const
{
    const QVKitBody* body = GetKitBody();
    if (!body || !mpWorld || !GetOwnerEntity())
        return false;
    const QVKitShape* shape = body->GetShape();
    if (!shape || shape->GetKind() == QVKitShapeKind::Empty)
    {
        // The world asks every frame while the terrain waits outside; one report is enough.
        if (!mShapeErrorReported)
            QV_REPORT_ERROR("QVPhysicsTerrain::GetWorldAABB() no shape found");
        mShapeErrorReported = true;
        return false;
    }
    QVKitVec3 position, low, high;
    QVKitQuat rotation;
    QVConvertTransformToHavokPose(GetWorldLocalTransform(), position, rotation);
    shape->GetAabb(position, rotation, 0.0f, low, high);
    outMin = QVPreciseVector(low.x, low.y, low.z);
    outMax = QVPreciseVector(high.x, high.y, high.z);
    return true;
}

// --- world membership ---

void QVPhysicsTerrain::Refresh(QVPhysicsWorld* inWorld)
{
    if (RefreshListed(inWorld))
        mpWorld->AddTerrain(this);
}

void QVPhysicsTerrain::ReleasePhysics(QVPhysicsWorld* inWorld)
{
    if (mpWorld)
        mpWorld->RemoveTerrain(this);
    QVPhysicsObject::ReleasePhysics(inWorld);
}

void QVPhysicsTerrain::UpdateWorldTransform()
{
    QVObject::UpdateWorldTransform();
    QVKitBody* body = GetKitBody();
    if (!mpWorld || !body)
        return;
    if (mPoseDirty || !body->GetWorld())
    {
        SetHavokTransform(GetWorldLocalTransform());
        mPoseDirty = false;
        mPendingTarget = false;
    }
}

void QVPhysicsTerrain::OnTeleported()
{
    QVObject::UpdateWorldTransform();
    QVObject::OnTeleported();
    mBounds.SetEmpty();
    UpdateBounds();
}
