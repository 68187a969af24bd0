#pragma once

#include "planets/QVInteriorBuilder.h"

class QVContentManager;

// The generation context's interior builder: real interior generators, initialised from the
// generator's script table and the interior's bounds and run on the generation thread, and the
// interior maps imported from the finished generators.
class QVInteriorGenBuilder : public QVInteriorBuilder
{
public:
    explicit QVInteriorGenBuilder(QVContentManager& ioContent) : mrContent(ioContent) {}

    QVSmartReference<QVRefObject> CreateGenerator(QVSL& ioProgram, QVSLConcept* inInterior,
                                                  QVSLConcept* inAirlockPath, int32_t inSeed, QVEnum inBoundsPath,
                                                  QVEnum inEntrancePath, bool inComplete,
                                                  const QVScriptVar& inScript) override;
    // A new map filled from the finished generator; null for anything but an interior generator.
    QVSmartReference<QVRefObject> CreateMap(QVRefObject* inGenerator) override;

private:
    QVContentManager& mrContent;
};
