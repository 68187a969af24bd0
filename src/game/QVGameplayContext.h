#pragma once

#include "runtime/QVContext.h"

// The gameplay context (kind 0): game rules, scenes, entities and physics. Its frames run on
// the main thread, paced by the maximum frame rate; it never gets a thread of its own.
class QVGameplayContext : public QVContext
{
public:
    QVGameplayContext();
    ~QVGameplayContext() override;

    const char* GetName() const override { return "Gameplay"; }
    void Update() override;
    bool HandleMessage(QVMessage* inMessage) override;
};
