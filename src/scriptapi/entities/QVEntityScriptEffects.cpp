/*
 * These free functions take the entity as their first argument and forward to one of its members,
 * adapting argument types on the way. Most keep nothing back: no result is checked, no error is
 * raised and no state is held here. Where a call has a second form with the suffix Named, the
 * plain form takes a QVEnum, the other takes text, and both end in the same member of the entity.
 * ApplyPalette is the exception in shape, since it inspects the script value itself to pick an
 * overload.
 */
#include "scriptapi/entities/QVEntityScriptCalls.h"

#include "entities/entity/QVEntity.h"
#include "runtime/script/QVScriptConverters.h"

#include <luabind/luabind.hpp>

// The entity class's calls about what the render side shows of the entity (particles, lights,
// parts, palettes, eyes, debug geometry) and about its physics type. Names that scripts give as
// strings are interned before they are sent.

namespace QVEntityScript
{
void AttachParticles(QVEntity& ioEntity, const QVString& inInstance, const QVString& inSystem, float inValue,
                     const QVVector& inPosition, const QVVector& inDirection)
{
    ioEntity.AttachParticles(inInstance, inSystem, inValue, inPosition, inDirection);
}

void PlayPhysicsEffect(QVEntity& ioEntity, const QVString& inName, const QVString& inEffect, float inValue,
                       const QVVector& inPosition, const QVVector& inVector, QVEntity* inSource)
{
    ioEntity.PlayPhysicsEffect(inName, inEffect, inValue, inPosition, inVector, inSource);
}

void SetLight(QVEntity& ioEntity, const QVString& inName, const QVString& inType, const QVVector& inColor,
              double inRadius, float inRange)
{
    // The name crosses as a C string and the type as a QVString; the pointer stays valid for the
    // call because inName outlives it.
    ioEntity.SetLight(inName.c_str(), inType, inColor, inRadius, inRange);
}

// nil comes through as a missing name, which the entity reports.
void SetLightCrossWorldspace(QVEntity& ioEntity, const char* inName)
{
    ioEntity.SetLightCrossWorldspace(inName);
}

QVTransform GetLocalObjectOrientation(QVEntity& ioEntity, const QVEnum& inPart)
{
    // The entity's member looks the part up by text, so here the enum is turned back into its
    // string, the reverse of the other pairs.
    return ioEntity.GetLocalObjectOrientation(inPart.GetString());
}

QVTransform GetLocalObjectOrientationNamed(QVEntity& ioEntity, const QVString& inPart)
{
    return ioEntity.GetLocalObjectOrientation(inPart);
}

void SetPhysicsType(QVEntity& ioEntity, const QVEnum& inType)
{
    ioEntity.SetPhysicsType(inType);
}

void SetPhysicsTypeNamed(QVEntity& ioEntity, const QVString& inType)
{
    // The temporary QVEnum lives until the call returns, which is enough for a parameter but not
    // for a pointer kept to it.
    ioEntity.SetPhysicsType(QVEnum(inType));
}

void SetEyeClass(QVEntity& ioEntity, const QVString& inClass, int32_t inValue)
{
    ioEntity.SetEyeClass(inClass.c_str(), inValue);
}

void AddDebugSphere(QVEntity& ioEntity, const QVEnum& inName, const QVVector& inCentre, float inRadius,
                    const QVVector& inColor, float inAlpha)
{
    ioEntity.AddDebugSphere(inName, inCentre, inRadius, inColor, inAlpha);
}

void AddDebugSphereNamed(QVEntity& ioEntity, const QVString& inName, const QVVector& inCentre, float inRadius,
                         const QVVector& inColor, float inAlpha)
{
    ioEntity.AddDebugSphere(QVEnum(inName), inCentre, inRadius, inColor, inAlpha);
}

void AddDebugLine(QVEntity& ioEntity, const QVEnum& inName, const QVVector& inStart, const QVVector& inDirection,
                  float inLength, float inRadius, const QVVector& inColor, float inAlpha)
{
    ioEntity.AddDebugLine(inName, inStart, inDirection, inLength, inRadius, inColor, inAlpha);
}

void AddDebugLineNamed(QVEntity& ioEntity, const QVString& inName, const QVVector& inStart,
                       const QVVector& inDirection, float inLength, float inRadius, const QVVector& inColor,
                       float inAlpha)
{
    ioEntity.AddDebugLine(QVEnum(inName), inStart, inDirection, inLength, inRadius, inColor, inAlpha);
}

// The two forms share one name: a table is a palette definition, anything else names one.
void ApplyPalette(QVEntity& ioEntity, const QVScriptVar& inPalette)
{
    // Tables are tested first because they go to the overload that takes the whole script value;
    // the paths below both reduce the value to a QVEnum.
    if (inPalette.IsTable())
    {
        ioEntity.ApplyPalette(inPalette);
        return;
    }
    if (inPalette.IsUserData())
    {
        // The nothrow cast gives an empty optional for userdata of another class, which
        // get_value_or turns into a null pointer instead of an exception.
        const QVEnum* name =
            luabind::object_cast_nothrow<const QVEnum*>(inPalette.CopyLuaObject()).get_value_or(nullptr);
        // Userdata that is no QVEnum still reaches the entity, as a default-built name, so the
        // call is not dropped here.
        ioEntity.ApplyPalette(name ? *name : QVEnum());
        return;
    }
    // Strings and the remaining kinds of value take the script value's own conversion to a QVEnum.
    ioEntity.ApplyPalette(inPalette.AsEnum(""));
}
} // namespace QVEntityScript
