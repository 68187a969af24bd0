#pragma once

// A Lua state for the script tests: a QVScript with the vector and table classes
// bound the way the script bindings bind them, a report recorder, and helpers to run snippets.

#include "common/QVTestSupport.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <gtest/gtest.h>

#include <lua.hpp>

class QVScriptTestState : public ::testing::Test
{
protected:
    void SetUp() override;

    lua_State* L() const { return mScript.GetState(); }
    // Runs the snippet and fails the test when it does not run.
    void Run(const char* inCode);
    // The value of a Lua expression, through the global "__value".
    QVScriptVar Eval(const char* inExpression);
    // Loads and runs code under a short chunk name, so traces read "name 3: f".
    void RunNamed(const char* inCode, const char* inChunkName);
    // The texts of the script errors reported so far.
    std::vector<std::string> ScriptErrors() const;

    QVReportRecorder mReports;
    QVScript mScript;
};
