#include "scriptapi/core/QVScriptAPIParts.h"

#include "content/manager/QVContentManager.h"
#include "game/QVGameplayContext.h"
#include "game/QVGameplayMessages.h"
#include "game/services/QVGameSubsystems.h"
#include "game/services/QVParticleRecords.h"
#include "game/services/QVProfileInterface.h"
#include "render/renderer/QVRenderer.h"
#include "runtime/context/QVContextMessages.h"
#include "runtime/context/QVMessage.h"
#include "runtime/core/QVLog.h"
#include "runtime/math/QVSimplexNoise1D.h"
#include "runtime/script/QVScriptConverters.h"
#include "runtime/script/QVScriptVar.h"
#include "scriptapi/core/QVScriptInstances.h"

#include <luabind/luabind.hpp>

// The System namespace's options, persistent information, content and debugging: options sent
// to the other contexts, data records of the content manager, models, localized texts, noise,
// the log, the render context's debug requests, the debug text and the console switch, the video
// adapters.

namespace
{
// The option goes to the render and the generation context, each of which stores it in its own
// options and applies them at its next frame. A name that is not a text changes nothing.
void UpdateOption(const luabind::object& inName, const luabind::object& inValue)
{
    QVGameplayContext* gameplay = QVGetScriptGameplay();
    if (!gameplay || luabind::type(inName) != LUA_TSTRING)
        return;
    gameplay->UpdateOption(luabind::object_cast<QVString>(inName), QVScriptVar(inValue));
}

// The persistent-information table itself: what a script changes in it is saved with it.
luabind::object LoadPersistentInfo()
{
    QVGameplayContext* gameplay = QVGetScriptGameplay();
    if (!gameplay)
        return luabind::object();
    return gameplay->GetSubsystems().GetProfile().LoadPersistentInfo(*gameplay).CopyLuaObject();
}

void SavePersistentInfo()
{
    if (QVGameplayContext* gameplay = QVGetScriptGameplay())
        gameplay->GetSubsystems().GetProfile().SavePersistentInfo(*gameplay);
}

// The definition is kept with the content manager's records (the editor edits and exports it)
// and handed to the particle materials.
void CreateContentParticleMaterial(const luabind::object& inTable)
{
    QVGameplayContext* gameplay = QVGetScriptGameplay();
    if (!gameplay)
        return;
    QVParticleRecords::File(*gameplay, QVContentManager::Get(), QVScriptVar(inTable));
}

void CreatePalette(const luabind::object& inTable)
{
    QVContentManager::Get().CreatePalette(QVScriptVar(inTable));
}

void PreloadModel(const char* inModel, const luabind::object& inOptions)
{
    QVContentManager::Get().PreloadModel(QVString(inModel), QVScriptVar(inOptions));
}

QVString MakeModelMirror(const char* inModel, const char* inAxis)
{
    return QVContentManager::Get().MakeModelMirror(QVString(inModel), QVString(inAxis));
}

// Looks the key up so that a missing localized text shows up in the log; the text is not used.
void CheckLocalizedString(const char* inKey)
{
    (void)QVContentManager::Get().GetLocalizedString(QVString(inKey));
}

float GetPerlin(float inX)
{
    return QVSimplexNoise1D(inX);
}

void Log(const char* inText)
{
    QVLog::Write(inText ? inText : "");
}

// The render context's script makes the texture and shows it.
void DebugTexture(const QVString& inName)
{
    QVGameplayContext* gameplay = QVGetScriptGameplay();
    if (!gameplay)
        return;
    QVMessage* message = QVMessage::Acquire(QV_DEBUG_TEXTURE);
    message->AddArgument(inName);
    QVContext::PostMessageTo(gameplay->GetRenderContext(), message);
}

void ReloadShaders()
{
    if (QVGameplayContext* gameplay = QVGetScriptGameplay())
        QVContext::PostMessageTo(gameplay->GetRenderContext(), QVMessage::Acquire(QV_RELOAD_SHADERS));
}

// Each context switches at the start of its next frame, this one included.
void EnableDebugText(bool inOn)
{
    QVGameplayContext* gameplay = QVGetScriptGameplay();
    if (!gameplay)
        return;
    for (QVContext* context :
         {static_cast<QVContext*>(gameplay), gameplay->GetGenerationContext(), gameplay->GetRenderContext()})
    {
        QVMessage* message = QVMessage::Acquire(QV_MSG_TOGGLE_DEBUG_INFO);
        message->AddArgument(inOn);
        QVContext::PostMessageTo(context, message);
    }
}

void SetConsoleEnabled(bool inEnabled)
{
    if (QVGameplayContext* gameplay = QVGetScriptGameplay())
        gameplay->SetConsoleAllowed(inEnabled);
}

// A new table of the adapters' names at 1..n.
luabind::object GetVideoAdapters(lua_State* inState)
{
    QVArray<QVString> names;
    QVRenderer::GetVideoAdapterNames(names);
    luabind::object table = luabind::newtable(inState);
    int32_t index = 1;
    for (const QVString& name : names)
        table[index++] = name;
    return table;
}
} // namespace

// LoadPersistentInfo comes with the player profiles.
luabind::scope QVBindSystemContent()
{
    return (luabind::def("UpdateOption", &UpdateOption), luabind::def("SavePersistentInfo", &SavePersistentInfo),
            luabind::def("LoadPersistentInfo", &LoadPersistentInfo),
            luabind::def("CreateParticleMaterial", &CreateContentParticleMaterial),
            luabind::def("CreatePalette", &CreatePalette), luabind::def("PreloadModel", &PreloadModel),
            luabind::def("MakeModelMirror", &MakeModelMirror),
            luabind::def("CheckLocalizedString", &CheckLocalizedString), luabind::def("GetPerlin", &GetPerlin),
            luabind::def("Log", &Log), luabind::def("DebugTexture", &DebugTexture),
            luabind::def("ReloadShaders", &ReloadShaders), luabind::def("EnableDebugText", &EnableDebugText),
            luabind::def("SetConsoleEnabled", &SetConsoleEnabled),
            luabind::def("GetVideoAdapters", &GetVideoAdapters));
}
