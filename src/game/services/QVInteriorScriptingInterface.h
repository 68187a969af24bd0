#pragma once

class QVEntity;
class QVRefObject;

// What scripts reach of the interiors through an entity: the processed map of the interior the
// entity owns, as an object of the interior-map script class. Gameplay (main) thread.
class QVInteriorScriptingInterface
{
public:
    virtual ~QVInteriorScriptingInterface() = default;

    // The processed map of the entity's interior for scripts; null when there is none.
    virtual QVRefObject* GetScriptInteriorMap(QVEntity& inOwner) = 0;
};
