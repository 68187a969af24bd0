/*
 * Holds three function pointers through which script calls reach the physics world and the editor.
 * Each setter stores one, and the matching call loads it and runs it if present. Storing nullptr
 * turns that call back into a no-op.
 */
#include "scriptapi/QVScriptAPIHooks.h"

#include <atomic>

namespace
{
std::atomic<QVScriptAPIHooks::ImpulseFunction> sWorldImpulse{nullptr};
std::atomic<QVScriptAPIHooks::ImpulseFunction> sWorldAngularImpulse{nullptr};
std::atomic<QVScriptAPIHooks::EditorFunction> sEnableEditor{nullptr};
} // namespace

void QVScriptAPIHooks::SetWorldImpulse(ImpulseFunction inFunction)
{
    sWorldImpulse.store(inFunction, std::memory_order_release);
}

void QVScriptAPIHooks::SetWorldAngularImpulse(ImpulseFunction inFunction)
{
    sWorldAngularImpulse.store(inFunction, std::memory_order_release);
}

void QVScriptAPIHooks::SetEnableEditor(EditorFunction inFunction)
{
    sEnableEditor.store(inFunction, std::memory_order_release);
}

void QVScriptAPIHooks::ApplyWorldImpulse(QVObject* ioObject, const QVVector& inImpulse)
{
    // Loaded once into a local, so the null test and the call use the same pointer even if the
    // hook is replaced in between.
    const ImpulseFunction function = sWorldImpulse.load(std::memory_order_acquire);
    if (ioObject && function)
        function(ioObject, inImpulse);
}

void QVScriptAPIHooks::ApplyWorldAngularImpulse(QVObject* ioObject, const QVVector& inImpulse)
{
    const ImpulseFunction function = sWorldAngularImpulse.load(std::memory_order_acquire);
    if (ioObject && function)
        function(ioObject, inImpulse);
}

void QVScriptAPIHooks::EnableEditor()
{
    const EditorFunction function = sEnableEditor.load(std::memory_order_acquire);
    if (function)
        function();
}
