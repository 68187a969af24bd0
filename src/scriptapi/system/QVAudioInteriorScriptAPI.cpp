#include "scriptapi/core/QVScriptAPIParts.h"

#include "entities/entity/QVEntity.h"
#include "game/QVGameplayContext.h"
#include "audio/QVAudioInterface.h"
#include "game/services/QVGameSubsystems.h"
#include "game/services/QVInteriorsInterface.h"
#include "interiors/map/QVInteriorMap.h"
#include "runtime/containers/QVRefObject.h"
#include "runtime/script/QVScriptConverters.h"
#include "runtime/script/QVScriptVar.h"
#include "scriptapi/core/QVScriptInstances.h"

#include <luabind/luabind.hpp>

// The Audio namespace (music and sounds through the gameplay context's audio) and the Interior
// namespace (interior maps, bounds, entity types, tilesets and modified lights through its
// interiors). Names "may be nil": a value that is not a string reads as the empty name. Interior
// maps and scene-graph objects have no script class yet: a map argument reaches the interiors
// as null and an object answer reaches the script as nil.

namespace
{
QVAudioInterface* Audio()
{
    QVGameplayContext* gameplay = QVGetScriptGameplay();
    return gameplay ? &gameplay->GetSubsystems().GetAudio() : nullptr;
}

QVInteriorsInterface* Interiors()
{
    QVGameplayContext* gameplay = QVGetScriptGameplay();
    return gameplay ? &gameplay->GetSubsystems().GetInteriors() : nullptr;
}

QVString Name(const luabind::object& inName)
{
    return luabind::type(inName) == LUA_TSTRING ? luabind::object_cast<QVString>(inName) : QVString();
}

// A table answer for the script; nil for an empty one.
luabind::object ToScript(lua_State* inState, const QVScriptVar& inValue)
{
    return inValue.IsEmpty() ? QVScriptNil(inState) : inValue.CopyLuaObject();
}

// --- Audio ---
void PlaySound4(const luabind::object& inName, float inIntensity, QVEntity* inOwner, const QVVector& inOffset)
{
    if (QVAudioInterface* audio = Audio())
        audio->PlaySound(Name(inName), inIntensity, inOwner, inOffset);
}

void PlaySound3(const luabind::object& inName, float inIntensity, QVEntity* inOwner)
{
    PlaySound4(inName, inIntensity, inOwner, QVVector(0.0f, 0.0f, 0.0f));
}

void PlaySound2(const luabind::object& inName, float inIntensity)
{
    PlaySound4(inName, inIntensity, nullptr, QVVector(0.0f, 0.0f, 0.0f));
}

void PlaySoundKeys(const luabind::object& inName, const luabind::object& inNotes, float inIntensity, QVEntity* inOwner)
{
    if (QVAudioInterface* audio = Audio())
        audio->PlaySoundKeys(Name(inName), QVScriptVar(inNotes), inIntensity, inOwner);
}

void SetSoundPitch3(const luabind::object& inName, float inPitch, QVEntity* inOwner)
{
    if (QVAudioInterface* audio = Audio())
        audio->SetSoundPitch(Name(inName), inPitch, inOwner);
}

void SetSoundPitch2(const luabind::object& inName, float inPitch)
{
    SetSoundPitch3(inName, inPitch, nullptr);
}

template <void (QVAudioInterface::*Call)(const QVScriptVar&)>
void WithClass(const luabind::object& inClass)
{
    if (QVAudioInterface* audio = Audio())
        (audio->*Call)(QVScriptVar(inClass));
}

void FadeMusic(float inTarget, float inSeconds)
{
    if (QVAudioInterface* audio = Audio())
        audio->FadeMusic(inTarget, inSeconds);
}

bool IsMusicPlaying()
{
    QVAudioInterface* audio = Audio();
    return audio && audio->IsMusicPlaying();
}

// --- Interior ---
// The map of the file (held by counted reference); with a template map it takes the template's
// bounds name. Nil when nothing was read.
luabind::object LoadMap(lua_State* inState, const luabind::object& inFile, const luabind::object& inTemplate)
{
    QVInteriorsInterface* interiors = Interiors();
    const QVSmartReference<QVRefObject> loaded = interiors ? interiors->LoadInteriorMap(Name(inFile)) : nullptr;
    QVSmartReference<QVInteriorMap> map(dynamic_cast<QVInteriorMap*>(loaded.Get()));
    if (!map)
        return QVScriptNil(inState);
    if (const QVInteriorMap* source = luabind::object_cast_nothrow<QVInteriorMap*>(inTemplate).get_value_or(nullptr))
        map->SetBoundsPath(source->GetBoundsPath());
    return luabind::object(inState, map);
}

void SaveMap(const luabind::object& inFile, const luabind::object& inMap)
{
    if (QVInteriorsInterface* interiors = Interiors())
        interiors->SaveInteriorMap(Name(inFile),
                                   luabind::object_cast_nothrow<QVInteriorMap*>(inMap).get_value_or(nullptr));
}

void SaveMapText(const luabind::object& inFile, const luabind::object& inMap)
{
    if (QVInteriorsInterface* interiors = Interiors())
        interiors->SaveInteriorMapText(Name(inFile),
                                       luabind::object_cast_nothrow<QVInteriorMap*>(inMap).get_value_or(nullptr));
}

void MakeBounds(const luabind::object& inName, int32_t inWidth, int32_t inHeight, const QVVector& inA, const QVVector& inB)
{
    if (QVInteriorsInterface* interiors = Interiors())
        interiors->MakeBounds(Name(inName), inWidth, inHeight, inA, inB);
}

void MakeEntranceBounds(const luabind::object& inName)
{
    if (QVInteriorsInterface* interiors = Interiors())
        interiors->MakeEntranceBounds(Name(inName));
}

template <void (QVInteriorsInterface::*Call)(const QVScriptVar&)>
void WithTable(const luabind::object& inTable)
{
    if (QVInteriorsInterface* interiors = Interiors())
        (interiors->*Call)(QVScriptVar(inTable));
}

template <void (QVInteriorsInterface::*Call)(const QVString&)>
void WithName(const luabind::object& inName)
{
    if (QVInteriorsInterface* interiors = Interiors())
        (interiors->*Call)(Name(inName));
}

template <QVScriptVar (QVInteriorsInterface::*Call)(const QVString&)>
luabind::object TableOfName(lua_State* inState, const luabind::object& inName)
{
    QVInteriorsInterface* interiors = Interiors();
    return ToScript(inState, interiors ? (interiors->*Call)(Name(inName)) : QVScriptVar());
}

template <QVScriptVar (QVInteriorsInterface::*Call)()>
luabind::object Table(lua_State* inState)
{
    QVInteriorsInterface* interiors = Interiors();
    return ToScript(inState, interiors ? (interiors->*Call)() : QVScriptVar());
}

template <QVString (QVInteriorsInterface::*Call)()>
QVString NewName()
{
    QVInteriorsInterface* interiors = Interiors();
    return interiors ? (interiors->*Call)() : QVString();
}

// A constructed object as the script sees it: a QVObject held by its counted reference, or nil.
luabind::object ToScriptObject(lua_State* inState, const QVSmartReference<QVRefObject>& inObject)
{
    QVSmartReference<QVObject> object(dynamic_cast<QVObject*>(inObject.Get()));
    return object ? luabind::object(inState, object) : QVScriptNil(inState);
}

QVInteriorMap* MapOf(const luabind::object& inMap)
{
    return luabind::object_cast_nothrow<QVInteriorMap*>(inMap).get_value_or(nullptr);
}

luabind::object ConstructRoomID(lua_State* inState, const luabind::object& inMap, int32_t inRoom)
{
    QVInteriorsInterface* interiors = Interiors();
    return ToScriptObject(inState, interiors ? interiors->ConstructRoomID(MapOf(inMap), inRoom) : nullptr);
}

// (map, floor, index) as the scripts call it.
luabind::object ConstructFloorRoomIndex(lua_State* inState, const luabind::object& inMap, int32_t inFloor, int32_t inIndex)
{
    QVInteriorsInterface* interiors = Interiors();
    return ToScriptObject(inState,
                          interiors ? interiors->ConstructFloorRoomIndex(MapOf(inMap), inFloor, inIndex) : nullptr);
}

luabind::object ConstructTilesetExample(lua_State* inState, const luabind::object& inName)
{
    if (QVInteriorsInterface* interiors = Interiors())
        interiors->ConstructTilesetExample(Name(inName));
    return QVScriptNil(inState);
}

void UpdateModifiedTileset(const luabind::object& inName, const luabind::object& inDisplayName,
                           const luabind::object& inWall, const luabind::object& inFloor,
                           const luabind::object& inCeiling, const luabind::object& inPalette)
{
    if (QVInteriorsInterface* interiors = Interiors())
        interiors->UpdateModifiedTileset(Name(inName), Name(inDisplayName), Name(inWall), Name(inFloor),
                                         Name(inCeiling), QVScriptVar(inPalette));
}

luabind::object GetAllTilesets(lua_State* inState, bool inIncludeBase, bool inIncludeDerived)
{
    QVInteriorsInterface* interiors = Interiors();
    return ToScript(inState, interiors ? interiors->GetAllTilesets(inIncludeBase, inIncludeDerived) : QVScriptVar());
}

void UpdateModifiedLight(const luabind::object& inName, const luabind::object& inDisplayName,
                         const luabind::object& inModel, const QVVector& inColor, float inRadius)
{
    if (QVInteriorsInterface* interiors = Interiors())
        interiors->UpdateModifiedLight(Name(inName), Name(inDisplayName), Name(inModel), inColor, inRadius);
}
} // namespace

luabind::scope QVBindAudioNamespace()
{
    using A = QVAudioInterface;
    return luabind::namespace_("Audio")[(
        luabind::def("PlaySound", &PlaySound4), luabind::def("PlaySound", &PlaySound3),
        luabind::def("PlaySound", &PlaySound2), luabind::def("PlaySoundKeys", &PlaySoundKeys),
        luabind::def("SetSoundPitch", &SetSoundPitch3), luabind::def("SetSoundPitch", &SetSoundPitch2),
        luabind::def("LoadSound", &WithClass<&A::LoadSound>), luabind::def("PlayMusic", &WithClass<&A::PlayMusic>),
        luabind::def("QueueMusic", &WithClass<&A::QueueMusic>), luabind::def("FadeMusic", &FadeMusic),
        luabind::def("IsMusicPlaying", &IsMusicPlaying))];
}

luabind::scope QVBindInteriorNamespace()
{
    using I = QVInteriorsInterface;
    return luabind::namespace_("Interior")[(
        luabind::def("LoadMap", &LoadMap), luabind::def("SaveMap", &SaveMap),
        luabind::def("SaveMapText", &SaveMapText),
        luabind::def("MakeBounds", &MakeBounds), luabind::def("MakeEntranceBounds", &MakeEntranceBounds),
        luabind::def("RegisterEntityType", &WithTable<&I::RegisterEntityType>),
        luabind::def("GetObjectTypes", &Table<&I::GetObjectTypes>),
        luabind::def("ConstructRoomID", &ConstructRoomID),
        luabind::def("ConstructFloorRoomIndex", &ConstructFloorRoomIndex),
        luabind::def("RegisterTileset", &WithTable<&I::RegisterTileset>),
        luabind::def("CreateModifiedTileset", &NewName<&I::CreateModifiedTileset>),
        luabind::def("DestroyModifiedTileset", &WithName<&I::DestroyModifiedTileset>),
        luabind::def("UpdateModifiedTileset", &UpdateModifiedTileset),
        luabind::def("GetTileset", &TableOfName<&I::GetTileset>),
        luabind::def("GetAllTilesets", &GetAllTilesets),
        luabind::def("GetTilesetMaterials", &TableOfName<&I::GetTilesetMaterials>),
        luabind::def("ConstructTilesetExample", &ConstructTilesetExample),
        luabind::def("CreateModifiedLight", &NewName<&I::CreateModifiedLight>),
        luabind::def("DestroyModifiedLight", &WithName<&I::DestroyModifiedLight>),
        luabind::def("UpdateModifiedLight", &UpdateModifiedLight),
        luabind::def("GetModifiedLight", &TableOfName<&I::GetModifiedLight>),
        luabind::def("GetAllModifiedLights", &Table<&I::GetAllModifiedLights>))];
}
