#pragma once

class QVScript;

// The script interface of the three contexts. Each context's registration registers the
// common interface first and then its own, into the global table of its Lua state; they run
// on the context's thread while it initialises its script state, after the state and luabind
// exist and before the core scripts run.

// Classes QVEnum, QVVector, QVPreciseVector, QVRandom, QVTable, QVSLTable and the global
// functions QVError, DebugTextString, QVStringToHash, QVApplyWorldImpulse,
// QVApplyWorldAngularImpulse and Editor; every context has them.
void QVRegisterCommonScriptAPI(QVScript& ioScript);
// The render context's interface (the common one first).
void QVRegisterRenderScriptAPI(QVScript& ioScript);
// The generation context's interface (the common one first).
void QVRegisterGenerationScriptAPI(QVScript& ioScript);
// The gameplay context's interface (the common one first).
void QVRegisterGameplayScriptAPI(QVScript& ioScript);

// Installs the three context registrations in QVScriptAPIRegistry, where the contexts'
// RegisterScriptAPI find them. Called once at start on the main thread, before the contexts
// initialise their script states.
void QVInstallScriptAPI();
