#pragma once

#include "entities/entity/QVEntity.h"
#include "entities/entity/QVPortalSetup.h"
#include "runtime/core/QVID.h"

class QVWorldspaceEntity;

// The opening through which one worldspace (a room, an interior, a planet) is seen and entered
// from another: a room's door to the next room, an interior's entrance to the outside. A room
// makes it with its extent, its partner on the other side, the entity whose worldspace lies
// behind it and the door that opens and closes it. It announces itself to the render side,
// which draws the world behind it through its quad, and, when it leads into another worldspace,
// has a collision body so that ray casts can find it. Portals are made again with their rooms
// and never saved. Gameplay thread only.
class QVPortalEntity : public QVEntity
{
public:
    explicit QVPortalEntity(const QVPortalSetup& inSetup);

    const QVVector& GetExtent() const { return mExtent; }
    QVID GetLinkedPortalID() const { return mLinkedPortalID; }
    QVID GetLinkedRoomID() const { return mLinkedRoomID; }
    QVID GetDoorID() const { return mDoorID; }
    // Whether the render side last heard the portal open (the scene keeps it in step with the
    // door).
    bool IsOpen() const { return mOpen; }
    void SetOpen(bool inOpen) { mOpen = inOpen; }

    // The worldspace behind the portal: the linked entity's, else the one around the portal's
    // own worldspace; null when the portal is in none.
    QVWorldspaceEntity* GetDestinationWorld();

    // --- entity overrides ---
    QVPortalEntity* AsPortalEntity() override { return this; }
    bool IsPortalEntity() const override { return true; }
    QVEnum GetSaveTag() const override { return QV_DO_NOT_SAVE; }
    // A portal is never saved: the text form is a programming error.
    void Save(QVStream& ioStream) override;
    void Load(QVStream& ioStream) override;
    // Portals have no script: an identifier, the quad, the registration and the name.
    void InitFromScript() override;
    // An upright quad, extent.x wide from z = 0 to extent.z, with an invisible portal material.
    void Create3D() override;
    // A mesh body of the quad (layer 12, animated) when the portal leads into another worldspace.
    void CreatePhysics() override;
    // The add message, then QV_MSG_INIT_PORTAL (scene, portal, extent, destination, partner).
    void OnAddedToScene(QVEntityScene& ioScene) override;
    QVEnum GetAddMessageType() const override;

private:
    QVVector mExtent;
    QVID mLinkedPortalID;
    QVID mLinkedRoomID;
    QVID mDoorID;
    bool mOpen = true;
};
