#pragma once

#include "entities/QVObject.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVEnum.h"
#include "runtime/core/QVID.h"
#include "runtime/text/QVString.h"

class QVEntity;

// What an entity's effects are made of: the game's sounds, physics effect objects and the
// render side's debug geometry. Gameplay thread only.
class QVEntityEffects
{
public:
    virtual ~QVEntityEffects() = default;

    // Plays the loaded sound of the name at the volume for the owner (null: none), at the
    // position in the owner's own frame, through the game's audio.
    virtual void PlaySound(const QVString& inName, float inVolume, QVEntity* inOwner, const QVVector& inPosition) = 0;
    // The pitch of the owner's playing sound of the name (a looping engine's, each frame).
    virtual void SetSoundPitch(const QVString& inName, float inPitch, QVEntity* inOwner) = 0;
    // A physics effect object named inName at the position, started with the physics-effect
    // record inEffect and the source entity; null when none can be made.
    virtual QVSmartReference<QVObject> CreatePhysicsEffect(QVEnum inName, QVEnum inEffect, const QVVector& inPosition,
                                                           QVEntity* inSource) = 0;
    // A debug geometry for the render side, named inName and known there by inID: a unit line
    // (an open cylinder of radius 1 and height 1 along +y) or a unit sphere, with an unlit
    // material drawn by the debug passes (transparent when inAlpha < 1); the render side lets
    // it go after its life. Null when none can be made.
    virtual QVSmartReference<QVObject> CreateDebugGeometry(QVEnum inName, bool inSphere, float inAlpha, QVID inID) = 0;
};
