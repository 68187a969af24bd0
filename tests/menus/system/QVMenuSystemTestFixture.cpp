/*
 * Feeds queued raw input to a real menu system and reads back what its Lua menus recorded.
 * MouseTo, Button and Key only store what should happen; nothing reaches the input object or a
 * menu until the next Frame. The Lua side and the C++ side share the global table Events, which
 * Record appends to and TakeEvents empties. DefineMenu has to run before Open with the same name,
 * because Open looks the class up as a Lua global.
 */
#include "QVMenuSystemTestFixture.h"

#include "platform/window/QVOSWindowMessages.h"
#include "shell/QVSystem_Windows.h"

#include <luabind/luabind.hpp>

void QVMenuSystemTest::SetUp()
{
    QVTileTest::SetUp();
    QVWindowProc(nullptr, QV_WM_ACTIVATE, QV_WA_ACTIVE, 0);
    luabind::globals(mScript.GetState())["TestInput"] = &mInput;
    // An action without an entry in Bindings reads as 0. GetAction with a second argument records
    // a reset and returns 0 instead of reading the input. Each MOVE_GAMEPAD axis is one
    // direction's press minus its opposite: right 1 and left 0 give x = 1.
    Run("Events = {} function Record(text) Events[#Events + 1] = text end "
        "Bindings = {MENU_ACTIVATE = QVInput.MOUSE_BUTTON_L, MENU_ACTIVATE_CONTROLLER = QVInput.KEY_ENTER, "
        "  MENU_CONTEXT = QVInput.MOUSE_BUTTON_R, CANCEL_MENU = QVInput.KEY_ESCAPE, MENU = QVInput.KEY_F1} "
        "QVControl = {ControllerTapRepeatSpeedMin = 1.0} QVControl.__index = QVControl "
        "function QVControl:New() return setmetatable({}, QVControl) end "
        "function QVControl:GetAction(name, a, b) "
        "  if a ~= nil then Record('Reset:' .. name) return 0 end "
        "  local code = Bindings[name] return code and TestInput:GetPress(code) or 0 end "
        "function QVControl:GetSpecialAction(name) return self:GetAction(name) end "
        "function QVControl:GetCompoundAction(name, seconds) "
        "  if name == 'MOVE_GAMEPAD' then return QVVector("
        "    TestInput:GetPress(QVInput.GAMEPAD_JOYSTICK_1_RIGHT) - TestInput:GetPress(QVInput.GAMEPAD_JOYSTICK_1_LEFT), "
        "    TestInput:GetPress(QVInput.GAMEPAD_JOYSTICK_1_UP) - TestInput:GetPress(QVInput.GAMEPAD_JOYSTICK_1_DOWN), 0) end "
        "  return QVVector(0, TestInput:GetPress(QVInput.MOUSE_WHEEL_DELTA), 0) end "
        // A menu class: events recorded with the target's name.
        "function MenuClass(fields) local c = MakeClass(fields) "
        "  function c:InputEvent(name, target, pos) "
        "    Record(name .. ':' .. (target and target.Name or '-')) end "
        "  function c:OnClose() Record('Close:' .. tostring(self.Name)) end "
        "  c.OnOffClick = function(self) Record('OffClick:' .. tostring(self.Name)) end "
        "  c.ClassName = c.ClassName or c.Name return c end");
    mMenuHost.mpInput = &mInput;
    mMenus = new QVMenuSystem(mHost, mMenuHost, mScript.GetGlobals());
    mMenus->SetScene(&mScene);
}

void QVMenuSystemTest::TearDown()
{
    mMenus = nullptr;
    QVWindowProc(nullptr, QV_WM_ACTIVATE, QV_WA_INACTIVE, 0);
}

void QVMenuSystemTest::DefineMenu(const char* inName, const char* inFields)
{
    // The fields follow a comma, so DefineMenu("Tip", "IsClosable = true") runs Tip =
    // MenuClass({Name = 'Tip', IsClosable = true}). Empty fields also work, since Lua accepts a
    // trailing comma.
    Run((std::string(inName) + " = MenuClass({Name = '" + inName + "', " + inFields + "})").c_str());
}

QVTile* QVMenuSystemTest::Open(const char* inClassName)
{
    return mMenus->OpenMenu(Global(inClassName), QVScriptVar());
}

QVTile* QVMenuSystemTest::AddTile(QVTile& ioParent, const char* inFields)
{
    // The counter gives each tile's class its own global, so a later call does not replace an
    // earlier class.
    const std::string name = "TestTile" + std::to_string(++mClassCount);
    Run((name + " = MakeClass({" + inFields + "})").c_str());
    const QVScriptVar classTable = Global(name.c_str());
    const QVSmartReference<QVTile> tile(new QVTile());
    ioParent.AddSubtile(*tile);
    tile->Init(classTable, QVScriptVar(), mMenus->GetTiles(), nullptr);
    tile->Setup(classTable);
    // Updating the parent places the new tile, so a test can aim MouseTo at it straight away.
    ioParent.Update();
    return tile.Get();
}

void QVMenuSystemTest::Frame(float inSeconds)
{
    mInput.BeginFrame();
    for (const QVOSRawInput& record : mPending)
    {
        if (record.type == QVOSRawInputType::QV_RAW_MOUSE)
            QVReadRawMouse(record, mInput);
        else
            QVReadRawKeyboard(record, mInput);
    }
    // Without this the same press would be delivered again in the next frame.
    mPending.clear();
    // The pump gives a position only when the cursor moved.
    if (mMouseMoved)
    {
        const QVVector resolution = mHost.GetViewResolution();
        // Pixels become fractions of the view: at 1280 x 720, (320, 180) gives (0.25, 0.25).
        mInput.SetMousePosition(QVVector(mMouse.x / resolution.x, mMouse.y / resolution.y, 0.0f));
        mMouseMoved = false;
    }
    mInput.Update();
    mMenus->HandleCancel();
    mMenus->Update(inSeconds);
}

void QVMenuSystemTest::MouseTo(const QVVector& inPixel)
{
    mMouse = inPixel;
    mMouseMoved = true;
}

void QVMenuSystemTest::Button(bool inLeft, bool inDown)
{
    QVOSRawInput record;
    record.type = QVOSRawInputType::QV_RAW_MOUSE;
    record.mouseFlags = QV_MOUSE_MOVE_RELATIVE;
    if (inLeft)
        record.buttonFlags = inDown ? QV_RI_MOUSE_LEFT_BUTTON_DOWN : QV_RI_MOUSE_LEFT_BUTTON_UP;
    else
        record.buttonFlags = inDown ? QV_RI_MOUSE_RIGHT_BUTTON_DOWN : QV_RI_MOUSE_RIGHT_BUTTON_UP;
    mPending.push_back(record);
}

void QVMenuSystemTest::Key(uint32_t inVirtualKey, bool inDown)
{
    QVOSRawInput record;
    record.type = QVOSRawInputType::QV_RAW_KEYBOARD;
    record.virtualKey = static_cast<uint16_t>(inVirtualKey);
    record.keyFlags = inDown ? QV_RI_KEY_MAKE : QV_RI_KEY_BREAK;
    mPending.push_back(record);
}

std::vector<std::string> QVMenuSystemTest::TakeEvents()
{
    std::vector<std::string> events;
    const QVScriptVar recorded = Global("Events");
    // Lua lists start at 1, and the first entry that is not a string ends the reading.
    for (int32_t i = 1; recorded.GetTableValue(i).IsString(); ++i)
        events.push_back(recorded.GetTableValue(i).AsString("").GetStd());
    // Record looks Events up by name on each call, so later events land in the new table.
    Run("Events = {}");
    return events;
}
