#pragma once

#include "debugui/QVFakeDebugPlatform.h"
#include "game/QVGameplayTestSupport.h"

#include "content/manager/QVContentManager.h"
#include "debugui/QVImguiIntegration.h"
#include "editor/QVEditor.h"
#include "editor/QVEditorMenu.h"

#include <gtest/gtest.h>

#include <string>

// The editor in a headless gameplay context on the default scripts, with a content manager of
// its own that holds the default editor data, drawn into a debug interface whose window
// messages the test sends (1280 x 720). Frames run the way the game runs them: the interface's
// new frame, the editor, the draw data.
class QVEditorTestFixture
{
public:
    QVEditorTestFixture();
    ~QVEditorTestFixture();

    void Frame(int32_t inCount = 1);
    // A left click at the point of the window: move, press, release, a frame after each.
    void Click(float inX, float inY);
    // Typed characters, a frame after each.
    void Type(const std::string& inText);
    void Key(uint32_t inVirtualKey);
    // The centre of a row of a record menu's "Left Frame" (rows of one frame height each), as
    // the last frame laid it out.
    static bool FindFieldRow(const QVEditorMenu& inMenu, int32_t inRow, float& outX, float& outY);
    // The last opened menu.
    QVEditorMenu& LastMenu() const;
    // Opens the record inName of the kind inKind in its menu and draws two frames; the menu, as
    // the kind of menu the test expects (a failure names the record).
    template <typename Menu>
    Menu& OpenMenu(QVEnum inKind, const char* inName)
    {
        mEditor.SelectObjectType(inKind);
        mEditor.OpenObject(mGame.mGameplay, QVEnum(inName));
        Frame(2);
        Menu* menu = dynamic_cast<Menu*>(&LastMenu());
        EXPECT_NE(menu, nullptr) << inName;
        return *menu;
    }
    QVScriptVar StoredTable(int32_t inCategory, const char* inName) const;
    // Puts a key into the stored table: a table written back anew has lost it.
    void MarkStoredTable(int32_t inCategory, const char* inName);
    bool IsStoredTableMarked(int32_t inCategory, const char* inName) const;

    QVGameplayFixture mGame;
    QVFakeDebugPlatform mPlatform;
    QVImguiIntegration mIntegration{mPlatform};
    QVContentManager mContent;
    QVEditor mEditor{mContent};
};
