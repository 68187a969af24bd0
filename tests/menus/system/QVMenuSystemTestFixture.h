#pragma once

// A scene's menu system on the tiles' test fixture (a Lua state with the gameplay classes and a
// recording tile host), fed through the real input object the way the window's pump feeds it
// (raw mouse and keyboard records, the client position of the cursor, the focus message). The
// Lua control object reads its actions from that input, and the menus' script classes record
// the input events they are sent.

#include "menus/tiles/QVTileTestFixture.h"

#include "menus/system/QVMenuSystem.h"
#include "menus/system/QVMenuSystemHost.h"
#include "platform/window/QVOSWindowMessages.h"
#include "shell/QVInput.h"

#include <string>
#include <vector>

// The window the menu system sees: the test's input, a 1280 x 720 client area with focus, and
// every cursor placement.
class QVRecordingMenuHost : public QVMenuSystemHost
{
public:
    QVInput* GetInput() const override { return mpInput; }
    QVVector GetClientSize() const override { return mClient; }
    bool IsForeground() const override { return mForeground; }
    void PlaceCursor(const QVVector& inFromTopLeft) override { mPlaced.push_back(inFromTopLeft); }

    QVInput* mpInput = nullptr;
    QVVector mClient{1280.0f, 720.0f, 0.0f};
    bool mForeground = true;
    std::vector<QVVector> mPlaced;
};

class QVMenuSystemTest : public QVTileTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A menu class of the fields (a Lua table constructor's); its instances record every input
    // event as "EVENT:target name", every "OnClose" as "Close:name" and every "OnOffClick" as
    // "OffClick:name" in Events.
    void DefineMenu(const char* inName, const char* inFields);
    // Opens the menu class (the one-argument Open); the menu tile.
    QVTile* Open(const char* inClassName);
    // A child tile of the fields under the parent, made as scripts make them.
    QVTile* AddTile(QVTile& ioParent, const char* inFields);

    // One frame: the input's frame begins, the pending records reach it, the menu system's
    // cancel step and frame run with the time.
    void Frame(float inSeconds = 1.0f / 60.0f);
    // The cursor at a view pixel (y up), as the next frame's mouse position.
    void MouseTo(const QVVector& inPixel);
    void MouseTo(const QVTile& inTile) { MouseTo(inTile.GetWorldCenter()); }
    // The left (or right) mouse button going down or up at the next frame.
    void Button(bool inLeft, bool inDown);
    // A key going down or up (its virtual key) at the next frame.
    void Key(uint32_t inVirtualKey, bool inDown);
    // The events recorded since the last call, in order (and forgotten).
    std::vector<std::string> TakeEvents();

    QVInput mInput;
    QVRecordingMenuHost mMenuHost;
    QVSmartReference<QVMenuSystem> mMenus;
    std::vector<QVOSRawInput> mPending;
    QVVector mMouse{0.0f, 0.0f, 0.0f};
    bool mMouseMoved = false;
};
