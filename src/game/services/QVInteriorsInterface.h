#pragma once

#include "runtime/core/QVID.h"

class QVEntity;
class QVRefObject;
class QVString;

// What the game asks of the interiors (their generator, their entities and maps, the classes of
// their lights). Gameplay (main) thread.
class QVInteriorsInterface
{
public:
    virtual ~QVInteriorsInterface() = default;

    // A new interior generator for scripts, owned by the subsystem until the game shuts down;
    // null when none can be made.
    virtual QVRefObject* CreateInteriorGen() = 0;
    // The processed map of the entity's interior for scripts; null when there is none.
    virtual QVRefObject* GetScriptInteriorMap(QVEntity& inOwner) = 0;
    // A new, empty interior entity; null when none can be made.
    virtual QVEntity* CreateInteriorEntity() = 0;
    // An interior map read from the file; null when none was read.
    virtual QVRefObject* LoadInteriorMap(const QVString& inPath) = 0;
    // Defines the class of a modified interior light ("Light-" + its description).
    virtual void CreateModifiedInteriorLight(const QVString& inClassName) = 0;
    // A generated interior map from the generation context for the entity of the identifier
    // (never null).
    virtual void AttachInteriorMap(QVID inEntity, QVRefObject* inMap) = 0;
    // Once per frame with a current scene: the exterior of the entity whose interior the
    // viewer is in hidden away from its entrances.
    virtual void UpdateViewerInterior() = 0;
};
