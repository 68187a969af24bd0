#pragma once

// The calls of the script class QVEntity that are more than one entity operation: argument and
// result conversions, defaults, and the members that reach another subsystem. The registration
// (QVEntityScriptAPI.cpp) binds them in the class's order. Binding files only: luabind's
// objects are part of the signatures.

#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVEnum.h"
#include "runtime/math/QVTransform.h"
#include "runtime/script/QVScriptVar.h"
#include "runtime/text/QVString.h"

#include <luabind/object.hpp>

#include <cstdint>

class QVEntity;
class QVObject;
class QVRefObject;

namespace QVEntityScript
{
// --- identity, scene and actors (QVEntityScriptIdentity.cpp) ---
QVScriptVar ToWatch(QVEntity& ioEntity, const QVScriptVar& inTable);
int32_t GetID(const QVEntity& inEntity);
QVScriptVar GetClass(const QVEntity& inEntity);
void GetLocalActors(const QVEntity& inEntity, const luabind::object& inTable);
luabind::object GetParentWorldspace(QVEntity& ioEntity, lua_State* inState);
QVEntity* AddEntityChild(QVEntity& ioEntity, const QVScriptVar& inScript);
QVEntity* AddEntitySibling(QVEntity& ioEntity, const QVScriptVar& inScript);
luabind::object GetChildEntities(QVEntity& ioEntity, lua_State* inState);
QVScriptVar GetChildModule(const QVEntity& inEntity, const QVString& inName);
luabind::object CreateTile(QVEntity& ioEntity, const QVScriptVar& inTable, lua_State* inState);
QVRefObject* GetInteriorMap(QVEntity& ioEntity);
void SetScheduleType(QVEntity& ioEntity, const QVScriptVar& inType);
// The persistence profile by its name (the content's "PersistenceProfile" records): how the
// entity is kept when the player goes far from it.
void SetPersistenceProfile(QVEntity& ioEntity, const QVString& inProfile);
QVString GetPersistenceProfile(const QVEntity& inEntity);

// --- placement and spatial queries (QVEntityScriptPlacement.cpp) ---
void AddRotation(QVEntity& ioEntity, const QVVector& inAngles);
QVVector GetLocalVectorTo(const QVEntity& inEntity, const QVEntity* inTarget);
QVVector GetLocalVectorToOffset(const QVEntity& inEntity, const QVEntity* inTarget, const QVVector& inOffset);
QVVector PredictLocalVectorTo(const QVEntity& inEntity, const QVEntity* inTarget, float inTime);
QVVector PredictLocalVectorToOffset(const QVEntity& inEntity, const QVEntity* inTarget, const QVVector& inOffset,
                                    float inTime);
float GetLocalDistanceTo(const QVEntity& inEntity, const QVEntity* inTarget);
QVTransform GetTransformTo(const QVEntity& inEntity, const QVEntity* inTarget);
void SetYawPitchRoll(QVEntity& ioEntity, float inYaw, float inPitch, float inRoll);
void SetYawPitchRollVector(QVEntity& ioEntity, const QVVector& inAngles);
void AddYawPitchRoll(QVEntity& ioEntity, float inYaw, float inPitch, float inRoll);
void AddYawPitchRollVector(QVEntity& ioEntity, const QVVector& inAngles);
void PrependYawPitchRoll(QVEntity& ioEntity, float inYaw, float inPitch, float inRoll);
void SetTranslate(QVEntity& ioEntity, const QVVector& inTranslation);
QVVector GetTranslate(const QVEntity& inEntity);
QVVector GetYawPitchRoll(const QVEntity& inEntity);
void SetLocalTransform(QVEntity& ioEntity, const QVTransform& inTransform);
QVTransform GetLocalTransform(const QVEntity& inEntity);
QVObject* GetSubObject(QVEntity& ioEntity, const QVString& inName);
bool MoveToWorldspace(QVEntity& ioEntity, QVEntity* inWorldspace, const QVPreciseVector& inPosition);

// --- what the render side shows, and physics (QVEntityScriptEffects.cpp) ---
void AttachParticles(QVEntity& ioEntity, const QVString& inInstance, const QVString& inSystem, float inValue,
                     const QVVector& inPosition, const QVVector& inDirection);
void PlayPhysicsEffect(QVEntity& ioEntity, const QVString& inName, const QVString& inEffect, float inValue,
                       const QVVector& inPosition, const QVVector& inVector, QVEntity* inSource);
void SetLight(QVEntity& ioEntity, const QVString& inName, const QVString& inType, const QVVector& inColor,
              double inRadius, float inRange);
void SetLightCrossWorldspace(QVEntity& ioEntity, const char* inName);
// Names come as a bound QVEnum or as a string (interned here).
QVTransform GetLocalObjectOrientation(QVEntity& ioEntity, const QVEnum& inPart);
QVTransform GetLocalObjectOrientationNamed(QVEntity& ioEntity, const QVString& inPart);
void SetPhysicsType(QVEntity& ioEntity, const QVEnum& inType);
void SetPhysicsTypeNamed(QVEntity& ioEntity, const QVString& inType);
void SetEyeClass(QVEntity& ioEntity, const QVString& inClass, int32_t inValue);
void AddDebugSphere(QVEntity& ioEntity, const QVEnum& inName, const QVVector& inCentre, float inRadius,
                    const QVVector& inColor, float inAlpha);
void AddDebugSphereNamed(QVEntity& ioEntity, const QVString& inName, const QVVector& inCentre, float inRadius,
                         const QVVector& inColor, float inAlpha);
void AddDebugLine(QVEntity& ioEntity, const QVEnum& inName, const QVVector& inStart, const QVVector& inDirection,
                  float inLength, float inRadius, const QVVector& inColor, float inAlpha);
void AddDebugLineNamed(QVEntity& ioEntity, const QVString& inName, const QVVector& inStart,
                       const QVVector& inDirection, float inLength, float inRadius, const QVVector& inColor,
                       float inAlpha);
// A palette by name (a bound QVEnum or a string), or one made from a definition table.
void ApplyPalette(QVEntity& ioEntity, const QVScriptVar& inPalette);
} // namespace QVEntityScript
