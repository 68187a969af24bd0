#include "scriptapi/core/QVScriptAPIParts.h"

#include "game/QVGameplayContext.h"
#include "game/QVGameplayInteriorAgents.h"
#include "interiors/generator/QVInteriorGen.h"
#include "interiors/map/QVInteriorMap.h"
#include "runtime/script/QVScriptVar.h"
#include "scriptapi/core/QVScriptInstances.h"

#include <luabind/luabind.hpp>

// The script class QVInteriorGen: an interior generator a script made with
// System.CreateInteriorGen (the interiors keep it). Init takes the generator's script table (the
// one that holds "EntranceAgent"), the seed and the names of the bounds and entrance bounds, or
// the scripting reference's (map, bounds name, seed);
// BeginGenerationGameplayThread fetches the set-up of the named generator table of the
// generation context and waits for it; the other members run single passes of the generator.

namespace
{
void InitInteriorGen(QVInteriorGen& ioGenerator, const luabind::object& inScript, int32_t inSeed, const luabind::object& inBounds,
          const luabind::object& inEntrance)
{
    ioGenerator.Init(QVScriptVar(inScript), inSeed, QVScriptVar(inBounds).AsEnum(QVEnum()),
                     QVScriptVar(inEntrance).AsEnum(QVEnum()));
}

// The form the scripting reference registers: (interior map, bounds name, seed). The generator
// holds no map (a map reads a finished generator through its Initialize), so the map only
// selects this form: no script table and no entrance bounds.
void InitWithMap(QVInteriorGen& ioGenerator, const QVInteriorMap&, const luabind::object& inBounds, int32_t inSeed)
{
    ioGenerator.Init(QVScriptVar(), inSeed, QVScriptVar(inBounds).AsEnum(QVEnum()), QVEnum());
}

void BeginGenerationGameplayThread(QVInteriorGen& ioGenerator, const luabind::object& inName)
{
    QVGameplayContext* gameplay = QVGetScriptGameplay();
    if (!gameplay)
    {
        ioGenerator.BeginGenerationGameplayThread(QVScriptVar(inName).AsEnum(QVEnum()), nullptr);
        return;
    }
    QVGameplayInteriorAgents source(*gameplay);
    ioGenerator.BeginGenerationGameplayThread(QVScriptVar(inName).AsEnum(QVEnum()), &source);
}
} // namespace

luabind::scope QVBindInteriorGenClass()
{
    using G = QVInteriorGen;
    return luabind::class_<G>("QVInteriorGen")
        .def("Init", &InitInteriorGen)
        .def("Init", &InitWithMap)
        .def("SetSize", &G::SetSize)
        .def("SetSeed", &G::SetSeed)
        .def("RandomizeOpenCells", &G::RandomizeOpenCells)
        .def("BeginGenerationGameplayThread", &BeginGenerationGameplayThread)
        .def("MoveNodeAgents", &G::MoveNodeAgents)
        .def("AdvanceNodeMovingDepth", &G::AdvanceNodeMovingDepth)
        .def("StepAgents", &G::StepAgents)
        .def("StepFill", &G::StepFill)
        .def("Finalize", &G::Finalize)
        .def("GenerateDecorations", &G::GenerateDecorations);
}
