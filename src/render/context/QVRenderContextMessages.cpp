// QVRenderContext: the message dispatch.

#include "render/context/QVRenderContext.h"

#include "render/context/QVRenderMessageHandlers.h"
#include "render/context/QVRenderMessages.h"
#include "render/renderer/QVRenderer.h"
#include "render/passes/QVRenderPassSkybox.h"
#include "render/passes/QVRenderPassState.h"
#include "render/shaders/QVShaderCompiler.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/context/QVMessage.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <unordered_map>

namespace
{
using Handlers = QVRenderMessageHandlers;

// One entry of the dispatch table. The handler is called as a plain function with the context and
// the message, so no handlers object is ever made for the call.
struct Row
{
    QVEnum mType;
    Handlers::Handler mHandler;
};

// Every handled type with its handler, in the order the types are compared.
const Row* GetRows(int32_t& outCount)
{
    // This table is the single source for both HandleMessage and GetHandledMessageTypes, so a new
    // message needs one row here and nothing else in the dispatch. A handler may stand in several
    // rows, as PlayAnimation and AcceptPlanetNormals do. A type may stand in only one: the map
    // built from the rows keeps the first row of a type and drops a later one.
    static const Row sRows[] = {
        {QV_MSG_SET_TIME_DELTA, &Handlers::SetTimeDelta},
        {QV_MSG_ADD_SCENE, &Handlers::AddScene},
        {QV_MSG_SET_CURRENT_SCENE, &Handlers::SetCurrentScene},
        {QV_MSG_SET_ADDITIONAL_SCENE, &Handlers::SetAdditionalScene},
        {QV_MSG_SET_TEXTURE_ID, &Handlers::SetTextureID},
        {QV_MSG_ADD_ENTITY, &Handlers::AddEntity},
        {QV_MSG_ADD_INTERIOR, &Handlers::AddInterior},
        {QV_MSG_ADD_ROOM, &Handlers::AddRoom},
        {QV_MSG_ADD_PORTAL, &Handlers::AddPortal},
        {QV_MSG_INIT_PORTAL, &Handlers::InitPortal},
        {QV_MSG_SET_PORTAL_OPEN, &Handlers::SetPortalOpen},
        {QV_MSG_ADD_PLANET, &Handlers::AddPlanet},
        {QV_MSG_ADD_ANCHOR, &Handlers::AddAnchor},
        {MESSAGE_SET_CURRENT_PLAYER, &Handlers::SetCurrentPlayer},
        {MESSAGE_ATTACH_ENTITY, &Handlers::AttachEntity},
        {MESSAGE_ATTACH_ENTITY_OBJECT, &Handlers::AttachEntityObject},
        {MESSAGE_ATTACH_ENTITY_OBJECT_ID, &Handlers::AttachEntityObjectID},
        {MESSAGE_STORE_OBJECT_ID, &Handlers::StoreObjectID},
        {MESSAGE_UNSTORE_OBJECT_ID, &Handlers::UnstoreObjectID},
        {MESSAGE_ATTACH_PLANET_FEATURE, &Handlers::AttachPlanetFeature},
        {QV_MESSAGE_REMOVE_SCENE, &Handlers::RemoveScene},
        {QV_MESSAGE_RESET_CONTEXT, &Handlers::ResetContext},
        {MESSAGE_DETACH_ENTITY, &Handlers::DetachEntity},
        {MESSAGE_DETACH_ENTITY_OBJECT, &Handlers::DetachEntityObject},
        {MESSAGE_DETACH_ENTITY_OBJECT_ID, &Handlers::DetachEntityObjectID},
        {MESSAGE_DETACH_OBJECT, &Handlers::DetachObject},
        {MESSAGE_DETACH_TERRAIN, &Handlers::DetachTerrain},
        {MESSAGE_REMOVE_ENTITY, &Handlers::RemoveEntity},
        {QV_MSG_REMOVE_PLANET, &Handlers::RemovePlanet},
        {MESSAGE_SET_ENTITY_TRANSFORM, &Handlers::SetEntityTransform},
        {MESSAGE_ATTACH_CAMERA, &Handlers::AttachCamera},
        {QVMSG_SET_SCENE_AMBIENT_LIGHT, &Handlers::SetSceneAmbientLight},
        {QVMSG_SET_SCENE_FOG, &Handlers::SetSceneFog},
        {QVMSG_SET_SCENE_DIR_LIGHT, &Handlers::SetSceneDirLight},
        {MESSAGE_SET_CAMERA_TRANSFORM, &Handlers::SetCameraTransform},
        {QV_MESSAGE_SET_PARTICLE_SYSTEM, &Handlers::SetParticleSystem},
        {QV_MESSAGE_SET_PARTICLE_BEAMLENGTH, &Handlers::SetParticleBeamLength},
        {QV_MESSAGE_UPDATE_BEAM, &Handlers::UpdateBeam},
        {QV_MESSAGE_PLAY_BEAM_ANIMATION, &Handlers::PlayAnimation},
        {QV_MESSAGE_PLAY_ANIMATION, &Handlers::PlayAnimation},
        {QVMSG_SET_OBJECT_TRANSLATE, &Handlers::SetObjectTranslate},
        {QVMSG_SET_OBJECT_ROTATE, &Handlers::SetObjectRotate},
        {QVMSG_SET_OBJECT_TRANSFORM, &Handlers::SetObjectTransform},
        {MESSAGE_UPDATE_DEBUGGEOMETRY, &Handlers::UpdateDebugGeometry},
        {QV_MESG_ADD_MENU, &Handlers::AddMenu},
        {QV_MESG_REMOVE_MENU, &Handlers::RemoveMenu},
        {MSG_UPDATE_TILE_ELEMENT, &Handlers::UpdateTileElement},
        {MSG_UPDATE_TILE_INDICATOR, &Handlers::UpdateTileIndicator},
        {MSG_REMOVE_TILE_ELEMENT, &Handlers::RemoveTileElement},
        {MSG_UPDATE_TILE_DISPLAY, &Handlers::UpdateTileDisplay},
        {QVMSG_SET_TILE_RENDER_STYLE, &Handlers::SetTileRenderStyle},
        {MSG_SET_TILE_TEXT, &Handlers::SetTileText},
        {QVMSG_SET_MENU_DOCUMENT, &Handlers::SetMenuDocument},
        {MESSAGE_SET_CONSOLE_LINES, &Handlers::SetConsoleLines},
        {QV_GENERATE_TEXTURE, &Handlers::GenerateTexture},
        {QV_DEBUG_TEXTURE, &Handlers::DebugTexture},
        {QV_RELOAD_SHADERS, &Handlers::ReloadShaders},
        {QVMSG_SAVE_SCREENSHOT, &Handlers::SaveScreenshot},
        {QV_MSG_GENERATE_PLANET_HEIGHTMAP, &Handlers::GeneratePlanetHeightmap},
        {QV_MSG_GENERATE_PLANET_NORMALS, &Handlers::AcceptPlanetNormals},
        {QV_MSG_CLEAR_PLANET_NORMALS, &Handlers::AcceptPlanetNormals},
        {QV_MSG_GENERATE_PLANET_HEIGHT_POS, &Handlers::GeneratePlanetHeightPos},
        {QV_MSG_GENERATE_PLANET_DIFFUSEMAP, &Handlers::GeneratePlanetDiffuseMap},
        {QV_MSG_DESTROY_PLANET_DIFFUSEMAP, &Handlers::DestroyPlanetDiffuseMap},
        {QV_MSG_INVALIDATE_PLANET_TASKS, &Handlers::InvalidatePlanetTasks},
        {QV_MSG_SET_SKYBOX_CONTROL, &Handlers::SetSkyboxControl},
        {QV_MSG_SET_VIEW_ENABLED, &Handlers::SetViewEnabled},
        {QV_MSG_SET_LIGHT, &Handlers::SetLight},
        {QV_MSG_SET_LIGHT_CROSSWORLDSPACE, &Handlers::SetLightCrossWorldspace},
        {QV_MSG_SET_PART_ALPHA, &Handlers::SetPartAlpha},
        {QV_MSG_SET_ALPHA, &Handlers::SetAlpha},
        {QV_MSG_SET_INTERIOR_LIGHT_OVERRIDE, &Handlers::SetInteriorLightOverride},
        {QV_MSG_EYE_CLASS, &Handlers::EyeClass},
        {QV_MSG_EYE_LOOKAT_DILATION, &Handlers::EyeLookAtDilation},
        {QV_APPLY_PALETTE, &Handlers::ApplyPalette},
        {QV_APPLY_PALETTE_NAME, &Handlers::ApplyPaletteName},
        {QV_MSG_SET_PARTICLE_MATERIALS, &Handlers::SetParticleMaterials},
        {QV_MSG_ROOM_SET_FOG, &Handlers::RoomSetFog},
        {QV_MSG_SET_OBJECT_COLOR, &Handlers::SetObjectColor},
        {QV_MSG_ROOM_CLEAR_CONNECTIONS, &Handlers::RoomClearConnections},
        {QV_MSG_ROOM_DOOR, &Handlers::RoomDoor},
        {QV_MSG_ROOM_OPEN_CONNECTION, &Handlers::RoomOpenConnection},
        {QV_MSG_UPDATE_INTERIOR_VIEW, &Handlers::UpdateInteriorView},
        {QV_MSG_IMGUI_FONT_TEXTURE_DATA, &Handlers::ImguiFontTextureData},
        {QV_MSG_IMGUI_DRAW_DATA, &Handlers::ImguiDrawData},
        {QV_MSG_CREATE_TEXTURE, &Handlers::CreateTexture},
        {QV_MSG_RELEASE_TEXTURE, &Handlers::ReleaseTexture},
        {QV_MSG_SET_BLUR_IN, &Handlers::SetBlurIn},
        {QV_MSG_SET_BLUR_OUT, &Handlers::SetBlurOut},
    };
    // The count comes from the size of the array, so it follows the table when rows are added or
    // taken out.
    outCount = static_cast<int32_t>(sizeof(sRows) / sizeof(sRows[0]));
    // The rows are static, so the pointer stays valid after the return and callers must not free
    // it.
    return sRows;
}

// The rows by type, for one lookup per message instead of 88 comparisons. The types are
// distinct, so a lookup runs exactly the handlers the comparisons in order would.
const std::unordered_map<QVEnum, Handlers::Handler>& GetHandlerMap()
{
    // The lambda runs once, on the first call, and the language guarantees that threads racing for
    // that call wait for the finished map. After that the map is only read.
    static const std::unordered_map<QVEnum, Handlers::Handler> sMap = [] {
        std::unordered_map<QVEnum, Handlers::Handler> map;
        int32_t count = 0;
        const Row* rows = GetRows(count);
        // emplace leaves an existing key alone, so the first row of a type wins, just as it would
        // in a search from the top.
        for (int32_t i = 0; i < count; ++i)
            map.emplace(rows[i].mType, rows[i].mHandler);
        return map;
    }();
    return sMap;
}
} // namespace

// Looks the type up in the table and runs its handler, or else passes the message on to QVContext.
// The result says whether the message was taken, not whether it had an effect: a handler that
// finds no scene returns quietly and the caller still gets true.
bool QVRenderContext::HandleMessage(QVMessage* inMessage)
{
    // A null message is reported and refused here, because everything below dereferences it.
    if (!inMessage)
    {
        QV_REPORT_ERROR("Assertion failed: apMessage");
        return false;
    }
    const auto& handlers = GetHandlerMap();
    const auto found = handlers.find(inMessage->GetType());
    if (found != handlers.end())
    {
        // The flag is set before the handler runs. The handlers return nothing, so a type found in
        // the table counts as handled however its handler ends.
        inMessage->SetHandled(true);
        found->second(*this, *inMessage);
    }
    // This tests the flag and not the lookup, so a message that was already marked as handled when
    // it came in also stops here and does not reach the base class.
    if (inMessage->IsHandled())
        return true;
    return QVContext::HandleMessage(inMessage);
}

// Appends the type of each row, in table order, without clearing the array first. The result is
// the number of types added, not the length of the array: with 3 entries already in outTypes, the
// array ends up 3 longer than the returned count.
int32_t QVRenderContext::GetHandledMessageTypes(QVArray<QVEnum>& outTypes)
{
    int32_t count = 0;
    const Row* rows = GetRows(count);
    for (int32_t i = 0; i < count; ++i)
        outTypes.Add(rows[i].mType);
    return count;
}

// Argument 0 is the texture's name in the frame state. The name is set to null there; textures
// given out by id through SetTextureByID are not touched by this handler.
void QVRenderMessageHandlers::ReleaseTexture(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    ioContext.GetFrameState().SetTexture(inMessage.GetArgument<QVEnum>(0), nullptr);
}

// Binds the id in argument 0 to the texture that the frame state has under the name in argument 1.
// The name is resolved once, while the message is handled, so the texture has to be set under that
// name before this message comes, and a texture set under it later needs the message again.
void QVRenderMessageHandlers::SetTextureID(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    ioContext.SetTextureByID(inMessage.GetArgument<QVID>(0),
                             ioContext.GetFrameState().FindTexture(inMessage.GetArgument<QVEnum>(1)));
}

// Without a renderer the two control values are dropped, not kept for later, though the message
// still counts as handled.
void QVRenderMessageHandlers::SetSkyboxControl(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    if (QVRenderer* renderer = ioContext.GetRenderer())
        QVSetSkyboxControl(*renderer, inMessage.GetArgument<float>(0), inMessage.GetArgument<float>(1));
}

void QVRenderMessageHandlers::SetConsoleLines(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    constexpr int32_t QV_CONSOLE_LINE_COUNT = 5;
    QVArray<QVString>& lines = ioContext.mConsoleLines;
    // The loop below assigns by index, so the elements have to exist first. This adds lines on the
    // first message and finds nothing to add on later ones.
    while (lines.GetCount() < QV_CONSOLE_LINE_COUNT)
        lines.Add(QVString());
    // The count guards the argument reads below, so an index past the end of the message is never
    // asked for.
    const int32_t count = inMessage.GetArgumentCount();
    for (int32_t i = 0; i < QV_CONSOLE_LINE_COUNT; ++i)
        lines[i] = i < count ? inMessage.GetArgument<QVString>(i) : QVString();
}

void QVRenderMessageHandlers::DebugTexture(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    // The render scripts make the texture and show it; content without "GenerateTexture" has
    // none to show.
    if (QVScript* script = ioContext.GetScript())
        script->GetGlobals().CallMemberFunction("GenerateTexture", inMessage.GetArgument<QVString>(0), 1);
}

void QVRenderMessageHandlers::ReloadShaders(QVRenderContext& ioContext, const QVMessage&)
{
    // Every shader of the compiler's cache is compiled again from its effect file, then every
    // pass makes its shaders anew from the fresh programs.
    if (QVShaderCompiler* compiler = QVShaderCompiler::GetInstance())
        compiler->RecompileAll();
    // This has to follow the recompilation, or the passes would pick up the old programs. It also
    // runs when there is no compiler instance.
    ioContext.RefreshShaders();
}

void QVRenderMessageHandlers::NotBuiltYet(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    if (!ioContext.mReportedUnbuiltTypes.insert(inMessage.GetType()).second)
        return;
    QV_REPORT_ERROR("Render message " + inMessage.GetType().GetString() + " dropped: its handler is not built yet");
}
