#pragma once

class QVMessage;

// Where an entity's messages to the other contexts go: the render context's inbox and the
// generation context's. A message nobody can take goes back to the pool. Gameplay thread only.
class QVEntityPosting
{
public:
    virtual ~QVEntityPosting() = default;

    // Hands the message to the render context (its inbox, under its lock).
    virtual void PostRenderMessage(QVMessage* inMessage) = 0;
    // Hands the message to the generation context.
    virtual void PostGenerationMessage(QVMessage* inMessage) = 0;
};
