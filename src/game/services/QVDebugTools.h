#pragma once

#include "debugui/QVDebugFrameTimesWindow.h"
#include "debugui/QVDebugInfoWindow.h"
#include "debugui/QVImguiIntegration.h"
#include "game/services/QVDebugToolsInterface.h"
#include "game/services/QVEditorInterface.h"
#include "game/services/QVUnavailableNote.h"

#include <memory>

class QVContentManager;
class QVDebugPlatform;
class QVGameplayContext;

// The debug interface of the game: the interface bound to the game window and the render
// context (QVImguiIntegration), and the two debug windows ("Debug Frame Times", "Debug Info")
// drawn over the contexts' debug-information tables while the gameplay context's debug
// information is on. While the interface wants the keyboard or the mouse, the game's input does
// not get them. The in-game editor comes from the factory installed at start (the editor's
// library sits above the game); without one, opening it logs "Editor is not available yet".
// Main thread.
class QVDebugTools : public QVDebugToolsInterface
{
public:
    // On the game window and the engine's clock; the editor edits the content manager's records.
    explicit QVDebugTools(QVContentManager& ioContent);
    // On the given platform (tests).
    QVDebugTools(QVContentManager& ioContent, std::unique_ptr<QVDebugPlatform> inPlatform);
    ~QVDebugTools() override;

    // Binds the interface; the font atlas goes to the render context of the thread's context
    // block. The window handle is the game window's (the platform already knows it).
    void Init(void* inWindow) override;
    void Shutdown() override;
    void NewFrame() override;
    void UpdateEditor(QVGameplayContext& ioContext) override;
    void SendDrawData() override;
    int HandleWindowMessage(void* inWindow, uint32_t inMessage, uint64_t inFirst, int64_t inSecond) override;
    void DrawWindows(QVGameplayContext& ioContext) override;
    void SetEditorOpen(bool inOpen) override;
    bool IsEditorOpen() const override;

    // The maker of the editor (main thread, before games are made; null: no editor).
    static void SetEditorFactory(QVEditorInterface::Factory inFactory);
    // The editor, made on first use; null without a factory.
    QVEditorInterface* GetEditor();

    QVImguiIntegration& GetIntegration() { return mIntegration; }
    const QVDebugFrameTimesWindow& GetFrameTimesWindow() const { return mFrameTimes; }
    // Frames in which the debug windows were drawn.
    int32_t GetWindowFrames() const { return mWindowFrames; }

    // What the windows would show of the gameplay context this frame.
    static QVFrameTimesInput GatherFrameTimes(QVGameplayContext& ioContext, float inDisplayWidth);
    static QVDebugInfoInput GatherDebugInfo(QVGameplayContext& ioContext);
    // The "Inspect Player" and "Inspect <console entity>" buttons of "Debug Info": each adds its
    // entity to the editor's inspector windows (none without an editor).
    void AddInspectButtons(QVGameplayContext& ioContext, QVDebugInfoInput& ioInput);

private:
    QVContentManager& mrContent;
    std::unique_ptr<QVDebugPlatform> mpPlatform;
    QVImguiIntegration mIntegration;
    QVDebugFrameTimesWindow mFrameTimes;
    QVDebugInfoWindow mDebugInfo;
    std::unique_ptr<QVEditorInterface> mpEditor;
    QVUnavailableNote mEditorNote{"Editor"};
    int32_t mWindowFrames = 0;
};
