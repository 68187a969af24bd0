/*
 * Asks the generation context for an interior generator's set-up and holds the caller until a
 * reply arrives or the time limit passes.
 */
#include "game/QVGameplayInteriorAgents.h"

#include "game/QVGameplayContext.h"
#include "interiors/generator/QVInteriorGen.h"
#include "planets/QVGenerationMessages.h"
#include "runtime/context/QVMessage.h"
#include "runtime/core/QVErrorReporter.h"

QVSmartReference<QVInteriorGen> QVGameplayInteriorAgents::RequestInteriorAgents(QVEnum inGeneratorName, int32_t inSeed,
                                                                              QVEnum inBoundsPath,
                                                                              QVEnum inEntrancePath)
{
    QVContext* generation = mrGameplay.GetGenerationContext();
    // Without a generation context there is nobody to reply, so the request fails at once instead
    // of waiting out the limit.
    if (!generation)
    {
        QV_REPORT_ERROR("No generation context to set up the interior generator");
        return {};
    }
    QVMessage* message = QVMessage::Acquire(QV_MSG_GENERATE_INTERIOR_AGENTS);
    message->AddArgument(inGeneratorName);
    message->AddArgument(inSeed);
    message->AddArgument(inBoundsPath);
    message->AddArgument(inEntrancePath);
    QVContext::PostMessageTo(generation, message);
    // Any reply ends the wait, also one without a generator; no reply ends it after the limit.
    QVSmartReference<QVRefObject> reply;
    if (!mrGameplay.WaitForInteriorAgents(reply, QVGameplayContext::QV_INTERIOR_AGENTS_TIMEOUT))
        return {};
    // The cast gives null for an empty reply or an object of another type, so a failed set-up
    // looks the same to the caller as a timeout: an empty reference.
    return QVSmartReference<QVInteriorGen>(dynamic_cast<QVInteriorGen*>(reply.Get()));
}
