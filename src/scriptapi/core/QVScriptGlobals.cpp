/*
 * Backs the scripts' global functions: errors go to the error reporter, debug texts to the calling
 * thread's context and editor requests through the hooks, while the string hash is computed here.
 */
#include "scriptapi/core/QVScriptGlobals.h"

#include "runtime/context/QVContext.h"
#include "runtime/core/QVErrorReporter.h"
#include "scriptapi/core/QVScriptAPIHooks.h"

namespace
{
// The report site of every script-interface error.
constexpr const char* QV_SCRIPT_SOURCE = "QVScript";
} // namespace

void QVError(const QVString& inText)
{
    QVReportError(QV_SCRIPT_SOURCE, static_cast<uint32_t>(__LINE__), inText);
}

void QVDebugTextString(const char* inName, const char* inText)
{
    QVContext* context = QVContext::GetCurrentContext();
    if (!context || !context->IsDebugInfoOn())
        return;
    context->SetDebugInfo(inName ? inName : "", QVString(inText));
}

int32_t QVStringToHash(const char* inText)
{
    // Unsigned, so sums wrap without undefined behaviour and the right shift brings in zeros.
    uint32_t hash = 0;
    if (inText)
    {
        for (const char* character = inText; *character; ++character)
        {
            // Each byte as a signed char widened to 32 bits, as the original hash did.
            const uint32_t byte = static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*character)));
            // The shifts read the hash from before this byte: "a" (97) on hash 0 gives 0x9E377A1A,
            // returned as -1640531430.
            hash ^= byte + 0x9E3779B9u + (hash << 6) + (hash >> 2);
        }
    }
    return static_cast<int32_t>(hash);
}

void QVEnableEditor()
{
    QVScriptAPIHooks::SetEditorOpen(true);
}

void QVSetEditorOpen(bool inOpen)
{
    QVScriptAPIHooks::SetEditorOpen(inOpen);
}

bool QVIsEditorOpen()
{
    return QVScriptAPIHooks::IsEditorOpen();
}
