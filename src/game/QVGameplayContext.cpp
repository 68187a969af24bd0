#include "game/QVGameplayContext.h"

#include "planets/QVGenerationMessages.h"
#include "runtime/QVDirectoryKeys.h"
#include "runtime/QVMessage.h"
#include "runtime/QVScript.h"
#include "shell/QVFileSystem.h"

QVGameplayContext::QVGameplayContext() : QVContext(QV_KIND_GAMEPLAY) {}

QVGameplayContext::~QVGameplayContext()
{
    StopThread();
}

void QVGameplayContext::Init()
{
    QVContext::Init();
    // The base only: the folders were prepared and the options loaded when the owner made the
    // script state, and the temporary files made since must stay.
    QVContext::InitScriptState();
    ReloadScripts();
}

void QVGameplayContext::InitScriptState()
{
    QVMakeDirectory(GetDirectoryName(QV_DIR_USERDATA));
    QVMakeDirectory(GetDirectoryName(QV_DIR_TEMP));
    // Temporary files never outlive a run.
    QVCleanDirectory(GetDirectoryName(QV_DIR_TEMP));
    if (GetScript())
        return;
    QVContext::InitScriptState();
    // The options file fills "Options" before anything reads them; a failure is reported by
    // the script layer and start-up goes on with the readers' defaults.
    GetScript()->RunFile(GetDirectoryName(QV_DIR_SCRIPTDATA_PARTIAL) + GetName() + "\\QVOptions.lua");
}

void QVGameplayContext::Update() {}

bool QVGameplayContext::HandleMessage(QVMessage* inMessage)
{
    // The generation context reports its progress and each completed pass from its first frame
    // on; nothing here shows them yet.
    const QVEnum type = inMessage->GetType();
    inMessage->SetHandled(type == QVMSG_SET_GENERATION_PROGRESS);
    inMessage->SetHandled(type == QVMSG_SET_GENERATION_COMPLETE);
    return QVContext::HandleMessage(inMessage);
}
