#pragma once

#include "interiors/generator/QVInteriorAgentsSource.h"

class QVGameplayContext;

// The gameplay context's way to a generator's set-up: it posts the request to the generation
// context and waits, for a bounded time, for the reply (which carries no generator when the
// set-up failed). Gameplay thread only.
class QVGameplayInteriorAgents : public QVInteriorAgentsSource
{
public:
    explicit QVGameplayInteriorAgents(QVGameplayContext& ioGameplay) : mrGameplay(ioGameplay) {}

    QVSmartReference<QVInteriorGen> RequestInteriorAgents(QVEnum inGeneratorName, int32_t inSeed, QVEnum inBoundsPath,
                                                          QVEnum inEntrancePath) override;

private:
    QVGameplayContext& mrGameplay;
};
