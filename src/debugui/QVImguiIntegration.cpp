/*
 * Runs an ImGui context for the engine. Window messages are written into ImGui's input state as
 * they arrive, NewFrame adds display size, time, modifier keys and cursor and opens a frame, and
 * SendDrawData closes it and posts a copy to the render context. Until Init succeeds there is no
 * context, and messages, frames and queries have no effect. ImGui works on one global current
 * context, so the entry points select this object's context before touching it and leave it
 * selected.
 */
#include "debugui/QVImguiIntegration.h"

#include "debugui/QVDebugPlatform.h"
#include "platform/window/QVOSWindowMessages.h"
#include "render/context/QVRenderMessages.h"
#include "render/debuginterface/QVImguiDrawData.h"
#include "render/debuginterface/QVImguiFontData.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/context/QVContext.h"
#include "runtime/context/QVMessage.h"

#include <imgui.h>

#include <cstring>
#include <string>

// Only the size is checked here; the order of the fields has to be kept the same in both types as
// well.
static_assert(sizeof(ImDrawVert) == sizeof(QVImguiVertex), "the interface's vertices are copied as they are");
static_assert(sizeof(ImDrawIdx) == 2, "the renderer draws 16-bit indices");

namespace
{
// The platform whose clipboard the library context of the current call uses.
const char* GetClipboard(void* inUserData)
{
    // Static, because ImGui reads the returned pointer after this function has ended. The next
    // call overwrites the text.
    static std::string sText;
    if (!static_cast<QVDebugPlatform*>(inUserData)->GetClipboardText(sText))
        sText.clear();
    return sText.c_str();
}

void SetClipboard(void* inUserData, const char* inText)
{
    static_cast<QVDebugPlatform*>(inUserData)->SetClipboardText(inText);
}

bool AnyButtonDown(const ImGuiIO& inIO)
{
    for (bool down : inIO.MouseDown)
        if (down)
            return true;
    return false;
}

// +1 for a positive wheel delta, -1 for a negative one; a delta of 0 is no movement.
float WheelStep(uint64_t inFirst)
{
    // The delta is the signed upper half of the low 32 bits: 0xFF880000 gives 0xFF88, which is
    // -120 and so one step back. Without the signed cast it would read as 65416, a step forward.
    // The size is dropped, so a delta of 240 is also one step.
    const int16_t delta = static_cast<int16_t>((inFirst >> 16) & 0xFFFF);
    return delta > 0 ? 1.0f : (delta < 0 ? -1.0f : 0.0f);
}

// Copies the whole frame, since ImGui reuses its own buffers for the next one while the render
// thread may still be reading this one.
QVSmartReference<QVImguiDrawData> CopyDrawData(const ImDrawData& inSource)
{
    QVSmartReference<QVImguiDrawData> copy(new QVImguiDrawData());
    copy->mValid = inSource.Valid;
    copy->mTotalVertexCount = inSource.TotalVtxCount;
    copy->mTotalIndexCount = inSource.TotalIdxCount;
    // A negative count would turn into a huge size in the cast, so it becomes 0.
    copy->mLists.resize(static_cast<size_t>(inSource.CmdListsCount > 0 ? inSource.CmdListsCount : 0));
    for (int i = 0; i < inSource.CmdListsCount; ++i)
    {
        const ImDrawList& source = *inSource.CmdLists[i];
        QVImguiDrawList& list = copy->mLists[static_cast<size_t>(i)];
        list.mVertices.resize(static_cast<size_t>(source.VtxBuffer.Size));
        // An empty buffer may have a null data pointer, which memcpy must not be given.
        if (source.VtxBuffer.Size > 0)
            std::memcpy(list.mVertices.data(), source.VtxBuffer.Data, list.mVertices.size() * sizeof(QVImguiVertex));
        list.mIndices.assign(source.IdxBuffer.Data, source.IdxBuffer.Data + source.IdxBuffer.Size);
        list.mCommands.reserve(static_cast<size_t>(source.CmdBuffer.Size));
        for (const ImDrawCmd& command : source.CmdBuffer)
        {
            // A callback is main-thread code: it never runs on the render thread, and a
            // command that has one draws nothing of its own.
            if (command.UserCallback || command.ElemCount == 0)
                continue;
            QVImguiCommand copied;
            // ImGui gives the rectangle as left, top, right and bottom, not as a position and a
            // size.
            copied.mClipRect[0] = command.ClipRect.x;
            copied.mClipRect[1] = command.ClipRect.y;
            copied.mClipRect[2] = command.ClipRect.z;
            copied.mClipRect[3] = command.ClipRect.w;
            // Undoes the cast made in SendFontData, where the 32-bit identifier was stored as
            // ImGui's texture handle.
            copied.mTextureID = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(command.TextureId));
            copied.mVertexOffset = command.VtxOffset;
            copied.mIndexOffset = command.IdxOffset;
            copied.mElementCount = command.ElemCount;
            list.mCommands.push_back(copied);
        }
    }
    return copy;
}
} // namespace

// The platform is held by reference and still used by the destructor through Shutdown, so it must
// outlive this object.
QVImguiIntegration::QVImguiIntegration(QVDebugPlatform& ioPlatform) : mrPlatform(ioPlatform) {}

QVImguiIntegration::~QVImguiIntegration()
{
    Shutdown();
}

bool QVImguiIntegration::Init(QVContext* inRenderContext)
{
    // A repeated Init starts afresh: the earlier context is destroyed first.
    Shutdown();
    mFrequency = mrPlatform.GetTickFrequency();
    // NewFrame divides by the frequency, so without a counter no context is made at all.
    if (mFrequency <= 0)
        return false;
    mLastTicks = mrPlatform.GetTicks();
    // May be null: the interface then still runs its frames, but neither font nor draw data is
    // posted.
    mpRender = inRenderContext;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    mpContext = ImGui::CreateContext();
    ImGui::SetCurrentContext(mpContext);
    ImGuiIO& io = ImGui::GetIO();
    // These flags promise ImGui that cursor shapes and cursor moves are carried out, which
    // NewFrame does.
    io.BackendFlags |= ImGuiBackendFlags_HasMouseCursors | ImGuiBackendFlags_HasSetMousePos;
    io.BackendPlatformName = "tolvar_window";
    io.BackendRendererName = "tolvar_gpu";
    // HandleWindowMessage files keys under their virtual key codes, so the map has to give those
    // codes. For letters the code is the capital letter's character.
    io.KeyMap[ImGuiKey_Tab] = QV_VK_TAB;
    io.KeyMap[ImGuiKey_LeftArrow] = QV_VK_LEFT;
    io.KeyMap[ImGuiKey_RightArrow] = QV_VK_RIGHT;
    io.KeyMap[ImGuiKey_UpArrow] = QV_VK_UP;
    io.KeyMap[ImGuiKey_DownArrow] = QV_VK_DOWN;
    io.KeyMap[ImGuiKey_PageUp] = QV_VK_PRIOR;
    io.KeyMap[ImGuiKey_PageDown] = QV_VK_NEXT;
    io.KeyMap[ImGuiKey_Home] = QV_VK_HOME;
    io.KeyMap[ImGuiKey_End] = QV_VK_END;
    io.KeyMap[ImGuiKey_Insert] = QV_VK_INSERT;
    io.KeyMap[ImGuiKey_Delete] = QV_VK_DELETE;
    io.KeyMap[ImGuiKey_Backspace] = QV_VK_BACK;
    io.KeyMap[ImGuiKey_Space] = QV_VK_SPACE;
    io.KeyMap[ImGuiKey_Enter] = QV_VK_RETURN;
    io.KeyMap[ImGuiKey_Escape] = QV_VK_ESCAPE;
    io.KeyMap[ImGuiKey_A] = 'A';
    io.KeyMap[ImGuiKey_C] = 'C';
    io.KeyMap[ImGuiKey_V] = 'V';
    io.KeyMap[ImGuiKey_X] = 'X';
    io.KeyMap[ImGuiKey_Y] = 'Y';
    io.KeyMap[ImGuiKey_Z] = 'Z';
    io.GetClipboardTextFn = &GetClipboard;
    io.SetClipboardTextFn = &SetClipboard;
    // ImGui hands this pointer back to the two clipboard functions, which cast it to
    // QVDebugPlatform.
    io.ClipboardUserData = &mrPlatform;
    // Works on the current context, so it has to come after the switch above. It also builds the
    // font atlas, which ImGui needs before its first frame.
    SendFontData();
    ImGui::StyleColorsDark();
    // Gives the selection back to a context that was current before; if there was none, the new
    // one stays current.
    ImGui::SetCurrentContext(previous == nullptr ? mpContext : previous);
    return true;
}

void QVImguiIntegration::Shutdown()
{
    if (!mpContext)
        return;
    // Capture is given back while the context still exists, so the window does not go on holding
    // the mouse for a destroyed interface.
    if (mrPlatform.HasMouseCapture())
        mrPlatform.SetMouseCapture(false);
    if (ImGui::GetCurrentContext() == mpContext)
        ImGui::SetCurrentContext(nullptr);
    ImGui::DestroyContext(mpContext);
    mpContext = nullptr;
    mpRender = nullptr;
    mFrameOpen = false;
    mLastCursor = 8;
}

void QVImguiIntegration::SendFontData()
{
    ImGuiIO& io = ImGui::GetIO();
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    // Builds the atlas if that has not happened yet. The pixels stay ImGui's property, so they are
    // copied below for the render thread.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    QVSmartReference<QVImguiFontData> font(new QVImguiFontData());
    // A new identifier: the draw commands name the atlas by it.
    font->mTextureID = QVID();
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(font->mTextureID.GetValue())));
    font->mWidth = width;
    font->mHeight = height;
    // Four bytes per pixel: an atlas of 512 by 64 takes 131072 bytes. The factors are widened
    // first so that the product is not computed as an int.
    if (pixels && width > 0 && height > 0)
        font->mPixels.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    if (!mpRender)
        return;
    QVMessage* message = QVMessage::Acquire(QV_MSG_IMGUI_FONT_TEXTURE_DATA);
    message->AddArgument(font);
    mpRender->PostMessage(message);
}

// Clears buttons and keys together with the capture, because the next button press takes the
// capture only if no button counts as down. Expects this object's context to be current.
void QVImguiIntegration::ReleaseButtons()
{
    ImGuiIO& io = ImGui::GetIO();
    for (bool& down : io.MouseDown)
        down = false;
    for (bool& down : io.KeysDown)
        down = false;
    if (mrPlatform.HasMouseCapture())
        mrPlatform.SetMouseCapture(false);
}

// The answer is 0 on every path, so it does not tell whether the interface used the message;
// WantsMouse and WantsKeyboard tell whether it wants the input.
int32_t QVImguiIntegration::HandleWindowMessage(uint32_t inMessage, uint64_t inFirst, int64_t inSecond)
{
    if (!mpContext)
        return 0;
    ImGui::SetCurrentContext(mpContext);
    ImGuiIO& io = ImGui::GetIO();
    int button = -1;
    bool down = false;
    switch (inMessage)
    {
    case QV_WM_KEYDOWN:
    case QV_WM_SYSKEYDOWN:
        // The code is used as an array index, so anything from 256 up is ignored.
        if (inFirst < 256)
            io.KeysDown[inFirst] = true;
        return 0;
    case QV_WM_KEYUP:
    case QV_WM_SYSKEYUP:
        if (inFirst < 256)
            io.KeysDown[inFirst] = false;
        return 0;
    case QV_WM_CHAR:
        // Each message carries one UTF-16 unit. A character beyond 0xFFFF comes as two, such as
        // 0xD83D and 0xDE00, which ImGui joins.
        if (inFirst > 0 && inFirst <= 0xFFFF)
            io.AddInputCharacterUTF16(static_cast<ImWchar16>(inFirst));
        return 0;
    case QV_WM_MOUSEMOVE:
        io.MousePos = ImVec2(static_cast<float>(QVOSLowWord(inSecond)), static_cast<float>(QVOSHighWord(inSecond)));
        return 0;
    case QV_WM_MOUSEWHEEL:
        // Added up rather than set, so that several wheel messages between two frames all count.
        io.MouseWheel += WheelStep(inFirst);
        return 0;
    case QV_WM_MOUSEHWHEEL:
        io.MouseWheelH += WheelStep(inFirst);
        return 0;
    case QV_WM_ACTIVATE:
        // Focus lost with a button or key held: its release goes to another window, so it is
        // released here; otherwise the interface would go on dragging or repeating.
        if ((inFirst & 0xFFFF) == QV_WA_INACTIVE)
        {
            ReleaseButtons();
            io.AddFocusEvent(false);
        }
        else
        {
            io.AddFocusEvent(true);
        }
        return 0;
    // The numbers are ImGui's button indices: 0 left, 1 right, 2 middle. Only the button cases
    // break out to the shared capture handling below.
    case QV_WM_LBUTTONDOWN: button = 0; down = true; break;
    case QV_WM_RBUTTONDOWN: button = 1; down = true; break;
    case QV_WM_MBUTTONDOWN: button = 2; down = true; break;
    case QV_WM_LBUTTONUP: button = 0; break;
    case QV_WM_RBUTTONUP: button = 1; break;
    case QV_WM_MBUTTONUP: button = 2; break;
    default:
        return 0;
    }
    if (down)
    {
        // Tested before the button is marked, otherwise this very press would count as one already
        // held. Capture brings in the release even when the cursor has left the window.
        if (!AnyButtonDown(io) && !mrPlatform.HasMouseCapture())
            mrPlatform.SetMouseCapture(true);
        io.MouseDown[button] = true;
    }
    else
    {
        io.MouseDown[button] = false;
        // Tested after the button is cleared, so only the last release ends the capture: with left
        // and right held, letting go of left keeps it.
        if (!AnyButtonDown(io) && mrPlatform.HasMouseCapture())
            mrPlatform.SetMouseCapture(false);
    }
    return 0;
}

void QVImguiIntegration::ApplyCursor(int32_t inShape)
{
    if (inShape == ImGuiMouseCursor_None)
        mrPlatform.SetCursorShape(QVDebugPlatform::kHidden);
    else if (inShape >= ImGuiMouseCursor_Arrow && inShape <= ImGuiMouseCursor_ResizeNWSE)
        mrPlatform.SetCursorShape(inShape);
    else
        mrPlatform.SetCursorShape(ImGuiMouseCursor_Arrow);
}

void QVImguiIntegration::NewFrame()
{
    if (!mpContext)
        return;
    ImGui::SetCurrentContext(mpContext);
    // A frame begun and never ended (a gameplay frame that stopped early) is ended unseen.
    if (mFrameOpen)
        ImGui::EndFrame();
    ImGuiIO& io = ImGui::GetIO();
    int32_t width = 0;
    int32_t height = 0;
    mrPlatform.GetClientSize(width, height);
    io.DisplaySize = ImVec2(static_cast<float>(width > 0 ? width : 0), static_cast<float>(height > 0 ? height : 0));
    const int64_t now = mrPlatform.GetTicks();
    // The library needs a step above zero: a clock that stood still (or went back) gives one
    // microsecond.
    const double step = static_cast<double>(now - mLastTicks) / static_cast<double>(mFrequency);
    // With 10000000 ticks per second, 160000 ticks since the last frame give 0.016 seconds.
    io.DeltaTime = step > 0.0 ? static_cast<float>(step) : 1.0e-6f;
    // A tiny positive double can still become 0 as a float, so the result is tested again.
    if (io.DeltaTime <= 0.0f)
        io.DeltaTime = 1.0e-6f;
    mLastTicks = now;
    mrPlatform.GetModifierKeys(io.KeyCtrl, io.KeyShift, io.KeyAlt);
    io.KeySuper = false;
    // ImGui sets this when it wants the system cursor moved to its own mouse position.
    if (io.WantSetMousePos)
        mrPlatform.SetCursorPosition(static_cast<int32_t>(io.MousePos.x), static_cast<int32_t>(io.MousePos.y));
    // Read before ImGui::NewFrame, which resets the shape the last frame's widgets asked for. When
    // ImGui draws a cursor itself, the system one is hidden so that there are not two.
    const int32_t cursor = io.MouseDrawCursor ? ImGuiMouseCursor_None : ImGui::GetMouseCursor();
    if (cursor != mLastCursor)
    {
        mLastCursor = cursor;
        ApplyCursor(cursor);
    }
    ImGui::NewFrame();
    mFrameOpen = true;
}

void QVImguiIntegration::SendDrawData()
{
    // Without an open frame nothing is posted, so a second call in the same frame has no effect.
    if (!mpContext || !mFrameOpen)
        return;
    ImGui::SetCurrentContext(mpContext);
    // Render also ends the frame. The flag is cleared before the early return below, so that the
    // next NewFrame does not end it again.
    ImGui::Render();
    mFrameOpen = false;
    const ImDrawData* drawData = ImGui::GetDrawData();
    if (!drawData || !drawData->Valid || !mpRender)
        return;
    QVMessage* message = QVMessage::Acquire(QV_MSG_IMGUI_DRAW_DATA);
    message->AddArgument(CopyDrawData(*drawData));
    mpRender->PostMessage(message);
}

bool QVImguiIntegration::WantsMouse() const
{
    if (!mpContext)
        return false;
    ImGui::SetCurrentContext(mpContext);
    // ImGui works this out when a frame begins, so the answer does not yet reflect messages that
    // came in since.
    return ImGui::GetIO().WantCaptureMouse;
}

bool QVImguiIntegration::WantsKeyboard() const
{
    if (!mpContext)
        return false;
    ImGui::SetCurrentContext(mpContext);
    return ImGui::GetIO().WantCaptureKeyboard;
}

float QVImguiIntegration::GetDisplayWidth() const
{
    if (!mpContext)
        return 0.0f;
    ImGui::SetCurrentContext(mpContext);
    // The client width as the last NewFrame stored it, so a resize shows from the next frame on.
    return ImGui::GetIO().DisplaySize.x;
}
