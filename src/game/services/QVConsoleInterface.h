#pragma once

#include "runtime/core/QVID.h"

// What the gameplay context asks of the console and the key bindings. Gameplay (main) thread.
class QVConsoleInterface
{
public:
    virtual ~QVConsoleInterface() = default;

    // The key bindings of the options applied to the input.
    virtual void ApplyKeyBindings() = 0;
    // Once per gameplay frame: the console's input and lines.
    virtual void Update() = 0;
    // The identifier of the entity selected in the console; the null identifier when none.
    virtual QVID GetSelectedEntityID() const = 0;
};
