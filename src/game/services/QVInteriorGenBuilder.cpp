/*
 * Makes interior generators and maps and hands them out as plain reference objects, so callers
 * need not know the interior classes. A generator from CreateGenerator has already run when it is
 * returned, and can then be given to CreateMap.
 */
#include "game/services/QVInteriorGenBuilder.h"

#include "content/manager/QVContentManager.h"
#include "interiors/generator/QVInteriorGen.h"
#include "interiors/map/QVInteriorMap.h"
#include "runtime/script/QVScriptVar.h"

QVSmartReference<QVRefObject> QVInteriorGenBuilder::CreateGenerator(QVSL& ioProgram, QVSLConcept* inInterior,
                                                                    QVSLConcept* inAirlockPath, int32_t inSeed,
                                                                    QVEnum inBoundsPath, QVEnum inEntrancePath,
                                                                    bool inComplete, const QVScriptVar& inScript)
{
    QVSmartReference<QVInteriorGen> generator(new QVInteriorGen(&mrContent));
    // The script, seed and paths must be set before either generation call below.
    generator->Init(inScript, inSeed, inBoundsPath, inEntrancePath);
    if (inComplete)
        generator->GenerateAll(ioProgram, inInterior, inAirlockPath);
    else
        generator->GenerateAgents(ioProgram, inInterior, inAirlockPath);
    // The new reference is taken before the local one lets go, so the generator survives the
    // return.
    return QVSmartReference<QVRefObject>(generator.Get());
}

QVSmartReference<QVRefObject> QVInteriorGenBuilder::CreateMap(QVRefObject* inGenerator)
{
    // The cast also turns a null generator into null, which gives an empty reference.
    const auto* generator = dynamic_cast<const QVInteriorGen*>(inGenerator);
    if (!generator)
        return {};
    QVSmartReference<QVInteriorMap> map(new QVInteriorMap(mrContent));
    map->Initialize(*generator);
    return QVSmartReference<QVRefObject>(map.Get());
}
