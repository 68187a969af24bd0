#pragma once

#include "runtime/containers/QVVectorT.h"

class QVObject;

// What the common script interface reaches outside the scripts: the physics world's impulses
// and the in-game editor. Those subsystems install their operations at start; until then the
// script functions do nothing. Installed on the main thread before scripts run; the gameplay
// context's scripts (main thread) are the only callers.
class QVScriptAPIHooks
{
public:
    // Applies a world-space impulse to the object's rigid body, when it has one, and to those
    // of all its child objects.
    using ImpulseFunction = void (*)(QVObject* ioObject, const QVVector& inImpulse);
    // Opens the in-game editor from the next frame on.
    using EditorFunction = void (*)();

    static void SetWorldImpulse(ImpulseFunction inFunction);
    static void SetWorldAngularImpulse(ImpulseFunction inFunction);
    static void SetEnableEditor(EditorFunction inFunction);

    // The script functions' bodies: forward to the installed operation; nothing for a null
    // object or without one.
    static void ApplyWorldImpulse(QVObject* ioObject, const QVVector& inImpulse);
    static void ApplyWorldAngularImpulse(QVObject* ioObject, const QVVector& inImpulse);
    static void EnableEditor();
};
