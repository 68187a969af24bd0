/*
 * Runs the in-game Lua prompt for one frame at a time. Update gathers the frame's taps and keys
 * into a QVConsoleInput and hands it to UpdateWith, which settles whether the console is open,
 * applies selection and editing, runs a finished command and then rebuilds the display lines. The
 * open and allowed flags live in the gameplay context, while the edited line, the selection and
 * the last built lines live in the console object. Building the lines comes last, so a command or
 * a click shows its effect in the same frame.
 */
#include "game/console/QVConsole.h"

#include "entities/entity/QVCameraEntity.h"
#include "entities/entity/QVWorldspaceEntity.h"
#include "game/QVGame.h"
#include "game/QVGameplayContext.h"
#include "game/QVGameplayMessages.h"
#include "game/scene/QVScene.h"
#include "entities/physics/world/QVPickResult.h"
#include "runtime/context/QVMessage.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/core/QVLog.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"
#include "shell/QVInput.h"
#include "shell/QVSystem_Windows.h"

#include <cmath>

namespace
{
constexpr float QV_PICK_LENGTH = 10000.0f;
// The caret blinks at sine(clock x 7): a little over once a second.
constexpr double QV_BLINK_RATE = 7.0;

// The gameplay option "ConsoleEnabled": true only for the boolean true.
bool IsConsoleEnabled(const QVGameplayContext& inContext)
{
    return inContext.GetOption("ConsoleEnabled").AsBool(false);
}
} // namespace

void QVConsole::ApplyKeyBindings(QVGameplayContext& ioContext)
{
    QVScript* script = ioContext.GetScript();
    if (!script)
        return;
    // A missing function is skipped; a failing one is reported by the script layer.
    const QVScriptVar globals = script->GetGlobals();
    globals.CallMemberFunction("QVSetDefaultKeyBindings");
    globals.CallMemberFunction("QVSetProfileKeyBindings");
}

// Looked up in the script tables on each call, so a rebinding takes effect at the next read. A
// value that is not a number falls back to KEY_TILDE.
int32_t QVConsole::GetConsoleKey(const QVGameplayContext& inContext)
{
    QVScript* script = inContext.GetScript();
    if (!script)
        return KEY_TILDE;
    const QVScriptVar key =
        script->GetGlobal("QVActionBindings").GetTableValue("KeyboardMouseControlMap").GetTableValue("CONSOLE");
    return key.IsNumber() ? key.AsInt(KEY_TILDE) : KEY_TILDE;
}

QVConsoleInput QVConsole::ReadInput(QVGameplayContext& ioContext, QVInput& ioInput)
{
    QVConsoleInput input;
    input.mToggle = ioInput.GetTap(GetConsoleKey(ioContext), "Console") > 0.0f;
    input.mSelect = ioInput.GetTap(MOUSE_BUTTON_L, "CONSOLE_SELECT") != 0.0f;
    input.mMousePosition = ioInput.GetMousePosition();
    QVConsoleKeys& keys = input.mKeys;
    keys.mLeft = ioInput.GetKeyboardCommand(KEY_LEFT);
    keys.mRight = ioInput.GetKeyboardCommand(KEY_RIGHT);
    keys.mUp = ioInput.GetKeyboardCommand(KEY_UP);
    keys.mDown = ioInput.GetKeyboardCommand(KEY_DOWN);
    keys.mHome = ioInput.GetKeyboardCommand(KEY_HOME);
    keys.mEnd = ioInput.GetKeyboardCommand(KEY_END);
    keys.mDelete = ioInput.GetKeyboardCommand(KEY_DELETE);
    keys.mBackspace = ioInput.GetKeyboardCommand(KEY_BACKSPACE);
    keys.mEnter = ioInput.GetKeyboardCommand(KEY_ENTER);
    keys.mPaste = ioInput.GetPasteRequest();
    keys.mTypedText = ioInput.GetText();
    if (keys.mPaste)
        keys.mClipboardText = QVGetClipboardText();
    return input;
}

void QVConsole::Update(QVGameplayContext& ioContext)
{
    QVGame* game = ioContext.GetGame();
    UpdateWith(ioContext, game ? ReadInput(ioContext, game->GetInput()) : QVConsoleInput());
}

void QVConsole::UpdateWith(QVGameplayContext& ioContext, const QVConsoleInput& inInput)
{
    // The key opens the console only while the option allows it, and always closes it.
    if (inInput.mToggle && (IsConsoleEnabled(ioContext) || ioContext.IsConsoleOpen()))
        ioContext.SetConsoleOpen(!ioContext.IsConsoleOpen());
    // A withheld permission closes an open console, and it stays closed until it is opened again.
    ioContext.SetConsoleOpen(ioContext.IsConsoleOpen() && ioContext.IsConsoleAllowed());

    // Keys reach the line only while the console is open, so text typed in a closed console is not
    // collected.
    if (ioContext.IsConsoleOpen())
    {
        if (inInput.mSelect)
            Select(ioContext, inInput.mMousePosition);
        const QVString command = mLine.Edit(inInput.mKeys);
        if (!command.IsEmpty())
            RunCommand(ioContext, command);
    }
    // The render side keeps the lines it was sent last: only a change is sent.
    const Lines sent = mLines;
    // Blanks the lines when the console is closed, so closing it counts as a change and sends five
    // empty lines that replace the old ones.
    BuildLines(ioContext);
    QVContext* render = ioContext.GetRenderContext();
    if (render && mLines != sent)
    {
        // The message carries QV_LINE_COUNT arguments in display order, empty lines included, so a
        // position identifies its line. The blinking caret alone causes a new message about twice
        // in 0.9 seconds.
        QVMessage* message = QVMessage::Acquire(MESSAGE_SET_CONSOLE_LINES);
        for (const QVString& line : mLines)
            message->AddArgument(line);
        render->PostMessage(message);
    }
    // The permission is restored after use: whoever forbids the console must do so again before
    // the next frame's update.
    ioContext.SetConsoleAllowed(true);
}

void QVConsole::RunCommand(QVGameplayContext& ioContext, const QVString& inCommand)
{
    // By now Edit has already filed the command in the history, so a refused line can still be
    // recalled with Up.
    if (!IsConsoleEnabled(ioContext))
    {
        QV_REPORT_ERROR("Console command refused, the option ConsoleEnabled is off: " + inCommand);
        return;
    }
    if (QVScript* script = ioContext.GetScript())
        script->RunString(inCommand.c_str());
    QVLog::Write("Console Command: ", inCommand);
}

void QVConsole::Select(QVGameplayContext& ioContext, const QVVector& inMousePosition)
{
    // Without a scene, a viewer camera or a planet around it, the click leaves the current
    // selection as it was.
    QVScene* scene = ioContext.GetCurrentScene();
    QVCameraEntity* camera = scene ? scene->GetViewerCamera() : nullptr;
    QVWorldspaceEntity* worldspace = camera ? camera->GetPlanet() : nullptr;
    if (!worldspace)
        return;
    const QVVector direction = camera->GetWorldDirForLocalVector(camera->GetLocalDirForScreenPos(inMousePosition));
    QVArray<QVPickResult> hits(4);
    worldspace->PickWorld(camera, camera->GetWorldspaceTransform().mTransform.mTranslation, direction,
                          QV_PICK_LENGTH, hits);
    QVID picked = QVID::None();
    // Only the first hit counts. If its entity can no longer be found, the tap is treated as a tap
    // on nothing.
    if (!hits.IsEmpty() && ioContext.FindEntity(hits[0].mEntityID))
        picked = hits[0].mEntityID;
    // A tap on the selected entity, or on nothing, clears the selection.
    mSelection = picked == mSelection ? QVID::None() : picked;
}

void QVConsole::BuildLines(QVGameplayContext& ioContext)
{
    mLines.fill(QVString());
    if (!ioContext.IsConsoleOpen())
        return;
    // Real frame time keeps the caret blinking while the game is paused.
    mBlinkClock += ioContext.GetRealFrameTime();
    // The sine is positive for half of each 0.9 second cycle, so the bar shows for about 0.45
    // seconds and a space stands in for as long, which keeps the text after the caret in the
    // string at the same index.
    mLines[0] = mLine.GetLineWithCaret(std::sin(mBlinkClock * QV_BLINK_RATE) > 0.0 ? "|" : " ");
    // History starts at 1 because entry 0 belongs to the line being edited. Missing entries come
    // back empty.
    for (int32_t i = 1; i <= 3; ++i)
        mLines[static_cast<size_t>(i)] = mLine.GetHistory(i);
    // The entity's identifier stands for it: unique for the run, unlike an address.
    if (const QVEntity* entity = mSelection.IsValid() ? ioContext.FindEntity(mSelection) : nullptr)
        mLines[4] = QVString(static_cast<int>(mSelection.GetValue()), true) + " : " + entity->GetName();
}
