// The tile messages: each visible piece of a menu tile is an element, a quad geometry with its
// own menu material under the menu's view, made by the first message that names it.
#include "render/context/QVRenderContext.h"
#include "render/context/QVRenderMessageHandlers.h"
#include "render/documents/QVDocumentNode.h"
#include "render/geometry/QVGeometry.h"
#include "render/materials/QVMaterialMenu.h"
#include "render/renderer/QVRenderer.h"
#include "render/views/QVView.h"
#include "runtime/context/QVMessage.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptFreeVar.h"

namespace
{
// The element of the menu's view by name, made when missing (a clone of the full-screen quad
// with a new menu material). Null when no view has the menu's id.
QVGeometry* FindElement(QVRenderContext& ioContext, QVID inMenu, QVEnum inName, QVView** outView = nullptr)
{
    QVView* view = ioContext.FindViewByID(inMenu);
    if (outView)
        *outView = view;
    if (!view)
        return nullptr;
    QVObject* child = view->FindChild(inName);
    QVGeometry* element = child ? child->AsGeometry() : nullptr;
    if (!element)
    {
        QVSmartReference<QVObject> made;
        QVRenderer* renderer = ioContext.GetRenderer();
        if (QVGeometry* quad = renderer && renderer->HasDevice() ? renderer->GetFullScreenQuad() : nullptr)
            made = quad->Clone();
        // Without a device there is no quad and nothing to draw: the element keeps its fields.
        if (!made || !made->AsGeometry())
            made = QVSmartReference<QVObject>(new QVGeometry());
        element = made->AsGeometry();
        element->SetName(inName.GetString());
        element->SetMaterial(new QVMaterialMenu());
        element->SetParent(view);
    }
    // A geometry of that name made elsewhere without a menu material gets one: every tile
    // message writes menu fields.
    if (!element->GetMaterial() || !element->GetMaterial()->AsMaterialMenu())
        element->SetMaterial(new QVMaterialMenu());
    return element;
}

QVMaterialMenu& MenuMaterial(QVGeometry& inElement)
{
    return *inElement.GetMaterial()->AsMaterialMenu();
}
} // namespace

void QVRenderMessageHandlers::UpdateTileElement(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    const QVID menu = inMessage.GetArgument<QVID>(1);
    const QVEnum name = inMessage.GetArgument<QVEnum>(2);
    QVView* view = nullptr;
    QVGeometry* element = FindElement(ioContext, menu, name, &view);
    if (!element)
    {
        QV_REPORT_ERROR("Trying to update element " + name.GetString() + " for menu " +
                        QVString(static_cast<unsigned int>(menu.GetValue())) +
                        "- menu not found. This could be a temporary error if you are fiddling with scripts.");
        return;
    }
    element->SetLocalTransform(inMessage.GetArgument<QVTransform>(3));
    element->UpdateBounds();
    element->SetHorizonOccluder(view->FindParentPlanetView());
    QVMaterialMenu& material = MenuMaterial(*element);
    material.SetElementSize(inMessage.GetArgument<QVVector>(4));
    const QVFloat4 clip = inMessage.GetArgument<QVFloat4>(5);
    material.SetClipRectangle(clip.x, clip.y, clip.z, clip.w);
    if (view->IsEntityView())
        material.SetInWorld(true);
}

void QVRenderMessageHandlers::UpdateTileIndicator(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    QVGeometry* element = FindElement(ioContext, inMessage.GetArgument<QVID>(1), inMessage.GetArgument<QVEnum>(2));
    if (!element)
        return;
    element->GetLocalTransform().SetScale(inMessage.GetArgument<float>(6));
    const QVFloat4 colour = inMessage.GetArgument<QVFloat4>(3);
    const float values[4] = {colour.x, colour.y, colour.z, colour.w};
    MenuMaterial(*element).SetIndicator(values, inMessage.GetArgument<bool>(4), inMessage.GetArgument<bool>(5));
}

void QVRenderMessageHandlers::RemoveTileElement(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    if (QVView* view = ioContext.FindViewByID(inMessage.GetArgument<QVID>(1)))
        view->RemoveChildNamed(inMessage.GetArgument<QVEnum>(2));
}

void QVRenderMessageHandlers::UpdateTileDisplay(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    QVGeometry* element = FindElement(ioContext, inMessage.GetArgument<QVID>(0), inMessage.GetArgument<QVEnum>(1));
    if (!element)
        return;
    element->SetAlphaValue(inMessage.GetArgument<float>(5));
    QVMaterialMenu& material = MenuMaterial(*element);
    material.SetDisplay(inMessage.GetArgument<QVVector>(2));
    material.SetBlendMode(inMessage.GetArgument<QVEnum>(3) == QVEnum("Blend") ? 1 : 0);
    const QVVector colour = inMessage.GetArgument<QVVector>(4);
    material.SetColor(0, colour.x, colour.y, colour.z);
}

void QVRenderMessageHandlers::SetTileRenderStyle(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    QVGeometry* element = FindElement(ioContext, inMessage.GetArgument<QVID>(0), inMessage.GetArgument<QVEnum>(1));
    if (!element)
        return;
    MenuMaterial(*element).SetRenderStyle(ioContext, inMessage.GetArgument<QVEnum>(2),
                                          inMessage.GetArgument<QVArray<QVScriptFreeVar>>(3));
}

void QVRenderMessageHandlers::SetTileText(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    QVGeometry* element = FindElement(ioContext, inMessage.GetArgument<QVID>(1), inMessage.GetArgument<QVEnum>(2));
    if (!element)
        return;
    QVMaterialMenu& material = MenuMaterial(*element);
    material.SetFont(inMessage.GetArgument<QVEnum>(3));
    material.SetText(inMessage.GetArgument<QVWString>(4));
}

void QVRenderMessageHandlers::SetMenuDocument(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    QVGeometry* element = FindElement(ioContext, inMessage.GetArgument<QVID>(1), inMessage.GetArgument<QVEnum>(2));
    if (!element)
        return;
    // The document's tree, or null to take it away; any other object is no document.
    QVRefObject* object = inMessage.GetArgument<QVRefObject*>(3);
    QVObject* node = dynamic_cast<QVObject*>(object);
    QVMaterialMenu& material = MenuMaterial(*element);
    material.SetDocument(node ? node->AsDocumentNode() : nullptr);
    material.SetDocumentOffset(inMessage.GetArgument<QVVector>(4));
}

void QVRenderMessageHandlers::GenerateTexture(QVRenderContext& ioContext, const QVMessage& inMessage)
{
    // The render scripts' "GenerateTexture" with the name alone; content without it does nothing.
    if (QVScript* script = ioContext.GetScript())
        script->GetGlobals().CallMemberFunction("GenerateTexture", inMessage.GetArgument<QVString>(0));
}
