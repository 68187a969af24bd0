#pragma once

#include "entities/capabilities/QVInteriorMapOwner.h"
#include "entities/capabilities/QVRoomInterior.h"
#include "entities/creation/QVCreationInfo.h"
#include "entities/entity/QVWorldspaceEntity.h"
#include "interiors/map/QVInteriorMap.h"
#include "render/context/QVRenderMessages.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVSmartReference.h"

#include <cstdint>
#include <map>

class QVInteriorConstruction;
class QVPhysicsWorld;


// The inside of a building, mine or ship: a worldspace under its owner's interior root that
// holds the interior map (as generated, loaded or decoded, and a processed copy that rooms,
// physics and grid queries use), the entities its map objects and characters become (created one
// per frame once the game runs), its own small physics world while it is in a scene, and a light
// override for the render side. Without a map it asks the generation context for one when it
// gets its parent. Its rooms are room entities it makes through its script's "CreateRoom", one
// per room of the processed map, and answers as their QVRoomInterior. Gameplay thread only.
class QVInteriorEntity : public QVWorldspaceEntity, public QVInteriorMapOwner, public QVRoomInterior
{
public:
    QVInteriorEntity();
    ~QVInteriorEntity() override;

    QVInteriorEntity* AsInteriorEntity() override { return this; }
    bool IsInteriorEntity() const override { return true; }
    QVInteriorMapOwner* GetInteriorMapOwner() override { return this; }
    QVRoomInterior* GetRoomInterior() override { return this; }
    static QVEnum GetInteriorSaveTag();

    // --- the entity's operations ---
    // The base update, then the light override to the render context.
    void UpdateTransformsAndBounds() override;
    QVEnum GetSaveTag() const override;
    void Encode(QVSLTable& ioTable, const QVEncodeContext& inContext) override;
    void Decode(const QVSLTable& inTable) override;
    void Save(QVStream& ioStream) override;
    void Load(QVStream& ioStream) override;
    // The base parenting; a new interior without a map then asks for a generated one.
    void SetParent(QVObject* inParent) override;
    void InitFromScript() override;
    // Placed at the owner's interior root once the owner has one (tried again every frame).
    void ApplyScriptTransform() override;
    void StepEntity() override;
    bool ContainsEntity(const QVEntity& inEntity) const override;
    bool CanEnterStage(int32_t inStage, int32_t inParentStage) override;
    bool MustLeaveStage(int32_t inStage, int32_t inParentStage) override;
    void OnAddedToScene(QVEntityScene& ioScene) override;
    void OnRemovedFromScene(QVEntityScene& ioScene) override;
    QVPhysicsWorld* GetPhysicsWorld() override;
    void UpdateStoredChildren() override;
    QVEnum GetAddMessageType() const override { return QV_MSG_ADD_INTERIOR; }
    QVEnum ResolvePhysicsType(QVEnum inRequested) override;
    // A processed map and its physics exist and every child is created.
    bool IsReady() const override;
    // The physics of every room of the processed map under one holder, built once, as the
    // entity's physics object while its physics is enabled.
    void CreatePhysics() override;
    // Effects at a point of the interior go to the room there (none there: dropped).
    void SetParticleSystem(QVEnum inInstance, QVEnum inSystem, float inValue, const QVTransform& inTransform) override;
    void SetParticleSystemDirected(QVEnum inInstance, QVEnum inSystem, float inValue, const QVVector& inPosition,
                                   const QVVector& inDirection) override;
    void AttachParticles(const QVString& inInstance, const QVString& inSystem, float inValue,
                         const QVVector& inPosition, const QVVector& inDirection) override;
    void PlayRoomPhysicsEffect(const QVString& inName, const QVString& inEffect, float inUnused,
                               const QVVector& inPosition, const QVVector& inUnusedVector, QVEntity* inSource);

    // --- the map ---
    // The map (null: none) becomes the source map; a processed copy is made with the owner's
    // bounds and entrance, and the creation list is rebuilt from it.
    void SetInteriorMap(QVInteriorMap* inMap);
    QVInteriorMap* GetSourceMap() const { return mpSourceMap.Get(); }
    QVInteriorMap* GetProcessedMap() const { return mpProcessedMap.Get(); }
    // Appends the creation list to the pending children and creates them all now when asked,
    // while a game loads or before the game has started.
    void QueueChildren(bool inCreateAll);
    // Every pending child created now, last first.
    void ProcessCreationList() override;
    const QVArray<QVCreationInfo>& GetCreationList() const { return mCreationList; }
    const QVArray<QVCreationInfo>& GetChildrenToCreate() const { return mChildrenToCreate; }

    // --- rooms ---
    // A room entity for every room of the processed map that has none yet, made from the
    // table the script's "CreateRoom" answers; then every room child links to the interior.
    // A game being loaded from a table brings its rooms back as children instead.
    void CreateRoomEntities();
    // The stored children the interior made that the current creation list no longer holds are
    // deleted; the others are reset to their entry (after the owner attached a new map).
    void ResetStoredInteriorChildren();
    const std::map<uint32_t, QVID>& GetRoomIDs() const { return mRoomIDs; }
    QVEntity* GetRoomEntity(uint32_t inSeed) const;
    QVEntity* GetRoomAtPosition(const QVPreciseVector& inPosition) override;
    // The script's GetRoom: the room entity's script at the cell (x, y, z) of the processed map
    // (the first owner of the cell, N, W, S, E); an empty value otherwise.
    QVScriptVar GetRoomScript(int32_t inX, int32_t inY, int32_t inZ) const;

    // --- as the interior of its rooms ---
    QVEntity* GetInteriorOwner() override { return GetOwner(); }
    QVID GetRoomEntityID(int32_t inRoomSeed) const override;
    bool GetRoomRecord(int32_t inRoomSeed, QVRoomRecord& outRecord) const override;
    bool GetCellSize(QVVector& outCellSize) const override;
    bool GetDoorSize(int32_t inDoorID, int32_t& outSize) const override;
    QVSmartReference<QVObject> BuildRoomGeometry(int32_t inRoomSeed) override;

    bool GetPlayerVisited() const { return mPlayerVisited; }
    void SetPlayerVisited(bool inVisited) { mPlayerVisited = inVisited; }

    // --- light and render flags ---
    void SetLightOverride(bool inOn, const QVVector& inColor);
    bool IsLightOverrideOn() const { return mLightOverrideOn; }
    const QVVector& GetLightOverrideColor() const { return mLightOverrideColor; }
    void SetAllowInteriorRenderMode(bool inAllow) { mAllowInteriorRenderMode = inAllow; }
    bool GetAllowInteriorRenderMode() const { return mAllowInteriorRenderMode; }
    QVEntity* GetOwner() const;

    // --- as the holder of an interior map (what the owner and the placement ask) ---
    bool HasInteriorMap() const override { return mpSourceMap.Get() != nullptr; }
    bool InteriorRejectsPosition(const QVPreciseVector& inPosition) const override;
    QVPreciseVector GetOpenPositionNear(const QVPreciseVector& inPosition, int32_t inIndex) const override;
    bool OutsideRoomsHaveNoParent() const override { return false; }
    void SetInteriorMapForOwner(QVRefObject* inMap, QVEntity* inOwner) override;
    QVRefObject* GetOwnInteriorMap() const override { return mpProcessedMap.Get(); }
    const QVInteriorCells* GetInteriorCells() const override { return mpProcessedMap.Get(); }
    QVTransform GetOwnDefaultPlayerOrientation() const override;
    void DropInteriorPhysics() override;

private:
    // Set up once there are a source map, a scene and a parent: the persistence profile of the
    // parent, the physics world, the pending children.
    void StartInterior();
    void CreateNextChild();
    // The distance from the scene's camera (else player) to the interior; FLT_MAX without one.
    double GetViewerDistance() const;
    void DecodeCreationList(const QVSLTable& inTable, const char* inKey, QVArray<QVCreationInfo>& ioList);
    // The room entity made for the map room, or null when "CreateRoom" gave no table.
    QVEntity* CreateRoomEntity(const QVInteriorRoom& inRoom, int32_t inIndex);
    // A new empty map from the host's interior builder; null (reported) without one.
    QVSmartReference<QVInteriorMap> NewMap();
    QVInteriorConstruction* GetBuilder() const;

    QVEntity* mpOwner = nullptr;
    QVSmartReference<QVInteriorMap> mpSourceMap;
    QVSmartReference<QVInteriorMap> mpProcessedMap;
    std::map<uint32_t, QVID> mRoomIDs;
    QVArray<QVCreationInfo> mCreationList{1};
    QVArray<QVCreationInfo> mChildrenToCreate{1};
    QVSmartReference<QVObject> mpPhysicsHolder;
    QVSmartReference<QVPhysicsWorld> mpPhysicsWorld;
    QVVector mLightOverrideColor{1.0f, 1.0f, 1.0f};
    bool mLightOverrideOn = false;
    bool mAllowInteriorRenderMode = false;
    bool mRootTransformPending = false;
    bool mPlayerVisited = false;
    // Read from a savegame table: its rooms come back as decoded children.
    bool mDecodedFromTable = false;
};
