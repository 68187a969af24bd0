#pragma once

#include "game/console/QVConsoleLine.h"
#include "game/services/QVConsoleInterface.h"
#include "runtime/containers/QVVectorT.h"

#include <array>

class QVInput;

// One frame of the console's input: the console key's tap, the left mouse tap that selects an
// entity, the mouse position and the editing keys.
struct QVConsoleInput
{
    bool mToggle = false;
    bool mSelect = false;
    QVVector mMousePosition;
    QVConsoleKeys mKeys;
};

// The one-line Lua prompt of the gameplay context and the key bindings. The console opens with
// the key the scripts bind to the action "CONSOLE" (default KEY_TILDE) while the gameplay option
// "ConsoleEnabled" is true, pauses the game while it is open, edits its line, recalls earlier
// commands, runs a line in the gameplay Lua state on Enter and selects the entity under the
// mouse pointer. It sends its five lines (the line with its caret, three earlier commands, the
// selected entity) to the render context whenever they change. Gameplay (main) thread.
//
// A line runs only while "ConsoleEnabled" is true at that moment: a console that a script
// opened with the option off edits, but Enter is refused with a report, since the console runs
// whatever is typed with the game's full script rights.
class QVConsole : public QVConsoleInterface
{
public:
    static constexpr int32_t QV_LINE_COUNT = 5;
    using Lines = std::array<QVString, QV_LINE_COUNT>;

    // The scripts' "QVSetDefaultKeyBindings", then "QVSetProfileKeyBindings" (either skipped when
    // missing).
    void ApplyKeyBindings(QVGameplayContext& ioContext) override;
    // The frame's input from the game's input object (none without a game), then UpdateWith.
    void Update(QVGameplayContext& ioContext) override;
    QVID GetSelectedEntityID() const override { return mSelection; }

    // One frame of the console with the given input and the context's real frame time.
    void UpdateWith(QVGameplayContext& ioContext, const QVConsoleInput& inInput);
    // The frame's console input read from the input object (the clipboard only on a paste).
    static QVConsoleInput ReadInput(QVGameplayContext& ioContext, QVInput& ioInput);
    // "QVActionBindings"."KeyboardMouseControlMap"."CONSOLE" as an integer; KEY_TILDE without.
    static int32_t GetConsoleKey(const QVGameplayContext& inContext);

    const QVConsoleLine& GetLine() const { return mLine; }
    // The lines sent last.
    const Lines& GetLines() const { return mLines; }

private:
    void Select(QVGameplayContext& ioContext, const QVVector& inMousePosition);
    void RunCommand(QVGameplayContext& ioContext, const QVString& inCommand);
    void BuildLines(QVGameplayContext& ioContext);

    QVConsoleLine mLine;
    QVID mSelection = QVID::None();
    // The caret's blink clock: real seconds while the console is open.
    double mBlinkClock = 0.0;
    Lines mLines;
};
