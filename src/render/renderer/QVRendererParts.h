#pragma once

#include "render/passes/QVPerFrameConstants.h"
#include "runtime/containers/QVRefObject.h"
#include "runtime/containers/QVSmartReference.h"

#include <cstdint>
#include <memory>

class QVDebugInterfaceRenderer;
class QVFontRegistry;
class QVRenderContext;
class QVRenderer;

// What a renderer is made with besides its context: the table its passes come from and the
// update of the per-frame constants that its target binding runs whenever the viewport changes.
struct QVRendererParts
{
    // A new pass of the index, given the renderer and created, or null. Without a table the
    // renderer's pass array stays empty.
    using PassFactory = QVSmartReference<QVRefObject> (*)(int32_t inIndex, QVRenderer& ioRenderer);
    // The update for the scene view being rendered, with the camera variant and the viewport
    // size (width, height, 0). Null runs nothing.
    using PerFrameConstantsUpdate = void (*)(QVRenderer& ioRenderer, bool inCameraVariant, const QVVector& inSize);

    PassFactory mPasses = nullptr;
    PerFrameConstantsUpdate mPerFrameConstantsUpdate = &QVUpdateScenePerFrameConstants;
    // The content manager's font registry: the render scripts declare fonts into it
    // (System.CreateFont) and the menu passes draw with them. Null: no fonts.
    QVFontRegistry* mpFonts = nullptr;
    // The debug interface's renderer of the render context, made on its thread once the device
    // exists. Null: the interface's font and frames are dropped.
    using DebugInterfaceRendererFactory = std::unique_ptr<QVDebugInterfaceRenderer> (*)(QVRenderContext& ioContext);
    DebugInterfaceRendererFactory mDebugInterfaceRenderer = nullptr;
};
