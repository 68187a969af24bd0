// The gameplay context's value and node classes seen from scripts: QVDate, QVInput with its
// constants, QVObject and QVTransform. Snippets run in a state with the gameplay interface.
#include "entities/QVObject.h"
#include "entities/entity/QVEntity.h"
#include "platform/window/QVOSWindowMessages.h"
#include "runtime/core/QVDate.h"
#include "runtime/math/QVTransform.h"
#include "scriptapi/core/QVScriptAPI.h"
#include "scriptapi/QVScriptAPITestState.h"
#include "shell/QVInput.h"
#include "shell/QVInputAction.h"
#include "shell/QVSystem_Windows.h"

#include <luabind/luabind.hpp>

#include <cmath>
#include <string>

namespace
{
class QVGameplayClassesTest : public QVScriptAPITestState
{
protected:
    void SetUp() override { OpenWith(&QVRegisterGameplayScriptAPI); }

    // The engine object as a global of the state, held by the engine (a plain pointer).
    template <typename T>
    void Publish(const char* inName, T* inObject)
    {
        luabind::globals(L())[inName] = inObject;
    }
};

// The classes of the gameplay state exist there and nowhere else: the render and generation
// states have the common interface only.
TEST_F(QVGameplayClassesTest, ClassesExistOnlyInTheGameplayState)
{
    const char* const names[] = {"QVDate", "QVInput", "QVObject", "QVTransform", "QVSystemScene"};
    QVScript render;
    QVScript generation;
    ASSERT_TRUE(render.Open());
    ASSERT_TRUE(generation.Open());
    QVRegisterRenderScriptAPI(render);
    QVRegisterGenerationScriptAPI(generation);
    for (const char* name : names)
    {
        SCOPED_TRACE(name);
        const std::string test = std::string("__present = ") + name + " ~= nil";
        EXPECT_TRUE(Eval((std::string(name) + " ~= nil").c_str()).AsBool(false));
        ASSERT_TRUE(render.RunString(test.c_str()));
        EXPECT_FALSE(render.GetGlobal("__present").AsBool(true));
        ASSERT_TRUE(generation.RunString(test.c_str()));
        EXPECT_FALSE(generation.GetGlobal("__present").AsBool(true));
    }
    EXPECT_FALSE(mReports.Contains("Registering the gameplay script interface failed"));
}

// Every action has its constant under the engine's name and value, 142 in all; the values the
// scripts rely on are checked against numbers written out here.
TEST_F(QVGameplayClassesTest, InputConstantsCarryTheActionNumbers)
{
    for (int32_t action = INPUT_NULL; action <= INPUT_COUNT; ++action)
    {
        const std::string name = QVGetInputActionName(action);
        EXPECT_EQ(Eval(("QVInput." + name).c_str()).AsInt(-1000), action) << name;
    }
    const struct
    {
        const char* name;
        int32_t value;
    } spots[] = {
        {"INPUT_NULL", -1},        {"MOUSE_BUTTON_L", 0},  {"MOUSE_LEFT", 9},     {"KEY_A", 10},
        {"KEY_S", 28},             {"KEY_0", 36},          {"KEY_ESCAPE", 46},    {"KEY_SPACE", 72},
        {"KEY_DIVIDE", 89},        {"KEY_NUMPAD0", 90},    {"KEY_F1", 100},       {"KEY_F15", 114},
        {"KEY_PAUSE", 115},        {"GAMEPAD_BUTTON_A", 116}, {"GAMEPAD_JOYSTICK_2_PRESS", 139},
        {"INPUT_COUNT", 140},
    };
    for (const auto& spot : spots)
        EXPECT_EQ(Eval((std::string("QVInput.") + spot.name).c_str()).AsInt(-1000), spot.value) << spot.name;
    // A misspelt name is an error, not a silent nil.
    EXPECT_NE(RunFailing("local action = QVInput.KEY_NONE").find("KEY_NONE"), std::string::npos);
}

// The game's input object reached as a plain pointer: presses, claims, taps, the current press
// and text all read the engine's state; a script-made input object is separate from it.
TEST_F(QVGameplayClassesTest, InputMembersReadTheEnginesInputObject)
{
    QVResetWindowFlags();
    QVWindowProc(nullptr, QV_WM_ACTIVATE, QV_WA_ACTIVE, 0);
    QVInput input;
    Publish("Game", &input);

    EXPECT_EQ(Eval("Game:GetCurrentPress()").AsInt(0), -1) << "nothing held";
    input.RegisterKeyboardMouseState(0x01, true); // left mouse button
    input.RegisterKeyboardMouseState('S', true);
    input.RegisterKeyboardMouseState(0xA2, true); // left control
    input.AddCharacter('h');
    input.AddCharacter('i');
    input.SetMousePosition(QVVector(0.75f, 0.25f, 0.0f));

    Run("Current = Game:GetCurrentPress()\n"
        "Press = Game:GetPress(QVInput.KEY_S)\n"
        "Control = Game:GetKeyboardPress(QVInput.KEY_CONTROL)\n"
        "Mouse = Game:GetMousePress(QVInput.MOUSE_BUTTON_L)\n"
        "Pad = Game:GetGamepadPress(QVInput.GAMEPAD_BUTTON_A)\n"
        "Text = Game:GetText()\n"
        "Position = Game:GetMousePosition()\n"
        "Pixel = Game:GetMousePixelPosition()\n"
        "FirstTap = Game:GetTap(QVInput.KEY_S, 'hud')\n"
        "SecondTap = Game:GetTap(QVInput.KEY_S, 'hud')\n"
        "OtherTap = Game:GetTap(QVInput.KEY_S, 'map')\n"
        "Game:ClaimPress(QVInput.KEY_S)\n"
        "Claimed = Game:GetPress(QVInput.KEY_S)\n"
        "Game:SetMouseModeCursor(false)\n"
        "Game:Update()");
    EXPECT_EQ(Eval("Current").AsInt(0), KEY_LCONTROL) << "a key wins over the mouse button; the last key scanned";
    EXPECT_EQ(Eval("Press").AsDouble(0.0), 1.0);
    EXPECT_EQ(Eval("Control").AsDouble(0.0), 1.0) << "either control key";
    EXPECT_EQ(Eval("Mouse").AsDouble(0.0), 1.0);
    EXPECT_EQ(Eval("Pad").AsDouble(-1.0), 0.0);
    EXPECT_EQ(Eval("Text").AsString(""), QVString("hi"));
    EXPECT_FLOAT_EQ(static_cast<float>(Eval("Position.x").AsDouble(0.0)), 0.25f);
    EXPECT_FLOAT_EQ(static_cast<float>(Eval("Position.y").AsDouble(0.0)), -0.25f);
    EXPECT_EQ(Eval("Pixel.x").AsDouble(-1.0), 0.0) << "no context: no view resolution";
    EXPECT_EQ(Eval("FirstTap").AsDouble(0.0), 1.0);
    EXPECT_EQ(Eval("SecondTap").AsDouble(-1.0), 0.0);
    EXPECT_EQ(Eval("OtherTap").AsDouble(0.0), 1.0) << "taps are counted per owner";
    EXPECT_EQ(Eval("Claimed").AsDouble(-1.0), 0.0);
    EXPECT_EQ(input.GetPress(KEY_S), 0.0f) << "the claim is the engine object's";
    EXPECT_FALSE(input.GetMouseModeCursor());

    // A value beyond the mouse's range is reported and reads 0.
    EXPECT_EQ(Eval("Game:GetMousePress(10)").AsDouble(-1.0), 0.0);
    EXPECT_TRUE(mReports.Contains("Cannot get moue press of value: 10"));

    // The range tests, as a table of action -> keyboard, mouse, gamepad.
    const struct
    {
        int32_t action;
        bool keyboard, mouse, gamepad;
    } ranges[] = {{-1, false, false, false}, {0, false, true, false},   {9, false, true, false},
                  {10, true, false, false},  {115, true, false, false}, {116, false, false, true},
                  {139, false, false, true}, {140, false, false, false}};
    for (const auto& r : ranges)
    {
        const std::string a = std::to_string(r.action);
        EXPECT_EQ(Eval(("Game:IsKeyboardAction(" + a + ")").c_str()).AsBool(!r.keyboard), r.keyboard) << a;
        EXPECT_EQ(Eval(("Game:IsMouseAction(" + a + ")").c_str()).AsBool(!r.mouse), r.mouse) << a;
        EXPECT_EQ(Eval(("Game:IsGamepadAction(" + a + ")").c_str()).AsBool(!r.gamepad), r.gamepad) << a;
    }

    // A script's own input object does not share the game's state.
    EXPECT_EQ(Eval("QVInput():GetPress(QVInput.MOUSE_BUTTON_L)").AsDouble(-1.0), 0.0);
    EXPECT_TRUE(ScriptErrors().empty());
    QVResetWindowFlags();
}

// Dates compare by their tick counts and measure the time between them in four units.
TEST_F(QVGameplayClassesTest, DatesCompareAndMeasure)
{
    Run("Epoch = QVDate()\n"
        "Now = QVDate() Now:MakeCurrent()\n"
        "Copy = QVDate() Copy:MakeCurrent()\n"
        "Days = Epoch:GetDaysUntil(Now)\n"
        "Hours = Epoch:GetHoursUntil(Now)\n"
        "Minutes = Epoch:GetMinutesUntil(Now)\n"
        "Seconds = Epoch:GetSecondsUntil(Now)\n"
        "Back = Now:GetDaysUntil(Epoch)\n"
        "Same = Now:GetSecondsUntil(Now)\n"
        "Watch = Now:ToWatch({})\n"
        "DateText = Now:GetDateString()\n"
        "TimeText = Now:GetTimeString()");
    EXPECT_TRUE(Eval("Epoch < Now and Epoch <= Now and not (Now < Epoch) and not (Now <= Epoch)").AsBool(false));
    EXPECT_TRUE(Eval("Epoch == QVDate() and Epoch <= QVDate() and not (Epoch < QVDate())").AsBool(false));
    EXPECT_TRUE(Eval("Now ~= Epoch").AsBool(false));
    EXPECT_TRUE(Eval("Now <= Copy").AsBool(false)) << "made current later";
    const double days = Eval("Days").AsDouble(0.0);
    // 1601 to a year between 2020 and 2100.
    EXPECT_GT(days, 153000.0);
    EXPECT_LT(days, 183000.0);
    EXPECT_NEAR(Eval("Hours").AsDouble(0.0), days * 24.0, 1e-3);
    EXPECT_NEAR(Eval("Minutes").AsDouble(0.0), days * 1440.0, 1e-1);
    EXPECT_NEAR(Eval("Seconds").AsDouble(0.0), days * 86400.0, 10.0);
    EXPECT_EQ(Eval("Back").AsDouble(0.0), -days) << "signed";
    EXPECT_EQ(Eval("Same").AsDouble(-1.0), 0.0);
    const std::string date = Eval("DateText").AsString("").GetStd();
    const std::string time = Eval("TimeText").AsString("").GetStd();
    EXPECT_FALSE(date.empty());
    EXPECT_FALSE(time.empty());
    EXPECT_EQ(Eval("Watch").AsString("").GetStd(), date + " " + time);
    EXPECT_TRUE(ScriptErrors().empty());
}

// Transforms are values: constructed, copied and combined by scripts, every member once.
TEST_F(QVGameplayClassesTest, TransformMembersActOnScriptOwnedValues)
{
    Run("A = QVTransform()\n"
        "A:SetTranslate(QVVector(1, 2, 3))\n"
        "A:SetYawPitchRoll(math.pi / 2, 0, 0)\n"
        "B = QVTransform(A)\n"
        "B:SetTranslate(QVVector(9, 9, 9))\n"
        "ATranslate = A:GetTranslate()\n"
        "Angles = A:GetYawPitchRoll()\n"
        "Forward = A:GetForward() Up = A:GetUp() Right = A:GetRight()\n"
        "Mapped = A:Transform(QVVector(0, 1, 0))\n"
        "Back = A:TransformInverse(Mapped)\n"
        "Turned = A:TransformNormal(QVVector(0, 1, 0))\n"
        "Unturned = A:TransformInverseNormal(Turned)\n"
        "Identity = A:Concat(A:Invert()):Transform(QVVector(4, 5, 6))\n"
        "Relative = A:GetTransformTo(A):GetTranslate()\n"
        "P = QVTransform() P:PrependYawPitchRoll(0.25, 0, 0) P:PrependYawPitchRoll(0.5, 0, 0)\n"
        "PAngles = P:GetYawPitchRoll()\n"
        "Watch = A:ToWatch(nil)");
    EXPECT_EQ(Eval("ATranslate.x").AsDouble(0.0), 1.0) << "the copy's change left the original";
    EXPECT_EQ(Eval("B:GetTranslate().x").AsDouble(0.0), 9.0);
    EXPECT_NEAR(Eval("B:GetYawPitchRoll().x").AsDouble(0.0), M_PI / 2, 1e-5) << "the copy took the rotation";
    EXPECT_NEAR(Eval("Angles.x").AsDouble(0.0), M_PI / 2, 1e-5);
    // Yawed a quarter turn counter-clockwise: forward is -x, right is +y, up stays +z.
    EXPECT_NEAR(Eval("Forward.x").AsDouble(0.0), -1.0, 1e-5);
    EXPECT_NEAR(Eval("Right.y").AsDouble(0.0), 1.0, 1e-5);
    EXPECT_NEAR(Eval("Up.z").AsDouble(0.0), 1.0, 1e-5);
    EXPECT_NEAR(Eval("Mapped.x").AsDouble(0.0), 0.0, 1e-5);
    EXPECT_NEAR(Eval("Mapped.y").AsDouble(0.0), 2.0, 1e-5) << "(0, 1, 0) turned to (-1, 0, 0), then moved";
    EXPECT_NEAR(Eval("Mapped.z").AsDouble(0.0), 3.0, 1e-5);
    EXPECT_NEAR(Eval("Back.y").AsDouble(0.0), 1.0, 1e-5);
    EXPECT_NEAR(Eval("Turned.x").AsDouble(0.0), -1.0, 1e-5);
    EXPECT_NEAR(Eval("Unturned.y").AsDouble(0.0), 1.0, 1e-5);
    EXPECT_NEAR(Eval("Identity.x").AsDouble(0.0), 4.0, 1e-4);
    EXPECT_NEAR(Eval("Identity.z").AsDouble(0.0), 6.0, 1e-4);
    EXPECT_NEAR(Eval("Relative:Length()").AsDouble(1.0), 0.0, 1e-6);
    EXPECT_NEAR(Eval("PAngles.x").AsDouble(0.0), 0.75, 1e-5);
    // The watch table: pitch then yaw of the forward axis, then 0.
    EXPECT_EQ(Eval("Watch.Type").AsString(""), QVString("Transform"));
    EXPECT_EQ(Eval("Watch.Translate.z").AsDouble(0.0), 3.0);
    EXPECT_NEAR(Eval("Watch.YawPitchRoll.x").AsDouble(1.0), 0.0, 1e-5);
    EXPECT_NEAR(Eval("Watch.YawPitchRoll.y").AsDouble(0.0), M_PI / 2, 1e-5);
    EXPECT_EQ(Eval("Watch.Scale").AsDouble(0.0), 1.0);
    EXPECT_TRUE(ScriptErrors().empty());
}

// A transform the engine hands out by reference is read-only to scripts: reading members
// match, a changing member matches no overload and the engine's transform stays.
TEST_F(QVGameplayClassesTest, ConstantTransformsAcceptOnlyReadingMembers)
{
    QVTransform engine;
    engine.SetTranslate(QVVector(5.0f, 0.0f, 0.0f));
    Publish("Held", static_cast<const QVTransform*>(&engine));
    EXPECT_EQ(Eval("Held:GetTranslate().x").AsDouble(0.0), 5.0);
    EXPECT_EQ(Eval("Held:Transform(QVVector(1, 0, 0)).x").AsDouble(0.0), 6.0);
    EXPECT_EQ(Eval("QVTransform(Held):GetTranslate().x").AsDouble(0.0), 5.0) << "a copy may be made";
    for (const char* call : {"SetTranslate(QVVector(1, 1, 1))", "SetYawPitchRoll(1, 0, 0)", "PrependYawPitchRoll(1, 0, 0)"})
    {
        const std::string error = RunFailing((std::string("Held:") + call).c_str());
        const std::string name = std::string(call).substr(0, std::string(call).find('('));
        EXPECT_NE(error.find(name), std::string::npos) << error;
    }
    EXPECT_EQ(engine.mTranslation.x, 5.0);
    EXPECT_EQ(engine.GetYawPitchRoll().x, 0.0f);
}

// A node of the scene graph with a child: records the geometry scale it is given, so the
// virtual operation is seen to run.
class ScaledNode : public QVObject
{
public:
    void SetGeometryScale(float inX, float inY, float inZ) override
    {
        mScale = QVVector(inX, inY, inZ);
        QVObject::SetGeometryScale(inX, inY, inZ);
    }
    QVVector mScale;
};

TEST_F(QVGameplayClassesTest, ObjectMembersActOnTheLocalTransformAndSubtree)
{
    QVSmartReference<ScaledNode> root(new ScaledNode());
    root->SetName("Root");
    QVSmartReference<ScaledNode> arm(new ScaledNode());
    arm->SetName("Arm");
    arm->SetParent(root.Get());
    QVSmartReference<QVObject> hand(new QVObject());
    hand->SetName("Hand");
    hand->SetParent(arm.Get());
    QVSmartReference<QVObject> spare(new QVObject());
    spare->SetName("Spare");
    spare->SetParent(root.Get());
    Publish("Root", static_cast<QVObject*>(root.Get()));

    Run("Root:SetTranslate(QVVector(1, 2, 3))\n"
        "Translate = Root:GetTranslate()\n"
        "Hand = Root:GetSubObject('Hand')\n"
        "Missing = Root:GetSubObject('Foot')\n"
        "Self = Root:GetSubObject('Root')\n"
        "Hand:SetTranslate(QVVector(0, 1, 0))\n"
        "Root:SetYawPitchRoll(math.pi / 2, 0, 0)\n"
        "Root:UpdateTransformsAndBounds()\n"
        "Local = Root:GetLocalTransform()\n"
        "Local:SetTranslate(QVVector(7, 7, 7))\n"
        "Unchanged = Root:GetTranslate()\n"
        "Arm = Root:GetSubObject('Arm')\n"
        "Arm:SetYawPitchRoll(QVVector(0.5, 0, 0))\n"
        "Arm:PrependYawPitchRoll(0.25, 0, 0)\n"
        "Turn = QVTransform() Turn:SetYawPitchRoll(1, 0, 0) Turn:SetTranslate(QVVector(9, 9, 9))\n"
        "Hand:SetRotateFromTransform(Turn)\n"
        "Root:SetGeometryScale(QVVector(2, 3, 4))\n"
        "Root:RemoveChildNamed(QVEnum('Spare'))");
    EXPECT_EQ(Eval("Translate.y").AsDouble(0.0), 2.0);
    EXPECT_TRUE(Eval("Missing == nil").AsBool(false));
    EXPECT_EQ(Eval("Self:GetTranslate().z").AsDouble(0.0), 3.0) << "the node itself has the name";
    // The hand's world position: the root's quarter turn maps its (0, 1, 0) to (-1, 0, 0).
    EXPECT_NEAR(hand->GetWorldTranslate().x, 0.0, 1e-5);
    EXPECT_NEAR(hand->GetWorldTranslate().y, 2.0, 1e-5);
    EXPECT_EQ(Eval("Unchanged.x").AsDouble(0.0), 1.0) << "GetLocalTransform answers a copy";
    EXPECT_NEAR(arm->GetLocalTransform().GetYawPitchRoll().x, 0.75f, 1e-5f);
    EXPECT_NEAR(hand->GetLocalTransform().GetYawPitchRoll().x, 1.0f, 1e-5f);
    EXPECT_EQ(hand->GetLocalTranslate().y, 1.0) << "only the rotation was copied";
    EXPECT_EQ(root->mScale.y, 3.0f);
    EXPECT_EQ(arm->mScale.z, 4.0f) << "the scale reaches the subtree";
    EXPECT_EQ(root->GetChildCount(), 1);
    EXPECT_EQ(spare->GetParent(), nullptr);

    Run("Root:SetLocalTransform(Local)");
    EXPECT_EQ(root->GetLocalTranslate().x, 7.0);
    EXPECT_TRUE(ScriptErrors().empty());
}

// An entity is a QVObject to scripts: the node members act on it, the impulse functions accept
// it, and a node found by name comes back as the entity it is.
TEST_F(QVGameplayClassesTest, EntitiesHaveTheObjectMembers)
{
    Run("Probe = { Name = 'Probe' }");
    QVSmartReference<QVEntity> entity(new QVEntity());
    entity->SetScript(mScript.GetGlobal("Probe"));
    entity->InitFromScript();
    Run("local e = Probe.Engine\n"
        "local t = e:GetLocalTransform() t:SetTranslate(QVVector(0, 0, 4)) e:SetLocalTransform(t)\n"
        "e:PrependYawPitchRoll(0.5, 0, 0)\n"
        "QVApplyWorldImpulse(e, QVVector(1, 0, 0))\n"
        "Found = e:GetSubObject('Probe')\n"
        "FoundID = Found:GetID()");
    EXPECT_EQ(entity->GetLocalTranslate().z, 4.0);
    EXPECT_NEAR(entity->GetLocalTransform().GetYawPitchRoll().x, 0.5f, 1e-5f);
    EXPECT_EQ(Eval("FoundID").AsDouble(0.0), static_cast<double>(entity->GetID().GetValue())) << "an entity member";
    EXPECT_TRUE(ScriptErrors().empty());
}

// A wrong argument type matches no overload: the script error names the function and the
// engine is not called.
TEST_F(QVGameplayClassesTest, WrongArgumentTypesRaiseErrorsNamingTheFunction)
{
    QVSmartReference<QVObject> node(new QVObject());
    Publish("Node", node.Get());
    QVInput input;
    Publish("Game", &input);
    const struct
    {
        const char* code;
        const char* function;
    } cases[] = {
        {"QVDate():GetDaysUntil('tomorrow')", "GetDaysUntil"},
        {"QVDate():GetSecondsUntil(QVTransform())", "GetSecondsUntil"},
        {"Game:GetPress('KEY_A')", "GetPress"},
        {"Game:GetTap(QVInput.KEY_A, {})", "GetTap"},
        {"Game:SetMouseModeCursor('yes')", "SetMouseModeCursor"},
        {"QVTransform():SetTranslate(5)", "SetTranslate"},
        {"QVTransform():Concat(QVVector())", "Concat"},
        {"Node:SetTranslate(QVPreciseVector())", "SetTranslate"},
        {"Node:SetRotateFromTransform(QVDate())", "SetRotateFromTransform"},
        {"Node:RemoveChildNamed('Arm')", "RemoveChildNamed"},
    };
    for (const auto& c : cases)
    {
        const std::string error = RunFailing(c.code);
        EXPECT_NE(error.find(c.function), std::string::npos) << c.code << "\n" << error;
    }
    EXPECT_EQ(node->GetLocalTranslate().x, 0.0);
}
} // namespace
