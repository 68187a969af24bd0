#pragma once

#include "runtime/context/QVContextBlock.h"

class QVContext;

// Makes a context the calling thread's current context for the enclosing scope and puts the
// previous one back afterwards. The owner uses it on the main thread to run another context's
// start-up, frame or destruction there: senders and reports then see that context as theirs.
class QVScopedCurrentContext
{
public:
    explicit QVScopedCurrentContext(QVContext* inContext)
        : mpPrevious(QVContextBlock::GetForThread().mpCurrent)
    {
        QVContextBlock::GetForThread().mpCurrent = inContext;
    }
    ~QVScopedCurrentContext() { QVContextBlock::GetForThread().mpCurrent = mpPrevious; }
    QVScopedCurrentContext(const QVScopedCurrentContext&) = delete;
    QVScopedCurrentContext& operator=(const QVScopedCurrentContext&) = delete;

private:
    QVContext* mpPrevious;
};
