#pragma once

#include "runtime/core/QVID.h"

class QVLight;
class QVSceneView;

// What lights need of the scene view they join: registration in its light list, and removal
// from the list and from every geometry of the scene. The scene view code installs the real
// one (QVLight::SetSceneHooks); until then lights join and leave without registering.
class QVLightSceneHooks
{
public:
    virtual ~QVLightSceneHooks() = default;
    // The id of the light's holder view (the tree's room-view query, which room-like views
    // answer with themselves) when that holder is a view; the null id otherwise.
    virtual QVID GetHolderViewID(QVLight* inLight) = 0;
    virtual void RegisterLight(QVSceneView* ioSceneView, QVLight* inLight) = 0;
    // Drops the light from every geometry of the scene and from the scene view's light list.
    virtual void UnregisterLight(QVSceneView* ioSceneView, QVLight* inLight) = 0;
};
