#include "runtime/script/QVScriptAPIRegistry.h"

#include "runtime/context/QVContext.h"
#include "runtime/script/QVScript.h"

#include <atomic>

namespace
{
std::atomic<QVScriptAPIRegistry::Registration> sRegistrations[QVContext::QV_KIND_COUNT];
} // namespace

void QVScriptAPIRegistry::Install(int32_t inKind, Registration inRegistration)
{
    if (inKind < 0 || inKind >= QVContext::QV_KIND_COUNT)
        return;
    sRegistrations[inKind].store(inRegistration, std::memory_order_release);
}

void QVScriptAPIRegistry::Register(int32_t inKind, QVScript* ioScript)
{
    if (inKind < 0 || inKind >= QVContext::QV_KIND_COUNT || !ioScript || !ioScript->GetState())
        return;
    const Registration registration = sRegistrations[inKind].load(std::memory_order_acquire);
    if (registration)
        registration(*ioScript);
}
