#pragma once

#include "planets/QVInteriorBuilder.h"

class QVContentManager;

// The generation context's interior builder: real interior generators, initialised from the
// generator's script table and the interior's bounds and run on the generation thread. Interior
// maps are not built yet: CreateMap still makes none.
class QVInteriorGenBuilder : public QVInteriorBuilder
{
public:
    explicit QVInteriorGenBuilder(QVContentManager& ioContent) : mrContent(ioContent) {}

    QVSmartReference<QVRefObject> CreateGenerator(QVSL& ioProgram, QVSLConcept* inInterior,
                                                  QVSLConcept* inAirlockPath, int32_t inSeed, QVEnum inBoundsPath,
                                                  QVEnum inEntrancePath, bool inComplete,
                                                  const QVScriptVar& inScript) override;

private:
    QVContentManager& mrContent;
};
