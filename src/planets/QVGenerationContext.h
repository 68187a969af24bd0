#pragma once

#include "runtime/QVContext.h"

// The generation context (kind 2): production-rule compilation, staged planet terrain and
// interior generation. It always runs on a thread of its own and nobody hands frames over to
// it: its thread sleeps until a message is posted to it or a stage is pending, then runs
// frames; its frames are not paced by the maximum frame rate.
class QVGenerationContext : public QVContext
{
public:
    QVGenerationContext();
    ~QVGenerationContext() override;

    // The base start-up, then the context's scripts (its script state was made by the owner).
    void Init() override;

    const char* GetName() const override { return "Generation"; }
    void Update() override;
    // True while a stage of generation waits to run.
    bool HasPendingWork() override;
    bool HandleMessage(QVMessage* inMessage) override;
};
