#pragma once

// A context for the tests of the context's script, frame and message work: named "Tester", of
// a chosen kind, with hooks that a test fills in and counters of what the frame step called.

#include "runtime/context/QVContext.h"
#include "runtime/context/QVMessage.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>

class QVScriptedTestContext : public QVContext
{
public:
    explicit QVScriptedTestContext(int32_t inKind = QV_KIND_GAMEPLAY, const char* inName = "Tester")
        : QVContext(inKind), mpName(inName)
    {
        // As the real render and generation contexts do: only the gameplay context is paced.
        SetLimitFrameRate(inKind == QV_KIND_GAMEPLAY);
    }
    ~QVScriptedTestContext() override { StopThread(); }

    const char* GetName() const override { return mpName; }

    // Leaves a mark that the core scripts can see: the interface comes before them.
    void RegisterScriptAPI() override
    {
        ++apiRegistrations;
        GetScript()->RunString("Order = { 'api' }");
    }
    void ApplyOptions() override { ++optionApplications; }
    void PreProcessMessages() override
    {
        ++framesStarted;
        if (onPreProcess)
            onPreProcess(*this);
    }
    void Update() override
    {
        if (onUpdate)
            onUpdate(*this);
        ++framesUpdated;
    }
    // A test's handler answers whether it recognised the message; the base body follows.
    bool HandleMessage(QVMessage* inMessage) override
    {
        if (onMessage)
            inMessage->SetHandled(onMessage(*this, inMessage));
        return QVContext::HandleMessage(inMessage);
    }

    // Runs Lua code in the context's state; the test fails when it does not run.
    void Run(const std::string& inCode)
    {
        ASSERT_NE(GetScript(), nullptr);
        EXPECT_TRUE(GetScript()->RunString(inCode.c_str())) << inCode;
    }
    // The value of a Lua expression in the context's state.
    QVScriptVar Eval(const std::string& inExpression)
    {
        Run("__value = " + inExpression);
        return GetScript()->GetGlobal("__value");
    }
    std::string EvalString(const std::string& inExpression) { return Eval(inExpression).AsString("<none>").GetStd(); }
    double EvalNumber(const std::string& inExpression) { return Eval(inExpression).AsDouble(-1.0); }

    std::function<void(QVScriptedTestContext&)> onPreProcess;
    std::function<void(QVScriptedTestContext&)> onUpdate;
    std::function<bool(QVScriptedTestContext&, QVMessage*)> onMessage;

    std::atomic<int> apiRegistrations{0};
    std::atomic<int> optionApplications{0};
    std::atomic<int> framesStarted{0};
    std::atomic<int> framesUpdated{0};

private:
    const char* mpName;
};
