/*
 * Builds the opening between two worldspaces: a quad to see through, a collision mesh for ray
 * casts and the message that describes the portal to the render side. InitFromScript makes the
 * quad and registers the entity; CreatePhysics later reads that quad back from the 3D object, so
 * it makes no body unless Create3D has run. The linked room is held as an ID and looked up through
 * the host when the destination is asked for.
 */
#include "interiors/portals/QVPortalEntity.h"

#include "entities/entity/QVEntityHost.h"
#include "entities/entity/QVEntityScene.h"
#include "entities/entity/QVWorldspaceEntity.h"
#include "entities/physics/bodies/QVMotionType.h"
#include "entities/physics/bodies/QVPhysicsBody.h"
#include "entities/physics/shapes/QVPhysicsMeshShape.h"
#include "render/context/QVRenderMessages.h"
#include "render/geometry/QVGeometry.h"
#include "render/geometry/QVMeshBuilders.h"
#include "render/geometry/QVVertex.h"
#include "render/materials/QVMaterial.h"
#include "runtime/context/QVMessage.h"
#include "runtime/core/QVErrorReporter.h"

namespace
{
// The collision layer ray casts look for portals on.
constexpr int32_t QV_PORTAL_COLLISION_LAYER = 12;
} // namespace

QVPortalEntity::QVPortalEntity(const QVPortalSetup& inSetup)
    : mExtent(inSetup.mExtent), mLinkedPortalID(inSetup.mLinkedPortalID), mLinkedRoomID(inSetup.mLinkedRoomID),
      mDoorID(inSetup.mDoorID)
{
}

QVWorldspaceEntity* QVPortalEntity::GetDestinationWorld()
{
    if (QVEntity* linked = GetHost().FindEntity(mLinkedRoomID))
    {
        // A linked entity that is missing or in no worldspace is not an error; both cases fall
        // through to the surrounding worldspace.
        if (QVWorldspaceEntity* world = linked->GetPlanet())
            return world;
    }
    // The worldspace around the portal's own one (the outside of an interior).
    QVWorldspaceEntity* own = GetPlanet();
    QVObject* around = own ? own->GetParent() : nullptr;
    return around ? around->GetPlanet() : nullptr;
}

void QVPortalEntity::Save(QVStream& ioStream)
{
    QVReportError("QVPortalEntity", static_cast<uint32_t>(__LINE__), QVString("0"));
    QVEntity::Save(ioStream);
}

void QVPortalEntity::Load(QVStream& ioStream)
{
    QVReportError("QVPortalEntity", static_cast<uint32_t>(__LINE__), QVString("0"));
    QVEntity::Load(ioStream);
}

void QVPortalEntity::InitFromScript()
{
    // An identifier that is already valid is kept, so a partner portal that refers to it still
    // matches. It has to be settled before the entity is registered.
    if (!mID.IsValid())
        mID = QVID();
    Create3D();
    GetHost().RegisterEntity(*this);
    SetName("Portal Entity");
}

void QVPortalEntity::Create3D()
{
    QVSmartReference<QVMaterial> material(new QVMaterial());
    material->SetPassUpdate();
    material->SetTransparent(true);
    material->GetEntry(0).mDiffuseAlpha = 0.0f;
    material->SetPortal(true);

    // An upright opening: the floor quad of the builder, its depth made the height and moved up
    // so that it stands on z = 0.
    QVSmartReference<QVGeometry> geometry(new QVGeometry());
    QVMakeFloorGeometry(*geometry, mExtent.x, mExtent.z);
    if (QVArray<QVVertex>* vertices = geometry->GetVertices())
    {
        // The raise is half the height: with extent.z = 3 the quad runs from -1.5 to 1.5 and ends
        // up from 0 to 3. Vertices and indices are both copied first, so SetGeometryData is not
        // handed references into the arrays it replaces.
        QVArray<QVVertex> raised(*vertices);
        for (int32_t i = 0; i < raised.GetCount(); ++i)
            raised[i].mPosition.z += mExtent.z * 0.5f;
        const QVArray<int32_t> indices(*geometry->GetIndices());
        geometry->SetGeometryData(raised, indices);
    }
    geometry->SetMaterial(material.Get());
    SetObject3D(geometry.Get());
}

void QVPortalEntity::CreatePhysics()
{
    // No body is made when both sides are the same worldspace, nor when both are null.
    if (GetDestinationWorld() == GetPlanet())
        return;
    QVGeometry* geometry = mpObject3D ? mpObject3D->AsGeometry() : nullptr;
    if (!geometry)
        return;
    const QVPhysicsGeometry source = geometry->GetPhysicsGeometry();
    QVSmartReference<QVPhysicsMeshShape> shape(new QVPhysicsMeshShape());
    shape->BuildFromGeometry(&source, QVVector(1.0f, 1.0f, 1.0f));
    QVSmartReference<QVPhysicsBody> body(new QVPhysicsBody());
    body->SetCollisionFilter(QV_PORTAL_COLLISION_LAYER, 0);
    body->SetShape(shape.Get());
    body->SetMotionType(QV_MOTION_INDEX_ANIMATED);
    SetPhysicsObject(body.Get());
}

void QVPortalEntity::OnAddedToScene(QVEntityScene& ioScene)
{
    // The base call comes first because it sends the add message; the render side must hear of the
    // portal before its details arrive.
    QVEntity::OnAddedToScene(ioScene);
    QVMessage* message = QVMessage::Acquire(QV_MSG_INIT_PORTAL);
    message->AddArgument(ioScene.GetSceneID());
    message->AddArgument(mID);
    message->AddArgument(mExtent);
    message->AddArgument(mLinkedRoomID);
    message->AddArgument(mLinkedPortalID);
    PostRender(message);
}

QVEnum QVPortalEntity::GetAddMessageType() const
{
    return QV_MSG_ADD_PORTAL;
}
