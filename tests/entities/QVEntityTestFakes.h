#pragma once

// What the entity and physics tests put in the place of the gameplay context and its scene: a
// host that records the render messages and a scene with a reference entity and a recording
// component registrar.
#include "entities/QVEncodeContext.h"
#include "entities/QVObject.h"
#include "entities/QVObjectCodec.h"
#include "entities/components/QVSceneComponents.h"
#include "entities/creation/QVCreationInfo.h"
#include "entities/creation/QVStoredEntity.h"
#include "entities/entity/QVEntity.h"
#include "entities/entity/QVDetachedEntityHost.h"
#include "entities/entity/QVEntityScene.h"
#include "entities/entity/QVPortalSetup.h"
#include "entities/entity/QVWorldspaceEntity.h"
#include "rules/values/QVSLTable.h"
#include "runtime/context/QVMessage.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <array>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Makes entities by their save tag, so that encoded entities (stored children, entity children
// of text blocks) come back as entities.
class EntityCodec : public QVObjectCodec
{
public:
    QVSmartReference<QVObject> CreateObject(QVEnum inSaveTag) override
    {
        if (inSaveTag == QV_SAVE_TAG_ENTITY)
            return QVSmartReference<QVObject>(new QVEntity());
        return QVObjectCodec::CreateObject(inSaveTag);
    }
};

// Keeps every render message the entities post, in order, and answers the gameplay flags.
class RecordingHost : public QVDetachedEntityHost
{
public:
    ~RecordingHost() override { Clear(); }
    void RegisterEntity(QVEntity& inEntity) override { registered[inEntity.GetID().GetValue()] = &inEntity; }
    void UnregisterEntity(QVID inID) override { registered.erase(inID.GetValue()); }
    QVEntity* FindEntity(QVID inID) const override
    {
        const auto found = registered.find(inID.GetValue());
        return found == registered.end() ? nullptr : found->second;
    }
    float GetFrameTime() const override { return 0.25f; }
    void PostRenderMessage(QVMessage* inMessage) override { messages.push_back(inMessage); }
    // Every sound played, in order.
    struct PlayedSound
    {
        std::string name;
        float volume = 0.0f;
        QVEntity* owner = nullptr;
        QVVector position;
    };
    void PlaySound(const QVString& inName, float inVolume, QVEntity* inOwner, const QVVector& inPosition) override
    {
        sounds.push_back({inName.c_str(), inVolume, inOwner, inPosition});
    }
    // Every pitch set, in order: the sound's name and the pitch.
    void SetSoundPitch(const QVString& inName, float inPitch, QVEntity*) override
    {
        pitches.emplace_back(inName.c_str(), inPitch);
    }
    std::vector<std::pair<std::string, float>> pitches;
    std::vector<PlayedSound> sounds;
    QVScriptVar GetClassTable(const QVString& inClassName) const override { return script->GetClassTable(inClassName.c_str()); }
    int32_t GetSaveGameVersion() const override { return saveVersion; }
    bool IsLoadingGame() const override { return loading; }
    int32_t DrawRandom() override { return draw; }
    bool IsFreeCamOn() const override { return freeCam; }
    bool IsGamepadInUse() const override { return gamepad; }
    void SetSeedEntityID(QVID inParentID, uint32_t inSeed, QVID inID) override
    {
        seeds.push_back({inParentID.GetValue(), inSeed, inID.GetValue()});
        seedMap[{inParentID.GetValue(), inSeed}] = inID.GetValue();
    }
    QVID FindSeedEntityID(QVID inParentID, uint32_t inSeed) const override
    {
        const auto found = seedMap.find({inParentID.GetValue(), inSeed});
        return found == seedMap.end() ? QVID::None() : QVID(found->second);
    }
    void RemoveSeedEntityID(QVID inParentID, uint32_t inSeed) override { seedMap.erase({inParentID.GetValue(), inSeed}); }

    // Storage as the gameplay context keeps it: the entity encoded into a record (its save tag
    // as "EncodeType", then its tree) filed under its parent entity.
    void StoreEntity(QVEntity& ioEntity) override
    {
        QVEntity* parent = ioEntity.GetParent() ? ioEntity.GetParent()->AsEntity() : nullptr;
        if (!parent)
            return;
        QVSmartReference<QVStoredEntity> record(new QVStoredEntity());
        record->mEntityID = ioEntity.GetID();
        record->mPosition = ioEntity.GetLocalTranslate();
        record->mPersistenceData = ioEntity.GetPersistenceProfile();
        record->mEncodedData = QVSmartReference<QVSLTable>(QVSLTable::TakeFromPool());
        QVObjectCodec::Get().EncodeObject(ioEntity, *record->mEncodedData, QVEncodeContext());
        stored[ioEntity.GetID().GetValue()] = record;
        parent->AddStoredChild(*record);
    }
    QVSmartReference<QVStoredEntity> GetStoredEntity(QVID inID) const override
    {
        const auto found = stored.find(inID.GetValue());
        return found == stored.end() ? nullptr : found->second;
    }
    void DeleteStoredEntity(QVID inID) override { stored.erase(inID.GetValue()); }
    void ResetStoredEntity(QVID inID, const QVCreationInfo&, bool) override { resets.push_back(inID.GetValue()); }
    void AddStoredOwner(QVEntity& ioOwner) override { owners.push_back(ioOwner.GetID().GetValue()); }

    std::vector<std::string> Types() const
    {
        std::vector<std::string> types;
        for (const QVMessage* message : messages)
            types.emplace_back(message->GetType().GetString().c_str());
        return types;
    }
    int32_t Count(QVEnum inType) const
    {
        int32_t count = 0;
        for (const QVMessage* message : messages)
            count += message->GetType() == inType ? 1 : 0;
        return count;
    }
    void Clear()
    {
        for (QVMessage* message : messages)
            QVMessage::Release(message);
        messages.clear();
        for (QVMessage* message : generationMessages)
            QVMessage::Release(message);
        generationMessages.clear();
    }

    // --- debug geometry and interiors ---
    // A plain node standing for the render side's debug geometry; it keeps the scale it is given.
    class DebugGeometry : public QVObject
    {
    public:
        void SetGeometryScale(float inX, float inY, float inZ) override { scale = QVVector(inX, inY, inZ); }
        QVVector scale = QVVector(1.0f, 1.0f, 1.0f);
        bool sphere = false;
        float alpha = 1.0f;
        QVID id;
    };
    QVSmartReference<QVObject> CreateDebugGeometry(QVEnum inName, bool inSphere, float inAlpha, QVID inID) override
    {
        QVSmartReference<DebugGeometry> geometry(new DebugGeometry());
        geometry->SetName(inName.GetString());
        geometry->sphere = inSphere;
        geometry->alpha = inAlpha;
        geometry->id = inID;
        madeGeometries.push_back(geometry.Get());
        return QVSmartReference<QVObject>(geometry.Get());
    }
    void PostGenerationMessage(QVMessage* inMessage) override { generationMessages.push_back(inMessage); }
    QVSmartReference<QVEntity> CreateInteriorEntity() override { return nextInterior; }
    // A portal's stand-in: like a portal it has no script; set up, it takes an identifier and
    // registers.
    class PortalStandIn : public QVEntity
    {
    public:
        void InitFromScript() override
        {
            if (!mID.IsValid())
                mID = QVID();
            GetHost().RegisterEntity(*this);
        }
    };
    // A stand-in for each portal; the setups are kept in order.
    QVSmartReference<QVEntity> CreatePortalEntity(const QVPortalSetup& inSetup) override
    {
        portalSetups.push_back(inSetup);
        QVSmartReference<QVEntity> portal(new PortalStandIn());
        portal->SetHost(*this);
        madePortals.push_back(portal.Get());
        return portal;
    }
    QVSmartReference<QVRefObject> LoadInteriorMap(const QVString& inPath) override
    {
        loadedPaths.emplace_back(inPath.c_str());
        return mapToLoad;
    }

    QVScript* script = nullptr;
    std::vector<DebugGeometry*> madeGeometries;
    std::vector<QVMessage*> generationMessages;
    QVSmartReference<QVEntity> nextInterior;
    std::vector<QVPortalSetup> portalSetups;
    // Held by the parents the room gives them.
    std::vector<QVEntity*> madePortals;
    QVSmartReference<QVRefObject> mapToLoad;
    std::vector<std::string> loadedPaths;
    std::vector<uint32_t> resets;
    int32_t saveVersion = INT32_MAX;
    bool loading = false;
    int32_t draw = 0;
    bool freeCam = false;
    bool gamepad = false;
    std::vector<std::array<uint32_t, 3>> seeds;
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> seedMap;
    std::map<uint32_t, QVSmartReference<QVStoredEntity>> stored;
    std::vector<uint32_t> owners;
    std::map<uint32_t, QVEntity*> registered;
    std::vector<QVMessage*> messages;
};

// A scene with one reference entity, given actor and vehicle lists, and a component store of its
// own.
class FakeScene : public QVEntityScene
{
public:
    QVID GetSceneID() const override { return mID; }
    // The host the test hands in, else a detached one.
    QVEntityHost& GetEntityHost() const override { return host ? *host : detachedHost; }
    QVScriptVar GetScriptObject() const override { return QVScriptVar(); }
    QVPhysicsWorld* GetPhysicsWorld() const override { return nullptr; }
    void AddPhysicsWorld(QVPhysicsWorld* inWorld) override { addedWorlds.push_back(inWorld); }
    void RemovePhysicsWorld(QVPhysicsWorld* inWorld) override { std::erase(addedWorlds, inWorld); }
    bool HasAnchorFor(const QVEntity&) const override { return false; }
    void CollectActors(QVArray<QVEntity*>& ioActors) const override
    {
        for (QVEntity* actor : actors)
            ioActors.Add(actor);
    }
    const QVArray<QVEntity*>& GetVehicles() const override { return vehicles; }
    const QVArray<QVEntity*>& GetTargetables() const override { return targetables; }
    const QVArray<QVEntity*>& GetPlanets() const override { return planets; }
    // Planets of a fake scene stand still.
    double GetOrbitTimeDelta() const override { return 0.0; }
    double GetRotationTimeDelta() const override { return 0.0; }
    void AddEntity(QVEntity& ioEntity) override
    {
        if (ioEntity.GetScene() != this)
            ioEntity.OnAddedToScene(*this);
    }
    void RemoveEntity(QVEntity& ioEntity) override { ioEntity.OnRemovedFromScene(*this); }
    QVEntity* GetReferenceEntity() const override { return reference; }
    QVEntity* GetPlayerControlledActor() const override { return player; }
    QVEntity* GetPlayerCameraActor() const override { return camera; }
    // The setters only store the actor; the reference entity stays what the test set.
    void SetPlayerControlledActor(QVEntity* inActor) override { player = inActor; }
    void SetPlayerCameraActor(QVEntity* inActor) override { camera = inActor; }
    QVEntity* FindWorldspace(QVEntity&) override { return worldspace; }
    // Counted: the entity tells the scene when the reference entity was moved.
    void OnReferenceEntityMoved() override { ++referenceMoves; }
    // A plain entity set up from the script and placed under the parent (a sibling under the
    // parent's worldspace, relative to the parent), as the game's scene does.
    QVEntity* CreateEntity(QVObject* inParent, QVCreationInfo* inInfo, QVID inID, const QVScriptVar& inScript) override
    {
        QVSmartReference<QVEntity> entity(new QVEntity());
        created.push_back(entity);
        entity->SetHost(GetEntityHost());
        entity->SetScript(inScript);
        if (inID.IsValid())
            entity->SetID(inID);
        entity->InitFromScript();
        const bool sibling = inInfo && inInfo->mCreateAsSibling;
        QVObject* parent = sibling && inParent ? static_cast<QVObject*>(inParent->GetPlanet()) : inParent;
        if (inInfo)
        {
            // The scene keeps a copy with the entity's own placement.
            QVSmartReference<QVCreationInfo> copy(new QVCreationInfo(*inInfo));
            copy->mPosition = entity->GetLocalTranslate();
            copy->mRotation = entity->GetLocalTransform().GetYawPitchRoll();
            entity->SetCreationInfo(copy.Get());
        }
        entity->PlaceInParent(parent, sibling ? inParent : nullptr);
        if (parent)
            entity->SetParent(parent);
        else
            AddEntity(*entity);
        return entity.Get();
    }
    // --- interior records: what a test puts in, and each call that changes them ---
    void StartInteriorFire(QVID inInterior, const QVVector* inPoint) override
    {
        recordCalls.push_back("StartFire " + std::to_string(inInterior.GetValue()) + (inPoint ? " at" : " anywhere"));
    }
    void StopInteriorFire(QVID inInterior) override
    {
        recordCalls.push_back("StopFire " + std::to_string(inInterior.GetValue()));
    }
    bool IsInteriorOnFire(QVID inInterior) const override { return fireAmounts.count(inInterior.GetValue()) != 0; }
    float GetInteriorFireAmount(QVID inInterior) const override
    {
        const auto found = fireAmounts.find(inInterior.GetValue());
        return found == fireAmounts.end() ? 0.0f : found->second;
    }
    float GetInteriorFireSurrounding(QVID inInterior, const QVEntity& inEntity) const override
    {
        return GetInteriorFireAmount(inInterior) * (inEntity.GetName().GetStd() == "Near" ? 1.0f : 0.5f);
    }
    void ExtinguishInteriorFire(QVID inInterior, const QVVector&, bool inInstant, int32_t inRadius) override
    {
        recordCalls.push_back("Extinguish " + std::to_string(inInterior.GetValue()) + (inInstant ? " instant " : " ") +
                              std::to_string(inRadius));
    }
    float GetRoomAirPressure(QVID inInterior, int32_t inKey) const override
    {
        if (!pressureRecords.count(inInterior.GetValue()))
            return 0.0f;
        const auto found = pressures.find({inInterior.GetValue(), inKey});
        return found == pressures.end() ? 1.0f : found->second;
    }
    QVVector GetAirDecompressionForce(QVID inInterior, const QVEntity&) const override
    {
        return pressureRecords.count(inInterior.GetValue()) ? QVVector(0.0f, 2.0f, 0.0f) : QVVector(0.0f, 0.0f, 0.0f);
    }
    void ResetInteriorRecords(QVID inInterior) override
    {
        recordCalls.push_back("Reset " + std::to_string(inInterior.GetValue()));
    }

    QVSceneComponents* GetComponentStore() const override { return store.Get(); }

    QVID mID;
    std::vector<QVPhysicsWorld*> addedWorlds;
    QVEntity* reference = nullptr;
    int referenceMoves = 0;
    QVEntity* player = nullptr;
    QVEntity* camera = nullptr;
    QVEntity* worldspace = nullptr;
    // What CollectActors and GetVehicles answer, in order.
    std::vector<QVEntity*> actors;
    QVArray<QVEntity*> vehicles;
    // What the camera's look-at reads, in order.
    QVArray<QVEntity*> targetables;
    QVArray<QVEntity*> planets;
    std::vector<QVSmartReference<QVEntity>> created;
    // A real store (nothing registered unless a test does).
    QVSmartReference<QVSceneComponents> store = QVSmartReference<QVSceneComponents>(new QVSceneComponents());
    std::map<uint32_t, float> fireAmounts;
    std::set<uint32_t> pressureRecords;
    std::map<std::pair<uint32_t, int32_t>, float> pressures;
    std::vector<std::string> recordCalls;
    QVEntityHost* host = nullptr;
    mutable QVDetachedEntityHost detachedHost;
};
