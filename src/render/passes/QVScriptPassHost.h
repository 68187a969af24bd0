#pragma once

#include "runtime/core/QVEnum.h"

class QVTexture;

// What a script pass reads of the render context that made it (the render context answers).
class QVScriptPassHost
{
public:
    virtual ~QVScriptPassHost() = default;
    // Seconds of the frame being drawn (the script pass's clock advances by it per render).
    virtual float GetScriptPassFrameTime() const = 0;
    // Takes the name out of the textures by name when the texture filed there is inTexture.
    virtual void ForgetScriptPassTarget(QVEnum inName, QVTexture* inTexture) = 0;
};
