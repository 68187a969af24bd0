#pragma once

#include <cstdint>

class QVContext;
class QVDebugPlatform;
struct ImGuiContext;

// The debug interface (Dear ImGui) bound to the game: the window's messages fed to it (keys,
// typed characters, mouse with capture, wheels), its frame begun with the client size, the time
// step of the platform's clock, the modifier keys, the cursor it asks for, and ended with a deep
// copy of its drawing posted to the render context (QV_MSG_IMGUI_DRAW_DATA); its font atlas goes
// there once at Init (QV_MSG_IMGUI_FONT_TEXTURE_DATA). One library context per object, made
// current by every call. Main thread only.
class QVImguiIntegration
{
public:
    explicit QVImguiIntegration(QVDebugPlatform& ioPlatform);
    ~QVImguiIntegration();
    QVImguiIntegration(const QVImguiIntegration&) = delete;
    QVImguiIntegration& operator=(const QVImguiIntegration&) = delete;

    // Makes the library context; false without a clock (no frequency): then nothing else is set
    // up and the interface stays without a context. Sends the font atlas to the render context
    // (null: nothing is sent) and picks the dark style.
    bool Init(QVContext* inRenderContext);
    // Destroys the library context (the capture let go).
    void Shutdown();
    bool IsInitialised() const { return mpContext != nullptr; }

    // One window message (QV_WM_*): 0, or 1 when the message was a cursor request it answered.
    // Nothing happens before Init.
    int32_t HandleWindowMessage(uint32_t inMessage, uint64_t inFirst, int64_t inSecond);
    // Begins the library's frame; nothing before Init.
    void NewFrame();
    // Ends the frame and posts its drawing; a frame that was not begun sends nothing.
    void SendDrawData();
    bool IsFrameOpen() const { return mFrameOpen; }

    // The library's wishes of the last frame: while it wants the mouse or the keyboard, the
    // game's input does not get them.
    bool WantsMouse() const;
    bool WantsKeyboard() const;

    // The display width of the open frame (0 before Init).
    float GetDisplayWidth() const;
    // The library context, for the windows drawn in the frame and for tests.
    ImGuiContext* GetContext() const { return mpContext; }
    // The frames' time steps so far come from this clock value on (tests).
    int64_t GetLastTicks() const { return mLastTicks; }

private:
    void SendFontData();
    void ApplyCursor(int32_t inShape);
    void ReleaseButtons();

    QVDebugPlatform& mrPlatform;
    QVContext* mpRender = nullptr;
    ImGuiContext* mpContext = nullptr;
    int64_t mFrequency = 0;
    int64_t mLastTicks = 0;
    // The last cursor shape applied: a value no shape has, so the first frame applies one.
    int32_t mLastCursor = 8;
    bool mFrameOpen = false;
};
