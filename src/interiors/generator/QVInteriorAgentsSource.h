#pragma once

#include "runtime/containers/QVSmartReference.h"
#include "runtime/core/QVEnum.h"

#include <cstdint>

class QVInteriorGen;

// Where a generator stepped on the gameplay thread gets its set-up: the generation context runs
// the named generator's production and set-up for the seed and paths and hands the generator
// back. Answers null when none was made or no answer came in time (reported by the source).
class QVInteriorAgentsSource
{
public:
    virtual ~QVInteriorAgentsSource() = default;

    virtual QVSmartReference<QVInteriorGen> RequestInteriorAgents(QVEnum inGeneratorName, int32_t inSeed,
                                                                  QVEnum inBoundsPath, QVEnum inEntrancePath) = 0;
};
