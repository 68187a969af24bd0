#pragma once

#include "runtime/core/QVID.h"

class QVGameplayContext;

// What the gameplay context asks of the console and the key bindings. Gameplay (main) thread.
class QVConsoleInterface
{
public:
    virtual ~QVConsoleInterface() = default;

    // The scripts' default key bindings, then the profile's, applied to the action map.
    virtual void ApplyKeyBindings(QVGameplayContext& ioContext) = 0;
    // Once per gameplay frame: the console's input and lines.
    virtual void Update(QVGameplayContext& ioContext) = 0;
    // The identifier of the entity selected in the console; the null identifier when none.
    virtual QVID GetSelectedEntityID() const = 0;
};
