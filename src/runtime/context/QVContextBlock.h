#pragma once

#include <cstdint>

class QVContext;

// The calling thread's view of the execution contexts: the context whose frame the thread is
// running and the three contexts by kind. Every thread has its own block. A context thread
// fills its block when it starts; the owner fills the main thread's block when it creates the
// contexts and changes the current context while it runs another context's frame or destructor
// there. Senders take their target from this block, never from the sending object.
struct QVContextBlock
{
    QVContext* mpCurrent = nullptr;
    QVContext* mpGameplay = nullptr;
    QVContext* mpRender = nullptr;
    QVContext* mpGeneration = nullptr;

    // The context of kind 0 (gameplay), 1 (render) or 2 (generation); null for other kinds.
    QVContext* GetContext(int32_t inKind) const
    {
        switch (inKind)
        {
        case 0: return mpGameplay;
        case 1: return mpRender;
        case 2: return mpGeneration;
        default: return nullptr;
        }
    }

    // The calling thread's block.
    static QVContextBlock& GetForThread();
};
