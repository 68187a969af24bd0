#pragma once

#include "runtime/QVContext.h"
#include "runtime/QVScriptAPIRegistry.h"

// The render context (kind 1): views of the scenes, materials, passes and presentation. It runs
// on a thread of its own on machines with more than 3 processors, in lock-step with the main
// thread, else on the main thread; its frames are not paced by the maximum frame rate.
class QVRenderContext : public QVContext
{
public:
    QVRenderContext();
    ~QVRenderContext() override;

    // The base start-up, then the context's scripts (its script state was made by the owner).
    void Init() override;

    const char* GetName() const override { return "Render"; }
    // The common script interface, then this context's own (QVRegisterRenderScriptAPI).
    void RegisterScriptAPI() override { QVScriptAPIRegistry::Register(QV_KIND_RENDER, GetScript()); }
    void Update() override;
    bool HandleMessage(QVMessage* inMessage) override;
};
