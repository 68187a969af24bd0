#pragma once

// What the entity and physics tests put in the place of the gameplay context and its scene: a
// host that records the render messages and a scene with a reference entity and a recording
// component registrar.
#include "entities/QVEncodeContext.h"
#include "entities/QVObject.h"
#include "entities/QVObjectCodec.h"
#include "entities/creation/QVCreationInfo.h"
#include "entities/creation/QVStoredEntity.h"
#include "entities/entity/QVEntity.h"
#include "entities/entity/QVEntityHost.h"
#include "entities/entity/QVEntityScene.h"
#include "entities/entity/QVWorldspaceEntity.h"
#include "rules/values/QVSLTable.h"
#include "runtime/context/QVMessage.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Keeps every render message the entities post, in order, and answers the gameplay flags.
class RecordingHost : public QVEntityHost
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
    QVScriptVar GetClassTable(const QVString& inClassName) const override { return script->GetClassTable(inClassName.c_str()); }
    int32_t GetSaveGameVersion() const override { return saveVersion; }
    bool IsLoadingGame() const override { return loading; }
    int32_t DrawRandom() override { return draw; }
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
    }

    QVScript* script = nullptr;
    int32_t saveVersion = INT32_MAX;
    bool loading = false;
    int32_t draw = 0;
    std::vector<std::array<uint32_t, 3>> seeds;
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> seedMap;
    std::map<uint32_t, QVSmartReference<QVStoredEntity>> stored;
    std::vector<uint32_t> owners;
    std::map<uint32_t, QVEntity*> registered;
    std::vector<QVMessage*> messages;
};

// A scene with one reference entity and a registrar of component thresholds that records the
// creations and destructions.
class FakeScene : public QVEntityScene
{
public:
    QVID GetSceneID() const override { return mID; }
    QVScriptVar GetScriptObject() const override { return QVScriptVar(); }
    QVPhysicsWorld* GetPhysicsWorld() const override { return nullptr; }
    bool HasAnchorFor(const QVEntity&) const override { return false; }
    void AddEntity(QVEntity& ioEntity) override
    {
        if (ioEntity.GetScene() != this)
            ioEntity.OnAddedToScene(*this);
    }
    void RemoveEntity(QVEntity& ioEntity) override { ioEntity.OnRemovedFromScene(*this); }
    QVEntity* GetReferenceEntity() const override { return reference; }
    QVEntity* FindWorldspace(QVEntity&) override { return worldspace; }
    // A plain entity set up from the script and placed under the parent (a sibling under the
    // parent's worldspace, relative to the parent), as the game's scene does.
    QVEntity* CreateEntity(QVObject* inParent, QVCreationInfo* inInfo, QVID inID, const QVScriptVar& inScript) override
    {
        QVSmartReference<QVEntity> entity(new QVEntity());
        created.push_back(entity);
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
    int32_t GetComponentThreshold(QVEnum inName) const override
    {
        const auto found = thresholds.find(inName.GetString().c_str());
        return found == thresholds.end() ? 0 : found->second;
    }
    bool CreateComponent(QVEnum inName, QVEntity&) override
    {
        events.push_back("+" + std::string(inName.GetString().c_str()));
        return true;
    }
    bool DestroyComponent(QVEnum inName, QVEntity&) override
    {
        events.push_back("-" + std::string(inName.GetString().c_str()));
        return true;
    }

    QVID mID;
    QVEntity* reference = nullptr;
    QVEntity* worldspace = nullptr;
    std::vector<QVSmartReference<QVEntity>> created;
    std::map<std::string, int32_t> thresholds;
    std::vector<std::string> events;
};
