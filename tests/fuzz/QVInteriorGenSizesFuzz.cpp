// Fuzz target for the interior generator's members a script calls (QVInteriorGen in the script
// interface: each member is bound to the generator's own function, so the calls here are the
// script's): any sizes, seeds, fractions and reaches, in any order. The input is a list of
// calls, five bytes each: the member, then a 32-bit argument (little-endian); SetSize takes the
// next two calls' arguments as its depth and height. A size beyond the generator's limits is
// refused and the grid kept; nothing may crash, write past the grid, overflow or hang.
#include "interiors/generator/QVInteriorGen.h"
#include "runtime/core/QVErrorReporter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
// Enough calls to reach every order of members that matters.
constexpr size_t QV_MAX_INPUT = 5 * 64;

int32_t ArgumentAt(const uint8_t* inData, size_t inSize, size_t inCall)
{
    uint32_t value = 0;
    const size_t at = inCall * 5 + 1;
    for (size_t i = 0; i < 4 && at + i < inSize; ++i)
        value |= static_cast<uint32_t>(inData[at + i]) << (8 * i);
    int32_t signedValue = 0;
    std::memcpy(&signedValue, &value, sizeof(value));
    return signedValue;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QVErrorReporter::SetAnswerPolicy(QVReportAnswer::QV_ANSWER_CONTINUE);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize)
{
    if (inSize > QV_MAX_INPUT)
        return 0;
    QVSmartReference<QVInteriorGen> generator(new QVInteriorGen());
    const size_t calls = (inSize + 4) / 5;
    for (size_t call = 0; call < calls; ++call)
    {
        const int32_t argument = ArgumentAt(inData, inSize, call);
        switch (inData[call * 5] % 9)
        {
        case 0:
            generator->SetSize(argument, ArgumentAt(inData, inSize, call + 1), ArgumentAt(inData, inSize, call + 2));
            call += 2;
            break;
        case 1: generator->SetSeed(argument); break;
        case 2: generator->RandomizeOpenCells(static_cast<float>(argument) / 1000.0f); break;
        case 3: generator->StepAgents(argument); break;
        case 4: generator->StepFill(); break;
        case 5: generator->MoveNodeAgents(); break;
        case 6: generator->AdvanceNodeMovingDepth(); break;
        case 7: generator->Finalize(); break;
        default: generator->BeginGenerationGameplayThread(QVEnum(), nullptr); break;
        }
        const size_t cells = static_cast<size_t>(generator->GetWidth()) * generator->GetDepth() * generator->GetHeight();
        if (generator->GetCells().size() < cells)
            std::abort();
    }
    return 0;
}
