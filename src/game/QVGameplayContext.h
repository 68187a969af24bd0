#pragma once

#include "runtime/QVContext.h"
#include "runtime/QVScriptAPIRegistry.h"

// The gameplay context (kind 0): game rules, scenes, entities and physics. Its frames run on
// the main thread, paced by the maximum frame rate; it never gets a thread of its own.
class QVGameplayContext : public QVContext
{
public:
    QVGameplayContext();
    ~QVGameplayContext() override;

    // The base start-up, then the script state (when not made yet) and the context's scripts.
    void Init() override;
    // Creates the user-data and temporary folders and empties the temporary one, then (once)
    // the base script state and the options file Scripts\DataGameplay\QVOptions.lua.
    void InitScriptState() override;
    const char* GetName() const override { return "Gameplay"; }
    // The common script interface, then this context's own (QVRegisterGameplayScriptAPI).
    void RegisterScriptAPI() override { QVScriptAPIRegistry::Register(QV_KIND_GAMEPLAY, GetScript()); }
    void Update() override;
    bool HandleMessage(QVMessage* inMessage) override;
};
