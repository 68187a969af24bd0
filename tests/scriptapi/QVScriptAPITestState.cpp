/*
 * Opens the Lua state for the script interface tests and turns recorded script errors into test
 * results. The run helpers compare the number of errors before and after a snippet, so earlier
 * errors are not blamed on it.
 */
#include "QVScriptAPITestState.h"

#include "scriptapi/core/QVScriptAPI.h"

void QVScriptAPITestState::SetUp()
{
    OpenWith(&QVRegisterCommonScriptAPI);
}

void QVScriptAPITestState::OpenWith(void (*inRegister)(QVScript&))
{
    // A fatal failure during SetUp also makes GoogleTest skip the test body.
    ASSERT_TRUE(mScript.Open());
    QVScript::InstallErrorHandler();
    inRegister(mScript);
}

void QVScriptAPITestState::Run(const char* inCode)
{
    const size_t before = ScriptErrors().size();
    EXPECT_TRUE(mScript.RunString(inCode)) << inCode;
    const std::vector<std::string> errors = ScriptErrors();
    for (size_t i = before; i < errors.size(); ++i)
        ADD_FAILURE() << inCode << "\n" << errors[i];
}

std::string QVScriptAPITestState::RunFailing(const char* inCode)
{
    const size_t before = ScriptErrors().size();
    EXPECT_FALSE(mScript.RunString(inCode)) << inCode;
    const std::vector<std::string> errors = ScriptErrors();
    // Exactly one new error is required; otherwise the last entry could be an older error, or the
    // list could be empty.
    if (errors.size() != before + 1)
    {
        ADD_FAILURE() << "expected one script error from: " << inCode;
        return std::string();
    }
    return errors.back();
}

QVScriptVar QVScriptAPITestState::Eval(const char* inExpression)
{
    // If the expression raises an error, the assignment never happens and the previous value stays
    // in the global.
    const std::string code = std::string("__value = ") + inExpression;
    Run(code.c_str());
    return mScript.GetGlobal("__value");
}

std::vector<std::string> QVScriptAPITestState::ScriptErrors() const
{
    std::vector<std::string> texts;
    for (const QVReportRecorder::Report& report : mReports.GetReports())
    {
        if (report.siteKey == "ScriptError")
            texts.push_back(report.text.GetStd());
    }
    return texts;
}
