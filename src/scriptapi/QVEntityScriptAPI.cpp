/*
 * Binds the engine's entity class to Lua through luabind, as a subclass of the bound QVObject.
 * Many script methods point straight at member functions; the free functions in the anonymous
 * namespace step in where arguments or results need changing first, such as a string turned into a
 * QVEnum, an omitted offset filled with zero, or an ID unwrapped to a number. Each of them takes
 * the entity as its first parameter, which luabind fills from the object left of the colon in a
 * script call. QVBindEntityClass only builds a scope; the names appear in a Lua state once the
 * caller passes that scope to luabind::module.
 */
#include "scriptapi/QVScriptAPIParts.h"

#include "entities/entity/QVEntity.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/script/QVScriptConverters.h"

#include <luabind/luabind.hpp>

// The script class QVEntity: what scripts call on the "Engine" of their instance. Entities are
// owned by the engine; scripts hold plain pointers that the entity clears ("Engine" = nil) at
// its last release.

namespace
{
// Returns a plain pointer, so luabind gives the script a reference without ownership, and a null
// result reaches Lua as nil.
QVEntity* AddEntityChild(QVEntity& ioEntity, const QVScriptVar& inScript)
{
    return ioEntity.AddEntityChild(inScript);
}

QVEntity* AddEntitySibling(QVEntity& ioEntity, const QVScriptVar& inScript)
{
    return ioEntity.AddEntitySibling(inScript);
}

// Scripts pass the module's name as a string; it is made a QVEnum here because the entity looks
// modules up by that type.
QVScriptVar GetChildModule(const QVEntity& inEntity, const QVString& inName)
{
    return inEntity.GetChildModule(QVEnum(inName));
}

// Unwraps the QVID to its 32-bit number, which a Lua double holds exactly, so a script can hand it
// back to System.GetActor.
uint32_t GetID(const QVEntity& inEntity)
{
    return inEntity.GetID().GetValue();
}

QVScriptVar GetClass(const QVEntity& inEntity)
{
    return inEntity.GetScript();
}

QVScriptVar ToWatch(QVEntity& ioEntity, const QVScriptVar& inTable)
{
    // The parameter is const, so ToScript gets a local variable instead, and that variable is what
    // the script receives back.
    QVScriptVar table = inTable;
    ioEntity.ToScript(table);
    return table;
}

void AttachParticles(QVEntity& ioEntity, const QVString& inInstance, const QVString& inSystem, float inValue,
                     const QVVector& inPosition, const QVVector& inDirection)
{
    ioEntity.AttachParticles(inInstance, inSystem, inValue, inPosition, inDirection);
}

// A script may pass nil for inSource; luabind turns it into a null pointer, which is forwarded as
// it is.
void PlayPhysicsEffect(QVEntity& ioEntity, const QVString& inName, const QVString& inEffect, float inValue,
                       const QVVector& inPosition, const QVVector& inVector, QVEntity* inSource)
{
    ioEntity.PlayPhysicsEffect(inName, inEffect, inValue, inPosition, inVector, inSource);
}

void SetLight(QVEntity& ioEntity, const QVString& inName, const QVString& inType, const QVVector& inColor,
              double inRadius, double inRange)
{
    ioEntity.SetLight(inName.c_str(), inType, inColor, inRadius, inRange);
}

void SetLightCrossWorldspace(QVEntity& ioEntity, const QVString& inName)
{
    ioEntity.SetLightCrossWorldspace(inName.c_str());
}

// A palette by name, or one made from a definition table.
void ApplyPalette(QVEntity& ioEntity, const QVScriptVar& inPalette)
{
    // Only a table selects the overload that takes a definition; any other value, a number or nil
    // included, goes through AsEnum with a default name.
    if (inPalette.IsTable())
        ioEntity.ApplyPalette(inPalette);
    else
        ioEntity.ApplyPalette(inPalette.AsEnum(""));
}

void SetEyeClass(QVEntity& ioEntity, const QVScriptVar& inClass, int32_t inValue)
{
    // Kept in a local so that the pointer from c_str() stays valid until SetEyeClass has returned.
    const QVString text = inClass.AsString("");
    ioEntity.SetEyeClass(text.c_str(), inValue);
}

// The schedule by its constant's name; anything else is reported and changes nothing.
void SetScheduleType(QVEntity& ioEntity, const QVScriptVar& inType)
{
    // A name's index is the number given to the entity, so the order must match the values its
    // SetScheduleType expects: "QV_SCHEDULE_ACTORS" sits at index 1 and sends 1.
    static constexpr const char* kNames[] = {"QV_SCHEDULE_ENTITIES", "QV_SCHEDULE_ACTORS", "QV_SCHEDULE_PLANETS"};
    // A plain number such as 1 is not taken as an index: it matches no name and ends at the report
    // below.
    if (inType.IsString())
    {
        const QVString name = inType.AsString("");
        // The bound 3 is the length of kNames; a name added there is found only if this bound
        // grows with it.
        for (int32_t type = 0; type < 3; ++type)
        {
            if (name == QVString(kNames[type]))
            {
                ioEntity.SetScheduleType(type);
                // Leaves before the report, which is thus reached only by a value that is not a
                // string or a string that matches no name.
                return;
            }
        }
    }
    QV_REPORT_ERROR("Undefined Schedule Type");
}

// --- spatial queries ---
const QVVector kNoOffset(0.0f, 0.0f, 0.0f);

// Shares its script name with GetLocalVectorToOffset; luabind chooses between them by the
// arguments, so a call without an offset lands here and uses zero.
QVVector GetLocalVectorTo(const QVEntity& inEntity, const QVEntity* inTarget)
{
    return inEntity.GetLocalVectorTo(inTarget, kNoOffset);
}

QVVector GetLocalVectorToOffset(const QVEntity& inEntity, const QVEntity* inTarget, const QVVector& inOffset)
{
    return inEntity.GetLocalVectorTo(inTarget, inOffset);
}

QVVector PredictLocalVectorTo(const QVEntity& inEntity, const QVEntity* inTarget, float inTime)
{
    return inEntity.PredictLocalVectorTo(inTarget, kNoOffset, inTime);
}

// Chosen when a script passes target, offset and time; with target and time alone luabind picks
// PredictLocalVectorTo above, which supplies the zero offset.
QVVector PredictLocalVectorToOffset(const QVEntity& inEntity, const QVEntity* inTarget, const QVVector& inOffset,
                                    float inTime)
{
    return inEntity.PredictLocalVectorTo(inTarget, inOffset, inTime);
}

// A null target is reported by GetLocalVectorTo and measures 0.
double GetLocalDistanceTo(const QVEntity& inEntity, const QVEntity* inTarget)
{
    // The distance is the length of the local vector, so a target at (3, 4, 0) is 5 away.
    return inEntity.GetLocalVectorTo(inTarget, kNoOffset).Length();
}

// The transform is returned by value, so the script gets its own copy. QVTransform must be bound
// in the same Lua state, or luabind refuses to hand it over.
QVTransform GetTransformTo(const QVEntity& inEntity, const QVEntity* inTarget)
{
    return inEntity.GetTransformTo(inTarget);
}

// Stores the scene's actors into the table; anything but a table is reported.
void GetLocalActors(const QVEntity& inEntity, const luabind::object& inTable)
{
    QVScriptVar table(inTable);
    // Checked before the entity is asked, so a wrong argument leaves the query undone and the
    // report names the type that was passed.
    if (!table.IsTable())
    {
        QVReportErrorWithDump("ScriptGetLocalActors", QVString("ScriptGetLocalActors param 1 is a ") +
                                                          table.GetTypeName() + " object. (should be a Table)");
        return;
    }
    // Nothing is returned to the script; it reads the actors from the table it passed in.
    inEntity.GetLocalActors(table);
}

// The local transform's setters and getters; no world transform, bounds or message follows.
void SetLocalYawPitchRoll(QVEntity& ioEntity, float inYaw, float inPitch, float inRoll)
{
    // Writes through the transform that the entity hands out. Scripts reach this function as both
    // SetYawPitchRoll and EditorSetRotation, so a change here alters both.
    ioEntity.GetLocalTransform().SetYawPitchRoll(inYaw, inPitch, inRoll);
}

void SetLocalTranslate(QVEntity& ioEntity, const QVVector& inTranslation)
{
    ioEntity.GetLocalTransform().SetTranslate(inTranslation);
}

QVVector GetLocalTranslate(const QVEntity& inEntity)
{
    // The entity keeps its translation as a QVPreciseVector; scripts get it converted to a
    // QVVector, the type that SetLocalTranslate also takes.
    const QVPreciseVector& translation = inEntity.GetLocalTranslate();
    return QVVector(translation);
}

// Bound under the name EditorGetRotation only, unlike the translation getter, which has a plain
// name as well.
QVVector GetLocalYawPitchRoll(const QVEntity& inEntity)
{
    return inEntity.GetLocalTransform().GetYawPitchRoll();
}

// Adds to the current rotation instead of replacing it. Rotations in space do not commute, so the
// order of successive calls affects the result.
void AddLocalRotation(QVEntity& ioEntity, float inYaw, float inPitch, float inRoll)
{
    ioEntity.PrependYawPitchRoll(inYaw, inPitch, inRoll);
}

// Physics set-up: the type by its constant's name ("QV_PHYSICS_PASSIVE", ...).
void SetPhysicsType(QVEntity& ioEntity, const QVString& inType)
{
    // The name is not checked here; what an unknown one does is up to the entity.
    ioEntity.SetPhysicsType(QVEnum(inType));
}

// --- interiors, rooms, fire, gravity, debug geometry ---
// A debug geometry's name: a bound QVEnum or a string; anything else is the default name.
void AddDebugLine(QVEntity& ioEntity, const QVScriptVar& inName, const QVVector& inStart, const QVVector& inDirection,
                  float inLength, float inRadius, const QVVector& inColor, float inAlpha)
{
    ioEntity.AddDebugLine(inName.AsEnum(QVEnum()), inStart, inDirection, inLength, inRadius, inColor, inAlpha);
}

// The name follows the same rule as in AddDebugLine: a value that gives no name falls back to a
// default QVEnum.
void AddDebugSphere(QVEntity& ioEntity, const QVScriptVar& inName, const QVVector& inCentre, float inRadius,
                    const QVVector& inColor, float inAlpha)
{
    ioEntity.AddDebugSphere(inName.AsEnum(QVEnum()), inCentre, inRadius, inColor, inAlpha);
}
} // namespace

luabind::scope QVBindEntityClass()
{
    using E = QVEntity;
    // QVObject must be registered in the state before this scope, since luabind looks up the base
    // class then. No constructor is bound, so scripts cannot make an entity by calling the class
    // and get one from calls such as AddEntityChild. Repeating a name in .def adds an overload, as
    // with GetLocalVectorTo, while one function under two names is an alias, as with SetTranslate
    // and EditorSetPosition.
    return luabind::class_<E, QVObject>("QVEntity")
        .def("AddEntityChild", &AddEntityChild)
        .def("AddEntitySibling", &AddEntitySibling)
        .def("GetChildModule", &GetChildModule)
        .def("MarkForDestruction", &E::MarkForDestruction)
        .def("GetID", &GetID)
        .def("GetScene", &E::GetSceneScript)
        .def("GetClass", &GetClass)
        .def("GetParentWorldspace", &E::GetParentWorldspace)
        .def("GetBoundsRadius", &E::GetBoundsRadius)
        .def("GetBoundsPosition", &E::GetBoundsPosition)
        .def("ToWatch", &ToWatch)
        .def("IsHighProcess", &E::IsHighProcess)
        .def("GetVehicleOwner", &E::GetVehicleOwner)
        .def("GetCharacterOwner", &E::GetCharacterOwner)
        .def("FindParentActor", &E::FindParentActorScript)
        .def("SetScheduleType", &SetScheduleType)
        .def("AttachParticles", &AttachParticles)
        .def("PlayPhysicsEffect", &PlayPhysicsEffect)
        .def("SetLight", &SetLight)
        .def("SetLightCrossWorldspace", &SetLightCrossWorldspace)
        .def("SetPartAlpha", &E::SetPartAlpha)
        .def("SetAlpha", &E::SetAlpha)
        .def("ApplyPalette", &ApplyPalette)
        .def("GetLocalObjectOrientation", &E::GetLocalObjectOrientation)
        .def("SetEyeClass", &SetEyeClass)
        .def("SetEyeLookAtAndDilation", &E::SetEyeLookAtAndDilation)
        .def("SetPartTranslate", &E::SetPartTranslate)
        .def("SetPartRotate", &E::SetPartRotate)
        // spatial queries and the local transform's setters
        .def("GetTransformTo", &GetTransformTo)
        .def("GetPlanetPosition", &E::GetPlanetPosition)
        .def("SetPlanetPosition", &E::SetPlanetPosition)
        .def("GetSceneOrientation", &E::GetSceneOrientation)
        .def("GetScenePosition", &E::GetScenePosition)
        .def("GetCurrentPlanet", &E::GetCurrentPlanet)
        .def("GetPlanetDistance", &E::GetPlanetDistance)
        .def("GetLocalVectorTo", &GetLocalVectorTo)
        .def("GetLocalVectorTo", &GetLocalVectorToOffset)
        .def("GetLocalVectorToCenter", &E::GetLocalVectorToCenter)
        .def("PredictLocalVectorTo", &PredictLocalVectorTo)
        .def("PredictLocalVectorTo", &PredictLocalVectorToOffset)
        .def("GetLocalDistanceTo", &GetLocalDistanceTo)
        .def("GetWorldDistanceTo", &E::GetWorldDistanceTo)
        .def("GetWorldBoundsDifference", &E::GetWorldBoundsDifference)
        .def("GetTargetLocalVelocity", &E::GetTargetLocalVelocity)
        .def("GetLocalVectorToWorldPos", &E::GetLocalVectorToWorldPos)
        .def("GetWorldPosForLocalVector", &E::GetWorldPosForLocalVector)
        .def("GetWorldDirForLocalVector", &E::GetWorldDirForLocalVector)
        .def("GetYawPitchRollToLevel", &E::GetYawPitchRollToLevel)
        .def("GetIsInSpace", &E::GetIsInSpace)
        .def("GetClosestActor", &E::GetClosestActor)
        .def("GetClosestVehicle", &E::GetClosestVehicle)
        .def("GetLocalActors", &GetLocalActors)
        .def("SetYawPitchRoll", &SetLocalYawPitchRoll)
        .def("EditorSetRotation", &SetLocalYawPitchRoll)
        .def("SetTranslate", &SetLocalTranslate)
        .def("EditorSetPosition", &SetLocalTranslate)
        .def("GetTranslate", &GetLocalTranslate)
        .def("EditorGetPosition", &GetLocalTranslate)
        .def("EditorGetRotation", &GetLocalYawPitchRoll)
        .def("AddRotation", &AddLocalRotation)
        // Physics set-up.
        .def("SetPhysicsType", &SetPhysicsType)
        // interiors, rooms, fire and air pressure, gravity, debug geometry
        .def("GetChildEntity", &E::GetChildEntity)
        .def("GetChildEntities", &E::GetChildEntities)
        .def("GetCurrentInterior", &E::GetCurrentInteriorScript)
        .def("GetCurrentInteriorVehicle", &E::GetCurrentInteriorVehicle)
        .def("GetCurrentInteriorOwner", &E::GetCurrentInteriorOwner)
        .def("GetCurrentRoom", &E::GetCurrentRoomScript)
        .def("GetRoomAtLocalOffset", &E::GetRoomAtLocalOffsetScript)
        .def("AddDebugLine", &AddDebugLine)
        .def("AddDebugSphere", &AddDebugSphere)
        .def("GetWorldGravity", &E::GetWorldGravity)
        .def("GetInterior", &E::GetInteriorScript)
        .def("GetInteriorRootTransform", &E::GetInteriorRootTransformScript)
        .def("StartFire", &E::StartFire)
        .def("StopFire", &E::StopFire)
        .def("GetOnFire", &E::GetOnFire)
        .def("GetOnFireAmount", &E::GetOnFireAmount)
        .def("GetFireSurrounding", &E::GetFireSurrounding)
        .def("ExtinguishFire", &E::ExtinguishFire)
        .def("GetRoomAirPressure", &E::GetRoomAirPressure)
        .def("GetAirDecompressionForce", &E::GetAirDecompressionForce);
}
