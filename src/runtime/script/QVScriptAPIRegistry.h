#pragma once

#include <cstdint>

class QVScript;

// The script interface registration of each context kind. The bindings sit above every
// subsystem they bind (src/scriptapi), so the contexts cannot call them directly; the bindings
// install one registration per kind here at start (QVInstallScriptAPI) and each context's
// RegisterScriptAPI runs the one of its kind.
//
// Threads: installed on the main thread before any context initialises its script state; read
// by the context threads afterwards (the slots are atomic, so a late install is still safe).
class QVScriptAPIRegistry
{
public:
    using Registration = void (*)(QVScript& ioScript);

    // Installs the registration of a context kind (QVContext::QV_KIND_*); null removes it.
    // Other kinds are ignored.
    static void Install(int32_t inKind, Registration inRegistration);
    // Runs the registration of the kind into the script holder's state; nothing without a
    // registration, a holder or a state.
    static void Register(int32_t inKind, QVScript* ioScript);
};
