/*
 * Keeps the installed editor operations in two atomic pointers and forwards the script calls
 * through them.
 */
#include "scriptapi/core/QVScriptAPIHooks.h"

#include <atomic>

namespace
{
std::atomic<QVScriptAPIHooks::EditorFunction> sSetEditorOpen{nullptr};
std::atomic<QVScriptAPIHooks::EditorQuery> sIsEditorOpen{nullptr};
} // namespace

void QVScriptAPIHooks::SetEditorHooks(EditorFunction inSetOpen, EditorQuery inIsOpen)
{
    sSetEditorOpen.store(inSetOpen, std::memory_order_release);
    sIsEditorOpen.store(inIsOpen, std::memory_order_release);
}

void QVScriptAPIHooks::SetEditorOpen(bool inOpen)
{
    // Loaded once into a local, so the null test and the call use the same pointer even if another
    // is stored in between.
    const EditorFunction function = sSetEditorOpen.load(std::memory_order_acquire);
    if (function)
        function(inOpen);
}

bool QVScriptAPIHooks::IsEditorOpen()
{
    const EditorQuery query = sIsEditorOpen.load(std::memory_order_acquire);
    return query && query();
}
