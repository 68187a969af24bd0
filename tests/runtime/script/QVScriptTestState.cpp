/*
 * Opens the Lua state, installs the error handler, binds the classes that snippets use, and gives
 * the tests ways to run code and collect errors. Binding needs the open state, so Open comes
 * first.
 */
#include "QVScriptTestState.h"

#include "runtime/containers/QVTable.h"
#include "runtime/containers/QVVectorT.h"

#include <luabind/luabind.hpp>

#include <cstring>

void QVScriptTestState::SetUp()
{
    ASSERT_TRUE(mScript.Open());
    QVScript::InstallErrorHandler();
    luabind::module(L())[(
        luabind::class_<QVVector>("QVVector")
            .def(luabind::constructor<float, float, float>())
            .def_readwrite("x", &QVVector::x)
            .def_readwrite("y", &QVVector::y)
            .def_readwrite("z", &QVVector::z),
        luabind::class_<QVTable>("QVTable").def("GetTableType", &QVTable::GetTableType))];
}

// A failed ASSERT leaves only this helper; the calling test goes on.
void QVScriptTestState::Run(const char* inCode)
{
    ASSERT_TRUE(mScript.RunString(inCode)) << inCode;
}

// Eval("1 + 2") runs "__value = 1 + 2". A failing expression leaves the global as the former call
// set it.
QVScriptVar QVScriptTestState::Eval(const char* inExpression)
{
    const std::string code = std::string("__value = ") + inExpression;
    EXPECT_TRUE(mScript.RunString(code.c_str())) << code;
    return mScript.GetGlobal("__value");
}

void QVScriptTestState::RunNamed(const char* inCode, const char* inChunkName)
{
    const int top = lua_gettop(L());
    ASSERT_EQ(luaL_loadbuffer(L(), inCode, std::strlen(inCode), inChunkName), 0) << lua_tostring(L(), -1);
    ASSERT_EQ(lua_pcall(L(), 0, 0, 0), 0) << lua_tostring(L(), -1);
    ASSERT_EQ(lua_gettop(L()), top);
}

// Reports from other sites, such as setters on a non-table, are left out.
std::vector<std::string> QVScriptTestState::ScriptErrors() const
{
    std::vector<std::string> texts;
    for (const QVReportRecorder::Report& report : mReports.GetReports())
    {
        if (report.siteKey == "ScriptError")
            texts.push_back(report.text.GetStd());
    }
    return texts;
}
