#include "game/QVGameplayContext.h"

#include "runtime/context/QVContextMessages.h"
#include "runtime/context/QVMessage.h"
#include "runtime/script/QVScriptFreeVar.h"
#include "runtime/script/QVScriptVar.h"

void QVGameplayContext::UpdateOption(const QVString& inName, const QVScriptVar& inValue)
{
    // A value that is not a number, a text or a boolean is reported by the free copy.
    const QVScriptFreeVar option(inName.c_str(), inValue);
    for (QVContext* context : {GetRenderContext(), GetGenerationContext()})
    {
        QVMessage* message = QVMessage::Acquire(QV_MSG_UPDATE_OPTION);
        message->AddArgument(option);
        QVContext::PostMessageTo(context, message);
    }
}
