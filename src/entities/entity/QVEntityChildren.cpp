// QVEntity: the children the engine makes for an entity: the default children of its script's
// manifest, children made from creation infos with a stable identity through the seed map, and
// the stored children an owner brings back from storage as the player comes near.

#include "entities/entity/QVEntity.h"

#include "content/manager/QVContentManager.h"
#include "entities/QVObjectCodec.h"
#include "entities/capabilities/QVTerrainSurface.h"
#include "entities/creation/QVStoredEntity.h"
#include "entities/entity/QVEntityHost.h"
#include "entities/entity/QVEntityScene.h"
#include "entities/entity/QVWorldspaceEntity.h"
#include "rules/values/QVSLTable.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/math/QVMathConstants.h"
#include "runtime/math/QVRandom.h"
#include "runtime/math/QVRotationMath.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
// The offset of the generator that places a "RandomCube" child on its planet.
constexpr int32_t QV_RANDOM_CUBE_OFFSET = 378237;

// Class names of modified interior lights in creation infos carry this prefix before "Light-".
const char* const QV_ITEMS_LIGHT_PREFIX = "Items.Light-";
constexpr size_t QV_ITEMS_PREFIX_LENGTH = 6; // "Items."

// A new instance of the class table ("New" with the class as argument); empty without a class.
QVScriptVar NewInstance(const QVScriptVar& inClassTable)
{
    return inClassTable.IsTable() ? inClassTable.CallMethod("New") : QVScriptVar();
}

// A manifest "Seed": a number truncated toward zero; anything else, or a number no seed can
// hold, gives 0.
uint32_t ReadManifestSeed(const QVScriptVar& inValue)
{
    if (!inValue.IsNumber())
        return 0;
    const double truncated = std::trunc(inValue.AsDouble(0.0));
    if (!(truncated >= static_cast<double>(INT32_MIN) && truncated <= static_cast<double>(UINT32_MAX)))
        return 0;
    return static_cast<uint32_t>(static_cast<int64_t>(truncated));
}

// A random point of the planet's surface, drawn from the seed: a point of the cube [-1, 1]^3
// made a direction, turned into pitch and yaw, and put on the sphere of the planet's radius.
QVPreciseVector RandomSurfacePoint(uint32_t inSeed, double inRadius)
{
    QVRandom random(static_cast<int32_t>(inSeed), QV_RANDOM_CUBE_OFFSET);
    QVPreciseVector direction = random.NextPreciseVectorSymmetric(QVPreciseVector(1.0, 1.0, 1.0));
    const double length = direction.Length();
    if (length != 0.0)
        direction = direction * (1.0 / length);
    // (pitch, yaw) in degrees.
    const QVPreciseVector angles = QVPreciseDirectionToAngles(direction);
    const double pitch = angles.x * QV_DEGREES_TO_RADIANS_PRECISE;
    const double yaw = angles.y * QV_DEGREES_TO_RADIANS_PRECISE;
    return QVPreciseVector(inRadius * std::cos(pitch) * std::cos(yaw), inRadius * std::cos(pitch) * std::sin(yaw),
                           inRadius * std::sin(pitch));
}

// The distance from the reference entity to the point given in the owner's frame, in single
// precision: the length of the reference's local vector to it.
float DistanceToPointOf(const QVEntity& inReference, const QVEntity& inOwner, const QVPreciseVector& inPoint)
{
    return inReference.GetLocalVectorTo(&inOwner, QVVector(inPoint)).Length();
}

// The first planet entity among the entity and its ancestors, or null.
const QVObject* FindPlanetEntityAbove(const QVObject* inObject)
{
    for (const QVObject* object = inObject; object; object = object->GetParent())
    {
        if (object->IsPlanetEntity())
            return object;
    }
    return nullptr;
}
} // namespace

void QVEntity::CreateDefaultChildrenOnce()
{
    if (mDefaultChildrenCreated || (GetHost().IsLoadingGame() && mIsLoaded))
        return;
    // Marked first, so that a stage change during the walk cannot start a second one.
    mDefaultChildrenCreated = true;
    // The list belongs to this call: a child made below may reach stage 5 at once and make its
    // own default children before this walk is over.
    QVArray<QVCreationInfo> list(1);
    CreateDefaultChildren(list);
    for (const QVCreationInfo& info : list)
        CreateChildFromInfo(info);
}

void QVEntity::CreateDefaultChildren(QVArray<QVCreationInfo>& ioList)
{
    const QVScriptVar manifest = mScript.CallMethod("GetDefaultChildManifest");
    if (!manifest.IsTable())
        return;
    for (int32_t index = 1;; ++index)
    {
        const QVScriptVar child = manifest.GetTableValue(index);
        if (!child.IsTable())
            break;
        QVCreationInfo& info = ioList.AddDefault();
        bool randomCube = false;
        child.ForEachPair([&](const QVScriptVar& inKey, const QVScriptVar& inValue) {
            if (!inKey.IsString())
            {
                QV_REPORT_ERROR(QVString("CreateDefaultChildren() - key value is not a string for child of entity: ") +
                                GetName());
                return;
            }
            const QVString key = inKey.AsString("");
            if (key == QVString("Type"))
                info.mType = inValue.AsEnum(QVEnum());
            else if (key == QVString("Seed"))
                info.mSeed = ReadManifestSeed(inValue);
            else if (key == QVString("Rotation"))
                info.mRotation = inValue.IsUserData() ? inValue.AsVector(QVVector(0.0f, 0.0f, 0.0f), false)
                                                      : QVVector(0.0f, 0.0f, 0.0f);
            else if (key == QVString("Position"))
            {
                if (inValue.IsUserData())
                {
                    const QVVector position = inValue.AsVector(QVVector(0.0f, 0.0f, 0.0f), false);
                    info.mPosition = QVPreciseVector(position.x, position.y, position.z);
                }
                else if (inValue.IsString())
                {
                    if (inValue.AsString("") == QVString("RandomCube"))
                        randomCube = true;
                    else
                        QV_REPORT_ERROR("CreateDefaultChildren() - position type unrecognized");
                }
            }
            else
            {
                if (!info.mCreationData)
                    info.mCreationData = QVSmartReference<QVSLTable>(QVSLTable::TakeFromPool());
                info.mCreationData->SetAtom(QVSLAtom::MakeString(key.c_str()), QVSLAtom(inValue));
            }
        });
        // A random surface point only on a planet; elsewhere the child keeps its position.
        if (randomCube && IsPlanetEntity())
        {
            const QVTerrainSurface* surface = GetTerrainSurface();
            info.mPosition = RandomSurfacePoint(info.mSeed, surface ? surface->GetPlanetRadius() : 0.0);
        }
    }
}

QVEntity* QVEntity::CreateChildFromInfo(const QVCreationInfo& inInfo)
{
    QVEntityHost& host = GetHost();
    const QVString className = inInfo.mType.GetString();
    QVScriptVar script = NewInstance(host.GetClassTable(className));

    QVObject* target = inInfo.mCreateAsSibling ? static_cast<QVObject*>(GetPlanet()) : this;
    QVObject* sibling = inInfo.mCreateAsSibling ? this : nullptr;

    // A child made before from this parent and seed keeps its identity.
    const QVID recorded = host.FindSeedEntityID(mID, inInfo.mSeed);
    if (recorded.IsValid())
    {
        if (QVEntity* live = host.FindEntity(recorded))
        {
            live->SetHighProcess(false);
            if (live->GetParent() != target)
                live->SetParent(target);
            return live;
        }
        const QVSmartReference<QVStoredEntity> stored = GetHost().GetStoredEntity(recorded);
        if (stored)
            RestoreStoredChild(stored.Get());
        // Either it came back from storage or it was destroyed in play and stays so.
        return nullptr;
    }

    if ((script.IsEmpty() || script.IsNil()) &&
        std::strncmp(className.c_str(), QV_ITEMS_LIGHT_PREFIX, std::strlen(QV_ITEMS_LIGHT_PREFIX)) == 0)
    {
        // A modified interior light: its class is made on demand from the name.
        const QVString lightClass(className.c_str() + QV_ITEMS_PREFIX_LENGTH);
        QVScriptVar classTable = host.GetClassTable(lightClass);
        if (classTable.IsEmpty() || classTable.IsNil())
        {
            host.CreateModifiedInteriorLight(lightClass);
            classTable = host.GetClassTable(lightClass);
        }
        script = NewInstance(classTable);
    }
    if (!script.IsTable())
        return nullptr;

    const QVSmartReference<QVEntity> entity = host.CreateEntityFromScript(script);
    if (!entity)
        return nullptr;
    entity->SetHost(host);
    QVSmartReference<QVCreationInfo> info(QVCreationInfo::TakeFromPool());
    *info = inInfo;
    // The child's creation info names this entity, under which the seed map records it: an
    // unload that forgets the child forgets that entry.
    info->mParentID = mID;
    entity->SetCreationInfo(info.Get());
    entity->InitFromScript();
    QVTransform& local = entity->GetLocalTransform();
    local.SetYawPitchRoll(inInfo.mRotation);
    local.mTranslation = inInfo.mPosition;
    entity->PlaceInParent(target, sibling);
    if (!target)
    {
        // Nothing to hang it under (a sibling of an entity outside every worldspace): the scene
        // holds it at its root, and without a scene nothing would.
        if (!mpScene)
            return nullptr;
        mpScene->AddEntity(*entity);
    }
    host.SetSeedEntityID(mID, inInfo.mSeed, entity->GetID());
    if (target && entity->GetParent() != target)
        entity->SetParent(target);
    return entity.Get();
}

void QVEntity::AddStoredChild(QVStoredEntity& ioStored)
{
    const bool wasEmpty = mStoredChildren.IsEmpty();
    mStoredChildren.Add(ioStored.mEntityID);
    ioStored.mParentID = mID;
    if (wasEmpty)
        GetHost().AddStoredOwner(*this);
}

void QVEntity::RemoveStoredChild(QVStoredEntity& ioStored)
{
    for (int32_t i = mStoredChildren.GetCount() - 1; i >= 0; --i)
    {
        if (mStoredChildren[i] == ioStored.mEntityID)
            mStoredChildren.RemoveAt(i);
    }
    ioStored.mParentID = QVID::None();
}

void QVEntity::UpdateStoredChildren()
{
    if (mLifecycleStage < 5 || mStoredChildren.IsEmpty() || !mpScene)
        return;
    QVEntity* reference = mpScene->GetReferenceEntity();
    if (!reference)
        return;
    // Last to first: restoring takes the identifier out of the list.
    for (int32_t i = mStoredChildren.GetCount() - 1; i >= 0; --i)
    {
        if (i >= mStoredChildren.GetCount())
            continue;
        const QVSmartReference<QVStoredEntity> stored = GetHost().GetStoredEntity(mStoredChildren[i]);
        if (!stored)
            continue;
        const QVDataPersistenceProfile profile = QVContentManager::Get().GetPersistenceProfile(stored->mPersistenceData);
        if (RateStoredChild(*reference, *this, *stored) >= profile.mInstantiateLevel)
            RestoreStoredChild(stored.Get());
    }
}

int32_t QVEntity::RateStoredChild(QVEntity& inReference, QVEntity& inOwner, const QVStoredEntity& inStored)
{
    const float distance = DistanceToPointOf(inReference, inOwner, inStored.mPosition);
    if (distance < static_cast<float>(QV_CHILDREN_DISTANCE))
        return 5;
    if (distance < static_cast<float>(QV_ACTIVE_DISTANCE))
        return 4;
    return FindPlanetEntityAbove(&inReference) == &inOwner ? 3 : 2;
}

void QVEntity::RestoreStoredChild(const QVStoredEntity* inStored)
{
    if (!inStored || !inStored->mEncodedData || inStored->mEncodedData->GetCount() == 0)
        return;
    // Kept apart from the record: deleting it may let it go.
    const QVID id = inStored->mEntityID;
    const bool asSibling = inStored->mCreateAsSibling;
    const QVSmartReference<QVSLTable> encoded = inStored->mEncodedData;

    const QVSmartReference<QVObject> object = QVDecodeEntity(*encoded, GetHost());
    if (object)
    {
        object->Decode(*encoded);
        QVObject* target = asSibling ? static_cast<QVObject*>(GetPlanet()) : this;
        QVEntity* entity = object->AsEntity();
        if (entity)
            entity->PlaceInParent(target, asSibling ? this : nullptr);
        if (target)
            object->SetParent(target);
        else if (entity && mpScene)
            mpScene->AddEntity(*entity);
        if (entity)
            entity->HoldUntilTerrain();
    }
    GetHost().DeleteStoredEntity(id);
    for (int32_t i = mStoredChildren.GetCount() - 1; i >= 0; --i)
    {
        if (mStoredChildren[i] == id)
            mStoredChildren.RemoveAt(i);
    }
}

void QVEntity::UnloadPlayerlessChildren()
{
    const QVEntity* player = mpScene ? mpScene->GetReferenceEntity() : nullptr;
    // A held snapshot: each unload takes its child out of this entity.
    QVArray<QVSmartReference<QVEntity>> children(GetChildCount());
    for (int32_t i = 0; i < GetChildCount(); ++i)
    {
        QVEntity* child = GetChild(i)->AsEntity();
        if (child && child != player)
            children.Add(QVSmartReference<QVEntity>(child));
    }
    for (int32_t i = children.GetCount() - 1; i >= 0; --i)
        children[i]->Unload(true, true);
}
