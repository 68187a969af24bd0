// The contact point class and where the entity classes exist: only in the gameplay state.
#include "entities/QVContactPoint.h"
#include "scriptapi/core/QVScriptAPI.h"
#include "scriptapi/QVScriptAPITestState.h"

#include <luabind/luabind.hpp>

#include <string>

namespace
{
class QVContactPointScriptAPITest : public QVScriptAPITestState
{
protected:
    void SetUp() override { OpenWith(&QVRegisterGameplayScriptAPI); }
};

// A contact handed out by value is the script's own copy: its properties read what the engine's
// point held then (the position narrowed to floats), and a later change of the engine's point
// does not reach it. Writing a property raises a script error.
TEST_F(QVContactPointScriptAPITest, PropertiesReadACopyAndCannotBeWritten)
{
    QVContactPoint point;
    point.mPosition = QVPreciseVector(1.0e6 + 0.25, -2.5, 3.0);
    point.mNormal = QVVector(0.0f, 0.0f, 1.0f);
    point.mDistance = -0.125f;
    luabind::globals(L())["__point"] = point;
    point.mDistance = 9.0f;
    Run("__position = __point.Position __normal = __point.Normal __distance = __point.Distance");
    EXPECT_EQ(Eval("__position.x").AsDouble(0.0), static_cast<double>(static_cast<float>(1.0e6 + 0.25)));
    EXPECT_EQ(Eval("__position.y").AsDouble(0.0), -2.5);
    EXPECT_TRUE(Eval("__normal == QVVector(0, 0, 1)").AsBool(false));
    EXPECT_EQ(Eval("__distance").AsDouble(0.0), -0.125) << "the copy keeps the value it was given";

    for (const char* write : {"__point.Position = QVVector()", "__point.Normal = QVVector()", "__point.Distance = 1"})
    {
        SCOPED_TRACE(write);
        RunFailing(write);
    }
    EXPECT_EQ(Eval("__point.Distance").AsDouble(0.0), -0.125);
    EXPECT_FALSE(Eval("pcall(QVSystemContactPoint)").AsBool(true)) << "scripts cannot make one";
}

// The entity, contact point and menu tile classes are registered in the gameplay state only.
TEST(QVEntityScriptClasses, ExistOnlyInTheGameplayState)
{
    const struct
    {
        void (*registerAPI)(QVScript&);
        bool expected;
    } states[] = {
        {&QVRegisterGameplayScriptAPI, true},
        {&QVRegisterRenderScriptAPI, false},
        {&QVRegisterGenerationScriptAPI, false},
    };
    for (const auto& state : states)
    {
        QVReportRecorder reports;
        QVScript script;
        ASSERT_TRUE(script.Open());
        state.registerAPI(script);
        for (const char* name : {"QVEntity", "QVSystemContactPoint", "QVSystemTile"})
        {
            SCOPED_TRACE(name);
            EXPECT_EQ(script.GetGlobal(name).IsEmpty() || script.GetGlobal(name).IsNil(), !state.expected);
        }
    }
}
} // namespace
