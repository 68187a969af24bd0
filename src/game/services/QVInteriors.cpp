/*
 * Carries out the scripts' interior calls by passing them to the content manager, the tileset and
 * light registrars, the construction builder or the map file functions. Objects arrive as
 * QVRefObject and are cast at run time where an interior map is needed. Calls that build tables or
 * draw names look up the calling thread's context each time and return an empty value when it
 * lacks the script state or generator. Construction puts the addresses of two members into the
 * content manager, and destruction withdraws them, so the content manager must outlive this
 * object.
 */
#include "game/services/QVInteriors.h"

#include "content/manager/QVContentManager.h"
#include "entities/QVObject.h"
#include "game/QVGameplayContext.h"
#include "interiors/drawing/QVInteriorDrawing.h"
#include "interiors/entity/QVInteriorEntity.h"
#include "interiors/map/QVInteriorMap.h"
#include "interiors/map/QVInteriorMapFiles.h"
#include "runtime/context/QVContext.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/io/QVSafePath.h"
#include "runtime/math/QVRandom.h"
#include "runtime/script/QVScript.h"

namespace
{
// The calling context's script state and generator: the script functions run on its thread.
QVScript* CallerScript()
{
    // Null on a thread with no current context, so callers must test the result.
    QVContext* context = QVContext::GetCurrentContext();
    return context ? context->GetScript() : nullptr;
}

QVRandom* CallerRandom()
{
    QVContext* context = QVContext::GetCurrentContext();
    return context ? context->GetRandom() : nullptr;
}

// The modified lights' classes live in the gameplay context's script state: a map loaded on
// another context's thread keeps no light.
QVScript* GameplayScript()
{
    // The cast serves as a test only: a context of any other class gives null even if it has a
    // script state of its own.
    QVContext* context = QVContext::GetCurrentContext();
    return dynamic_cast<QVGameplayContext*>(context) ? context->GetScript() : nullptr;
}

// Placed lights read their "LightAddon" again on the gameplay context's next update.
void RequestLightRefresh()
{
    // May be called from a context other than the gameplay one: that context's gameplay context is
    // asked first, and the current context itself is tried when there is none. If neither is a
    // QVGameplayContext, the request is dropped.
    QVContext* context = QVContext::GetCurrentContext();
    QVContext* gameplay = context ? context->GetGameplayContext() : nullptr;
    if (auto* game = dynamic_cast<QVGameplayContext*>(gameplay ? gameplay : context))
        game->RequestLightAddonRefresh();
}
} // namespace

// The members are built in the order the header declares them, whatever the order here. The
// tilesets are given the pieces, and the modified records the lights and tilesets, so each is
// declared after what it uses and destroyed before it. RequestLightRefresh and GameplayScript are
// passed as functions, so the context is looked up when they are called, not now.
QVInteriors::QVInteriors(QVContentManager& ioContent)
    : mrContent(ioContent)
    , mBoundsMaker(ioContent)
    , mTilesetPieces(ioContent)
    , mTilesets(ioContent, mTilesetPieces)
    , mLights(ioContent, &RequestLightRefresh)
    , mModifiedRecords(mLights, mTilesets, &GameplayScript)
    , mBuilder(ioContent)
{
    // The content manager gets plain addresses of members, which is why this object can be neither
    // copied nor left registered after its destruction.
    mrContent.SetInteriorBoundsFactory(&mBoundsMaker);
    mrContent.SetModifiedInteriorRecords(&mModifiedRecords);
}

QVInteriors::~QVInteriors()
{
    // Another maker installed since (a later game's) stays.
    if (mrContent.GetInteriorBoundsFactory() == &mBoundsMaker)
        mrContent.SetInteriorBoundsFactory(nullptr);
    // Tested apart from the bounds maker, since either one may have been replaced alone.
    if (mrContent.GetModifiedInteriorRecords() == &mModifiedRecords)
        mrContent.SetModifiedInteriorRecords(nullptr);
}

void QVInteriors::MakeBounds(const QVString& inName, int32_t inWidth, int32_t inHeight, const QVVector& inA,
                             const QVVector& inB)
{
    mrContent.MakeBounds(QVEnum(inName), inWidth, inHeight, inA, inB);
}

void QVInteriors::MakeEntranceBounds(const QVString& inName)
{
    // The name is the entrance map's file, looked up in the game's folders.
    if (!inName.IsEmpty() && !QVIsSafeRelativePath(inName))
    {
        QV_REPORT_ERROR("Entrance map path leaves the game's folders, no bounds made: " + inName);
        return;
    }
    // An empty name skips the path check and is passed on as well.
    mrContent.MakeEntranceBounds(QVEnum(inName));
}

QVSmartReference<QVRefObject> QVInteriors::LoadInteriorMap(const QVString& inPath)
{
    // Checked before the loader sees the path; unlike an entrance map's name, an empty path gets
    // no exception here.
    if (!QVIsSafeRelativePath(inPath))
    {
        QV_REPORT_ERROR("Interior map path leaves the game's folders, not loaded: " + inPath);
        return {};
    }
    const QVSmartReference<QVInteriorMap> map = QVLoadInteriorMap(mrContent, inPath);
    return QVSmartReference<QVRefObject>(map.Get());
}

namespace
{
// The map to write to the path, or null with a report: no map, or a path that leaves the game's
// folders.
QVInteriorMap* MapToWrite(const QVString& inPath, QVRefObject* inMap, const char* inFunction)
{
    // Null and objects of another class both end as null here. The map is tested before the path,
    // so a call with both wrong reports the missing map alone.
    auto* map = dynamic_cast<QVInteriorMap*>(inMap);
    if (!map)
    {
        // The function name tells the two callers apart: SaveInteriorMap passes "SaveMap", so the
        // report begins "Interior.SaveMap needs an interior map".
        QV_REPORT_ERROR(QVString("Interior.") + inFunction + " needs an interior map to write to " + inPath);
        return nullptr;
    }
    if (!QVIsSafeRelativePath(inPath))
    {
        QV_REPORT_ERROR("Interior map path leaves the game's folders, not written: " + inPath);
        return nullptr;
    }
    return map;
}
} // namespace

void QVInteriors::SaveInteriorMap(const QVString& inPath, QVRefObject* inMap)
{
    // A null result has already been reported, so nothing more is said here.
    if (QVInteriorMap* map = MapToWrite(inPath, inMap, "SaveMap"))
        QVSaveInteriorMap(inPath, *map);
}

void QVInteriors::SaveInteriorMapText(const QVString& inPath, QVRefObject* inMap)
{
    if (QVInteriorMap* map = MapToWrite(inPath, inMap, "SaveMapText"))
        QVSaveInteriorMapText(inPath, *map);
}

void QVInteriors::RegisterEntityType(const QVScriptVar& inClass)
{
    mrContent.RegisterEntityType(inClass);
}

QVScriptVar QVInteriors::GetObjectTypes()
{
    return mrContent.GetObjectTypes();
}

QVVector QVInteriors::FindOpenPosition(QVRefObject* inMap, int32_t inIndex)
{
    if (const auto* map = dynamic_cast<const QVInteriorMap*>(inMap))
        return map->FindOpenPosition(inIndex);
    return QVVector();
}

QVSmartReference<QVRefObject> QVInteriors::ConstructRoomID(QVRefObject* inMap, int32_t inRoom)
{
    // For an object that is not a map the constructor is still called, with null, and its answer
    // is returned.
    const QVSmartReference<QVObject> room = mBuilder.GetConstructor().ConstructRoomID(dynamic_cast<QVInteriorMap*>(inMap), inRoom);
    return QVSmartReference<QVRefObject>(room.Get());
}

// Both numbers are int32_t, so the compiler would not notice a mix-up. Floor 2 and index 1 from a
// script reach the constructor as (map, 1, 2).
QVSmartReference<QVRefObject> QVInteriors::ConstructFloorRoomIndex(QVRefObject* inMap, int32_t inFloor, int32_t inIndex)
{
    // Scripts name the floor before the index; the constructor takes the index first.
    const QVSmartReference<QVObject> view =
        mBuilder.GetConstructor().ConstructFloorRoomIndex(dynamic_cast<QVInteriorMap*>(inMap), inIndex, inFloor);
    return QVSmartReference<QVRefObject>(view.Get());
}

QVEntity* QVInteriors::CreateInteriorEntity()
{
    // No reference is kept here, unlike the generators and the tileset example; the caller
    // receives a plain pointer.
    return new QVInteriorEntity();
}

QVRefObject* QVInteriors::GetScriptInteriorMap(QVEntity& inOwner)
{
    // An interior entity has to be recognised first, because its map comes from GetProcessedMap,
    // while an owner answers through GetInteriorMap.
    if (QVInteriorEntity* interior = inOwner.AsInteriorEntity())
        return interior->GetProcessedMap();
    return inOwner.GetInteriorMap();
}

void QVInteriors::AttachInteriorMap(QVID inEntity, QVRefObject* inMap)
{
    // The map arrives with an identifier instead of a pointer, so an entity that has gone is
    // simply not found. Outside a gameplay context the lookup is skipped and the map is dropped
    // without a report.
    QVContext* context = QVContext::GetCurrentContext();
    auto* gameplay = dynamic_cast<QVGameplayContext*>(context);
    QVEntity* entity = gameplay ? gameplay->FindEntity(inEntity) : nullptr;
    if (!entity)
        return;
    if (QVInteriorEntity* interior = entity->AsInteriorEntity())
    {
        // An object that is not a map, or null, leaves the interior entity's present map as it
        // was.
        auto* map = dynamic_cast<QVInteriorMap*>(inMap);
        if (map)
            interior->SetInteriorMap(map);
        return;
    }
    // Here the object is passed on without a cast, null included.
    entity->SetInteriorMap(inMap);
}

QVRefObject* QVInteriors::CreateInteriorGen()
{
    // The list's reference keeps the generator alive behind the plain pointer returned. Entries
    // are not removed one by one, so each call adds a generator that stays until this object is
    // destroyed.
    mGenerators.emplace_back(new QVInteriorGen(&mrContent));
    return mGenerators.back().Get();
}

QVSmartReference<QVRefObject> QVInteriors::CreateInteriorDrawing(QVContext* inRender)
{
    return QVSmartReference<QVRefObject>(new QVInteriorDrawing(mrContent, inRender));
}

void QVInteriors::RegisterTileset(const QVScriptVar& inTable)
{
    mTilesets.Register(inTable);
}

QVString QVInteriors::CreateModifiedTileset()
{
    QVRandom* random = CallerRandom();
    // Without a generator no tileset is made, and the empty name tells the script so.
    return random ? mTilesets.CreateModified(*random) : QVString();
}

void QVInteriors::DestroyModifiedTileset(const QVString& inName)
{
    mTilesets.DestroyModified(inName);
}

void QVInteriors::UpdateModifiedTileset(const QVString& inName, const QVString& inDisplayName, const QVString& inWall,
                                        const QVString& inFloor, const QVString& inCeiling,
                                        const QVScriptVar& inPalette)
{
    mTilesets.UpdateModified(inName, inDisplayName, inWall, inFloor, inCeiling, inPalette);
}

QVScriptVar QVInteriors::GetTileset(const QVString& inName)
{
    QVScript* script = CallerScript();
    return script ? mTilesets.Describe(inName, *script) : QVScriptVar();
}

QVScriptVar QVInteriors::GetAllTilesets(bool inIncludeBase, bool inIncludeDerived)
{
    QVScript* script = CallerScript();
    return script ? mTilesets.DescribeAll(inIncludeBase, inIncludeDerived, *script) : QVScriptVar();
}

QVScriptVar QVInteriors::GetTilesetMaterials(const QVString& inName)
{
    QVScript* script = CallerScript();
    return script ? mTilesets.GetMaterials(inName, *script) : QVScriptVar();
}

QVRefObject* QVInteriors::ConstructTilesetExample(const QVString& inName)
{
    // The assignment lets go of the previous example, so a pointer from an earlier call may be
    // used afterwards only if something else holds a reference.
    mpTilesetExample = mTilesets.ConstructExample(inName);
    return mpTilesetExample.Get();
}

void QVInteriors::CreateModifiedInteriorLight(const QVString& inName)
{
    if (QVScript* script = CallerScript())
        mLights.CreateModifiedInteriorLight(QVEnum(inName), *script);
}

QVString QVInteriors::CreateModifiedLight()
{
    QVScript* script = CallerScript();
    QVRandom* random = CallerRandom();
    // Both are needed: the generator for the name and the script state for the light's class. If
    // one is missing, nothing is created and the name is empty.
    return script && random ? mLights.Create(*random, *script) : QVString();
}

void QVInteriors::DestroyModifiedLight(const QVString& inName)
{
    // Needs no script state, so it also works where the calls that create or update a light do
    // nothing.
    mLights.Destroy(inName);
}

void QVInteriors::UpdateModifiedLight(const QVString& inName, const QVString& inDisplayName,
                                      const QVString& inBaseItem, const QVVector& inColor, float inRadius)
{
    // Without a script state the change is dropped silently. The colour is handed over as three
    // separate numbers in the order x, y, z, followed by the radius.
    if (QVScript* script = CallerScript())
        mLights.RegisterModifiedLightType(QVEnum(inName), QVEnum(inDisplayName), QVEnum(inBaseItem), inColor.x,
                                          inColor.y, inColor.z, inRadius, *script);
}

QVScriptVar QVInteriors::GetModifiedLight(const QVString& inName)
{
    QVScript* script = CallerScript();
    return script ? mLights.Describe(inName, *script) : QVScriptVar();
}

QVScriptVar QVInteriors::GetAllModifiedLights()
{
    QVScript* script = CallerScript();
    return script ? mLights.DescribeAll(*script) : QVScriptVar();
}
