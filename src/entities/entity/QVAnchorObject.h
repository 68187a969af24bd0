#pragma once

#include "entities/entity/QVWorldspaceEntity.h"
#include "runtime/containers/QVVectorT.h"

// The render message that announces an anchor (instead of the entity's add message). Arguments:
// scene QVID, anchor QVID, QVEnum name.
QV_ENUM(QV_MSG_ADD_ANCHOR);

// A worldspace without a script that gives entities outside every planet and interior a frame
// close to them. Anchors stand on a grid of QV_ANCHOR_GRID units in the scene frame; each holds
// the entities whose scene position lies in the cube of half-size QV_ANCHOR_GRID around its grid
// point, so neighbouring cubes overlap by half. The scene makes them on demand and drops them
// once they are empty.
class QVAnchorObject : public QVWorldspaceEntity
{
public:
    static constexpr double QV_ANCHOR_GRID = 1000000.0;

    QVAnchorObject();

    // The scene position the anchor is made for; InitFromScript places it on the grid point
    // nearest to it.
    void SetAnchorPosition(const QVPreciseVector& inPosition) { mAnchorPosition = inPosition; }
    const QVPreciseVector& GetAnchorPosition() const { return mAnchorPosition; }

    // Whether each component of the position minus the anchor's local translation lies within
    // +-QV_ANCHOR_GRID (bounds included); a component that is not a number is outside.
    bool IsInside(const QVPreciseVector& inScenePosition) const;
    // IsInside of the entity's scene position; false for null.
    bool HoldsEntity(const QVEntity* inEntity) const;
    // What the scene and the re-registration of moving entities ask a worldspace: whether the
    // entity lies in the anchor's cube.
    bool ContainsEntity(const QVEntity& inEntity) const override { return HoldsEntity(&inEntity); }
    // An anchor without children goes, unless it owns its physics world.
    bool ShouldBeRemoved() const override;

    // The anchor's identifier under "ID", then the node's keys (name, transform, children); the
    // entity's keys and "PlayerVisited" are not written. Decoding reads the node's keys (the
    // object codec has read the identifier).
    void Encode(QVSLTable& ioTable, const QVEncodeContext& inContext) override;
    void Decode(const QVSLTable& inTable) override;
    // The text form holds nothing of the anchor itself: saving writes nothing, loading gives an
    // anchor without an identifier a new one and reads the node's block.
    void Save(QVStream& ioStream) override;
    void Load(QVStream& ioStream) override;

    // Places the anchor: the cell of the anchor position (rounded half away from zero), the name
    // "Anchor: x.y.z" of the cell and the grid point as local translation. A saved game being
    // loaded keeps what loading gave.
    void InitFromScript() override;
    // Sends its transform every frame.
    void StepEntity() override { mTransformDirty = true; }
    bool CanEnterStage(int32_t, int32_t) override { return true; }
    bool MustLeaveStage(int32_t, int32_t) override { return false; }
    QVEnum GetAddMessageType() const override { return QV_MSG_ADD_ANCHOR; }
    QVEnum GetSaveTag() const override;
    // "SAVE_HEADER_ANCHOR_ENTITY": the object codec makes an anchor for it.
    static const QVEnum& GetAnchorSaveTag();
    QVAnchorObject* AsAnchorObject() override { return this; }
    bool IsAnchorObject() const override { return true; }

    // A new anchor for the scene position with a new identifier, placed by InitFromScript (the
    // scene's anchor factory), belonging to the host (null: the detached host).
    static QVEntity* Create(const QVPreciseVector& inScenePosition, QVEntityHost* inHost = nullptr);

private:
    QVPreciseVector mAnchorPosition;
};
