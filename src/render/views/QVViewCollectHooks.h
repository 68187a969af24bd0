#pragma once

class QVMaterial;
class QVRenderCollector;

// What the views ask of the render collector and the menu material while they collect. The
// collector installs its own answers (QVSetViewCollectHooks); until one is installed the
// first-person flag goes nowhere, no material keeps an indicator on screen and the free
// camera is off.
class QVViewCollectHooks
{
public:
    virtual ~QVViewCollectHooks() = default;
    // While set, what is collected goes to the collector's first-person list.
    virtual void SetFirstPerson(QVRenderCollector* ioCollector, bool inFirstPerson) = 0;
    // A menu material whose tile indicator stays on screen (drawn even when its carrier is
    // outside the frustum).
    virtual bool KeepsOnScreen(QVMaterial* inMaterial) = 0;
    // The render context's debug switch "FreeCam" while its debug information is on: every
    // room of an interior then collects itself instead of only the current room's graph.
    virtual bool IsFreeCam() = 0;
};

// The installed hooks (not owned), or null. Render thread only; installed before the views
// collect.
void QVSetViewCollectHooks(QVViewCollectHooks* inHooks);
QVViewCollectHooks* QVGetViewCollectHooks();
