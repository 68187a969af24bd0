// QVRenderContext: the messages that change how mirrored objects look (parts found by name,
// lights, alpha, palettes, debug geometry), room fog and connections, view visibility, blur,
// menus and screenshots.

#include "render/context/QVRenderContext.h"

#include "content/manager/QVContentManager.h"
#include "content/palettes/QVPalette.h"
#include "render/context/QVRenderMessageHandlers.h"
#include "render/context/QVRenderMessages.h"
#include "render/renderer/QVRenderer.h"
#include "render/geometry/QVGeometry.h"
#include "render/lights/QVLight.h"
#include "render/views/QVInteriorGenView.h"
#include "render/views/entity/QVInteriorView.h"
#include "render/views/entity/QVRoomView.h"
#include "render/views/scene/QVSceneView.h"
#include "runtime/context/QVContext.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/core/QVLog.h"
#include "runtime/context/QVMessage.h"

#include <cfloat>
#include <string>

namespace
{
// Argument 0 is the scene's id in the messages read through this helper. Their handlers share one
// layout: argument 1 names the entity, interior or menu within that scene, and the values follow.
QVSceneView* FindViewMessageScene(const QVRenderContext& inContext, const QVMessage& inMessage)
{
    return inContext.FindSceneView(inMessage.GetArgument<QVID>(0));
}

// The entity view's part of the name in argument 2 (the view itself or its first descendant
// of that name), or null.
QVObject* FindPart(const QVRenderContext& inContext, const QVMessage& inMessage)
{
    // Three lookups in a row, each skipped when the one before found nothing. A null result
    // therefore does not tell the caller whether the scene, the entity or the name was missing.
    QVSceneView* scene = FindViewMessageScene(inContext, inMessage);
    QVEntityView* entity = scene ? scene->FindEntityView(inMessage.GetArgument<QVID>(1)) : nullptr;
    return entity ? entity->FindNamed(inMessage.GetArgument<QVEnum>(2)) : nullptr;
}

// The room view filed under the id in the render context's view table, or null.
QVRoomView* FindRoom(const QVRenderContext& inContext, QVID inID)
{
    // The table holds views of every kind, so an id that belongs to something other than a room
    // also ends as null here.
    QVView* view = inContext.FindViewByID(inID);
    return view ? view->AsRoomView() : nullptr;
}

QVString ToDecimal(QVID inID)
{
    return QVString(std::to_string(inID.GetValue()));
}
} // namespace

// Arguments: scene, entity, part name, then the translation as a vector. A part that cannot be
// found drops the message without a report, and the rotate and transform messages below do the
// same.
void QVRenderMessageHandlers::SetObjectTranslate(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    if (QVObject* part = FindPart(ioContext, inMessage))
    {
        const QVVector t = inMessage.GetArgument<QVVector>(3);
        part->SetTranslate(t.x, t.y, t.z);
    }
}

// The vector in argument 3 goes on whole as yaw, pitch and roll, so the sender must fill it in the
// order SetYawPitchRoll expects.
void QVRenderMessageHandlers::SetObjectRotate(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    if (QVObject* part = FindPart(ioContext, inMessage))
        part->SetYawPitchRoll(inMessage.GetArgument<QVVector>(3));
}

// Hands over a complete local transform in one step, where the two messages above each carry only
// a translation or a rotation.
void QVRenderMessageHandlers::SetObjectTransform(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    if (QVObject* part = FindPart(ioContext, inMessage))
        part->SetLocalTransform(inMessage.GetArgument<QVTransform>(3));
}

// The object comes from the stored objects by the id in argument 2, not through a scene and
// entity, and arguments 0 and 1 are not read. The transform is set in any case. Colour and alpha
// are applied independently, so an object without a material can still take its alpha, and one
// without geometry its colour.
void QVRenderMessageHandlers::UpdateDebugGeometry(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    QVObject* object = ioContext.FindStoredObject(inMessage.GetArgument<QVID>(2));
    if (!object)
        return;
    object->SetLocalTransform(inMessage.GetArgument<QVTransform>(3));
    if (QVMaterial* material = object->GetMaterial())
    {
        const QVVector color = inMessage.GetArgument<QVVector>(4);
        material->SetColor(0, color.x, color.y, color.z);
    }
    if (QVGeometry* geometry = object->GetGeometry())
        geometry->SetAlphaValue(inMessage.GetArgument<float>(5));
}

// Arguments: scene, menu id and an optional depth. Two arguments give FLT_MAX; with a third, that
// value is the depth. The count is checked first because argument 2 may not exist.
void QVRenderMessageHandlers::AddMenu(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    QVSceneView* scene = FindViewMessageScene(ioContext, inMessage);
    if (!scene)
    {
        QVReportError("QVRenderContext", __LINE__, QVString("Error creating menu: no scene"));
        return;
    }
    // The root's depth orders the menus; a dragged tile's menu comes without one, above them all.
    const float depth = inMessage.GetArgumentCount() > 2 ? inMessage.GetArgument<float>(2) : FLT_MAX;
    scene->AddMenuView(inMessage.GetArgument<QVID>(1), depth);
}

void QVRenderMessageHandlers::RemoveMenu(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    QVSceneView* scene = FindViewMessageScene(ioContext, inMessage);
    if (!scene)
    {
        QVReportError("QVRenderContext", 1485, QVString("Error removing menu: no scene"));
        return;
    }
    // The id must be the one the menu was added under, in the same scene.
    scene->RemoveMenuView(inMessage.GetArgument<QVID>(1));
}

void QVRenderMessageHandlers::SaveScreenshot(QVRenderContext& ioContext, const QVMessage& /*inMessage*/)
{
    // Print Screen: the back buffer as it is now, the frame presented last.
    if (QVRenderer* renderer = ioContext.GetRenderer())
        renderer->SaveScreenshot();
}

// Arguments: scene, view, enabled flag. Unlike the part messages, a failed lookup is reported,
// separately for scene and view, with the id that was not found.
void QVRenderMessageHandlers::SetViewEnabled(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    const QVID sceneID = inMessage.GetArgument<QVID>(0);
    QVSceneView* scene = ioContext.FindSceneView(sceneID);
    if (!scene)
    {
        QVReportError("QVRenderContext", 2081, "QV_MSG_SET_VIEW_ENABLED: Cannot find scene: " + ToDecimal(sceneID));
        return;
    }
    const QVID viewID = inMessage.GetArgument<QVID>(1);
    // Searched within this scene rather than in the context's own view table, so a view of another
    // scene counts as not found.
    QVView* view = scene->FindView(viewID);
    if (!view)
    {
        QVReportError("QVRenderContext", __LINE__, "QV_MSG_SET_VIEW_ENABLED: Cannot find view: " + ToDecimal(viewID));
        return;
    }
    view->SetEnabled(inMessage.GetArgument<bool>(2));
}

// Arguments after the part's name: 3 type, 4 colour, 5 range, 6 a further parameter. All four are
// written together, so a sender changing one must repeat the others. A part that is not a light is
// left untouched.
void QVRenderMessageHandlers::SetLight(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    QVObject* part = FindPart(ioContext, inMessage);
    QVLight* light = part ? part->AsLight() : nullptr;
    if (!light)
        return;
    const QVVector color = inMessage.GetArgument<QVVector>(4);
    light->SetType(inMessage.GetArgument<int32_t>(3));
    light->SetColor(color.x, color.y, color.z);
    light->SetRange(static_cast<double>(inMessage.GetArgument<float>(5)));
    light->SetParameter(inMessage.GetArgument<float>(6));
}

// Carries no value: the message can only switch this on, and nothing in it turns it off again.
void QVRenderMessageHandlers::SetLightCrossWorldspace(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    QVObject* part = FindPart(ioContext, inMessage);
    if (QVLight* light = part ? part->AsLight() : nullptr)
        light->SetCrossWorldspace();
}

// The name can lead to two kinds of object. A geometry takes the alpha itself; an entity view
// passes it on to parts inside its children; anything else is ignored.
void QVRenderMessageHandlers::SetPartAlpha(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    QVObject* part = FindPart(ioContext, inMessage);
    if (!part)
        return;
    const float alpha = inMessage.GetArgument<float>(3);
    if (QVGeometry* geometry = part->AsGeometry())
    {
        geometry->SetAlphaValue(alpha);
        return;
    }
    if (!part->IsEntityView())
        return;
    // An attached entity's view: the part of the same name inside each of its children.
    const QVEnum name = inMessage.GetArgument<QVEnum>(2);
    // Each direct child is searched on its own, so one message can reach several geometries, at
    // most one per child. Children whose match is absent or is not a geometry are skipped, and the
    // loop goes on.
    for (int32_t i = 0; i < part->GetChildCount(); ++i)
    {
        QVObject* inner = part->GetChild(i)->FindNamed(name);
        if (QVGeometry* geometry = inner ? inner->AsGeometry() : nullptr)
            geometry->SetAlphaValue(alpha);
    }
}

// Works on the whole entity view and so has no part name: the alpha is argument 2 here, but
// argument 3 in SetPartAlpha.
void QVRenderMessageHandlers::SetAlpha(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    QVSceneView* scene = FindViewMessageScene(ioContext, inMessage);
    QVEntityView* entity = scene ? scene->FindEntityView(inMessage.GetArgument<QVID>(1)) : nullptr;
    if (entity)
        entity->SetAlpha(inMessage.GetArgument<float>(2));
}

// Arguments: scene, interior, override flag, vector. The vector is read even when the flag is
// false, so the sender has to include it in both cases.
void QVRenderMessageHandlers::SetInteriorLightOverride(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    QVSceneView* scene = FindViewMessageScene(ioContext, inMessage);
    QVInteriorView* interior = scene ? scene->FindInteriorView(inMessage.GetArgument<QVID>(1)) : nullptr;
    if (interior)
        interior->SetLightOverride(inMessage.GetArgument<bool>(2), inMessage.GetArgument<QVVector>(3));
}

// The palette travels inside the message as an object, and the local reference holds it while it
// is applied. Either one missing means no change.
void QVRenderMessageHandlers::ApplyPalette(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    QVObject* object = ioContext.FindStoredObject(inMessage.GetArgument<QVID>(0));
    const QVSmartReference<QVPalette> palette = inMessage.GetObjectArgument<QVPalette>(1);
    if (object && palette)
        palette->Apply(object);
}

// The stored generator board of the id takes the colours of the carrier view.
void QVRenderMessageHandlers::UpdateInteriorView(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    QVObject* object = ioContext.FindStoredObject(inMessage.GetArgument<QVID>(0));
    const QVSmartReference<QVObject> carrier = inMessage.GetObjectArgument<QVObject>(1);
    // Both sides are checked for existence and kind before either is cast, since the stored id and
    // the carrier are plain objects that could be of another type.
    if (!object || !object->IsInteriorGenView() || !carrier || !carrier->IsInteriorGenView())
        return;
    object->AsInteriorGenView()->ApplyColors(*carrier->AsInteriorGenView());
}

// The counterpart of ApplyPalette for a palette known by name. The object is looked up first, so
// the content manager is not asked for a palette that would have nothing to colour.
void QVRenderMessageHandlers::ApplyPaletteName(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    QVObject* object = ioContext.FindStoredObject(inMessage.GetArgument<QVID>(0));
    if (!object)
        return;
    const QVSmartReference<QVPalette> palette = QVContentManager::Get().GetPalette(inMessage.GetArgument<QVEnum>(1));
    if (palette)
        palette->Apply(object);
}

// Arguments: room, fog name, float value. A room without a view is skipped and the message is not
// repeated, so fog sent too early is lost.
void QVRenderMessageHandlers::RoomSetFog(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    if (QVRoomView* room = FindRoom(ioContext, inMessage.GetArgument<QVID>(0)))
        room->SetFog(inMessage.GetArgument<QVEnum>(1), inMessage.GetArgument<float>(2));
}

// Accepts a view of any kind, because the id goes straight to the view table without the room
// filter.
void QVRenderMessageHandlers::SetObjectColor(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    if (QVView* view = ioContext.FindViewByID(inMessage.GetArgument<QVID>(0)))
    {
        const QVVector color = inMessage.GetArgument<QVVector>(1);
        view->SetColor(color.x, color.y, color.z);
    }
}

void QVRenderMessageHandlers::RoomClearConnections(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    if (QVRoomView* room = FindRoom(ioContext, inMessage.GetArgument<QVID>(0)))
        room->ClearConnections();
}

// Arguments: room, then the two ids AddDoor takes. There is no retry as in RoomOpenConnection: the
// room view has to exist when this arrives.
void QVRenderMessageHandlers::RoomDoor(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    if (QVRoomView* room = FindRoom(ioContext, inMessage.GetArgument<QVID>(0)))
        room->AddDoor(inMessage.GetArgument<QVID>(1), inMessage.GetArgument<QVID>(2));
}

// Arguments: room, other room; a retry adds the number of frames it has waited and the reset
// count it was made under.
void QVRenderMessageHandlers::RoomOpenConnection(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    const QVID roomID = inMessage.GetArgument<QVID>(0);
    const QVID other = inMessage.GetArgument<QVID>(1);
    if (QVRoomView* room = FindRoom(ioContext, roomID))
    {
        room->AddOpenConnection(other);
        return;
    }
    // The room view may still be on its way: the request is tried again next frame, for a
    // bounded number of frames and never across a reset, so a room that never appears does
    // not keep it going for ever.
    const bool retry = inMessage.GetArgumentCount() >= 4;
    // A first request has two arguments, so it starts at zero frames waited and takes the current
    // reset count. A retry brings both along, which lets the next check tell that a reset came in
    // between.
    const int32_t waited = retry ? inMessage.GetArgument<int32_t>(2) : 0;
    const int32_t resets = retry ? inMessage.GetArgument<int32_t>(3) : ioContext.mResetCount;
    if (resets != ioContext.mResetCount)
        return;
    // With a limit of 3, the lookup runs with waited at 0, 1 and 2. The first two failures send
    // the request again and the third drops it, so the limit is the total number of attempts.
    if (waited + 1 >= QVRenderContext::QV_OPEN_CONNECTION_FRAMES)
    {
        QVLog::Write("Room connection dropped: room ", roomID.GetValue(), " never appeared (other room ", other.GetValue(), ")");
        return;
    }
    // The order must match the reads above: room, other room, frames waited, reset count. Passing
    // on the original count, not a fresh one, keeps the request tied to the reset it began under.
    QVMessage* again = QVMessage::Acquire(QV_MSG_ROOM_OPEN_CONNECTION);
    again->AddArgument(roomID);
    again->AddArgument(other);
    again->AddArgument(waited + 1);
    again->AddArgument(resets);
    again->Send(QVContext::QV_KIND_RENDER);
}

namespace
{
// Fills the array from arguments 1 to 4, as argument 0 is the scene: i = 0 reads argument 1 and i
// = 3 reads argument 4. The array must have room for four floats.
void ReadFour(const QVMessage& inMessage, float outValues[4])
{
    for (int32_t i = 0; i < 4; ++i)
        outValues[i] = inMessage.GetArgument<float>(1 + i);
}
} // namespace

void QVRenderMessageHandlers::SetBlurIn(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    QVSceneView* scene = FindViewMessageScene(ioContext, inMessage);
    if (!scene)
        return;
    float values[4];
    ReadFour(inMessage, values);
    scene->SetBlurIn(values);
}

// Same layout as SetBlurIn plus a flag, which sits in argument 5, right after the four values
// ReadFour takes.
void QVRenderMessageHandlers::SetBlurOut(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    QVSceneView* scene = FindViewMessageScene(ioContext, inMessage);
    if (!scene)
        return;
    float values[4];
    ReadFour(inMessage, values);
    scene->SetBlurOut(values, inMessage.GetArgument<bool>(5));
}
