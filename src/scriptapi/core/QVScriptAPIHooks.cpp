#include "scriptapi/core/QVScriptAPIHooks.h"

#include <atomic>

namespace
{
std::atomic<QVScriptAPIHooks::EditorFunction> sEnableEditor{nullptr};
} // namespace

void QVScriptAPIHooks::SetEnableEditor(EditorFunction inFunction)
{
    sEnableEditor.store(inFunction, std::memory_order_release);
}

void QVScriptAPIHooks::EnableEditor()
{
    const EditorFunction function = sEnableEditor.load(std::memory_order_acquire);
    if (function)
        function();
}
