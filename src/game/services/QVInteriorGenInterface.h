#pragma once

class QVRefObject;

// What the gameplay scripts ask of the interior generator (the rooms, corridors and decorations
// of an interior map built by script). Gameplay (main) thread.
class QVInteriorGenInterface
{
public:
    virtual ~QVInteriorGenInterface() = default;

    // A new interior generator, owned by the subsystem until the game shuts down; null when none
    // can be made.
    virtual QVRefObject* CreateInteriorGen() = 0;
};
