#pragma once

#include "runtime/containers/QVRefObject.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/core/QVEnum.h"

#include <cstdint>

class QVScriptVar;
class QVSL;
class QVSLConcept;

// The interior generator and interior map as the generation context uses them: a generator set
// up from the "Interior" and "AirlockPath" concepts that the interior's production filled, and
// a map imported from a finished generator. Runs on the generation thread.
//
// Neither is built yet: this base makes no generator, so every interior task ends without one
// and the context answers or skips it as for a broken generator script.
class QVInteriorBuilder
{
public:
    virtual ~QVInteriorBuilder() = default;

    // A new generator initialised from the generator's script table (inScript, the global named
    // by the request) with the seed and paths, then generated to completion (inComplete) or only
    // set up for a requester that steps it. Null when none can be made.
    virtual QVSmartReference<QVRefObject> CreateGenerator(QVSL& ioProgram, QVSLConcept* inInterior,
                                                          QVSLConcept* inAirlockPath, int32_t inSeed,
                                                          QVEnum inBoundsPath, QVEnum inEntrancePath,
                                                          bool inComplete, const QVScriptVar& inScript)
    {
        (void)ioProgram, (void)inInterior, (void)inAirlockPath, (void)inSeed, (void)inBoundsPath,
            (void)inEntrancePath, (void)inComplete, (void)inScript;
        return {};
    }
    // A new interior map initialised from a finished generator; null when it cannot be made.
    virtual QVSmartReference<QVRefObject> CreateMap(QVRefObject* inGenerator)
    {
        (void)inGenerator;
        return {};
    }
};
