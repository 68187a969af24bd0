#pragma once

#include "runtime/QVContext.h"
#include "runtime/QVScriptAPIRegistry.h"

// The generation context (kind 2): production-rule compilation, staged planet terrain and
// interior generation. It always runs on a thread of its own and releases its own frames, so
// its thread never waits for a hand-over; its frames are not paced by the maximum frame rate.
class QVGenerationContext : public QVContext
{
public:
    QVGenerationContext();
    ~QVGenerationContext() override;

    // The base start-up, then the context's scripts (its script state was made by the owner).
    void Init() override;

    const char* GetName() const override { return "Generation"; }
    // The common script interface, then this context's own (QVRegisterGenerationScriptAPI).
    void RegisterScriptAPI() override { QVScriptAPIRegistry::Register(QV_KIND_GENERATION, GetScript()); }
    void Update() override;
    bool HandleMessage(QVMessage* inMessage) override;
};
