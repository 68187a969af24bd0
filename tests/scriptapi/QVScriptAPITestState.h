#pragma once

// A Lua state with the common script interface registered, a report recorder and helpers that
// run snippets and collect the script errors they raise.

#include "common/QVTestSupport.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <vector>

class QVScriptAPITestState : public ::testing::Test
{
protected:
    // Opens the state with the common script interface.
    void SetUp() override;
    // Opens the state with one context's interface (each class is registered once per state:
    // a context's interface already includes the common one).
    void OpenWith(void (*inRegister)(QVScript&));

    lua_State* L() const { return mScript.GetState(); }
    // Runs the snippet and fails the test when it raises an error.
    void Run(const char* inCode);
    // Runs the snippet, expects it to raise a script error and returns the error's text.
    std::string RunFailing(const char* inCode);
    // The value of a Lua expression, through the global "__value".
    QVScriptVar Eval(const char* inExpression);
    // The texts of the script errors reported so far.
    std::vector<std::string> ScriptErrors() const;

    QVReportRecorder mReports;
    QVScript mScript;
};
