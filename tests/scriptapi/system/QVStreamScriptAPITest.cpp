// The stream class QVSystemStream as the scripts' save and load callbacks call it: every name of
// the class with its signature, on a binary file stream the engine hands over by pointer.

#include "runtime/io/QVBinaryFileStream.h"
#include "runtime/script/QVScriptBoundPointer.h"
#include "scriptapi/core/QVScriptAPI.h"
#include "scriptapi/QVScriptAPITestState.h"

#include <lua.hpp>

#include <string>

namespace
{
QVScript* sStreamScript = nullptr;

class QVStreamScriptAPITest : public QVScriptAPITestState
{
protected:
    // The reads make their values in the calling context's script: this state stands for it.
    void SetUp() override
    {
        OpenWith(&QVRegisterGameplayScriptAPI);
        sStreamScript = &mScript;
        QVScript::SetCurrentProvider([] { return sStreamScript; });
    }

    // The file of the folder opened as a stream (created or emptied when inTruncate), handed to
    // the scripts as the global "Stream".
    void HandOver(bool inTruncate)
    {
        if (mpStream)
            mpStream->Close();
        mpStream = new QVBinaryFileStream();
        ASSERT_TRUE(mpStream->Open(QVString((mFolder.GetPath() / "Values.bin").string().c_str()), true, inTruncate));
        QVScriptBoundPointer<QVStream>::Push(L(), mpStream.Get());
        lua_setglobal(L(), "Stream");
    }

    void TearDown() override
    {
        if (mpStream)
            mpStream->Close();
        QVScript::SetCurrentProvider(nullptr);
        sStreamScript = nullptr;
    }

    QVTempFolder mFolder;
    QVSmartReference<QVBinaryFileStream> mpStream;
};
} // namespace

// Each write (by value's own type, and the typed ones) comes back through its read with its
// value and type; GetVersion answers the stream's script version.
TEST_F(QVStreamScriptAPITest, EveryWriteComesBackThroughItsRead)
{
    HandOver(true);
    mpStream->SetScriptVersion(7);
    Run("__version = Stream:GetVersion()"
        " Stream:Write(1.5) Stream:Write('text') Stream:Write(true) Stream:Write(nil)"
        " Stream:WriteInt(42) Stream:WriteNumber(2.25) Stream:WriteBool(false) Stream:WriteString('name')"
        " Stream:WriteVector(QVVector(1, 2, 3))");
    EXPECT_EQ(Eval("__version").AsInt(0), 7);
    HandOver(false);
    Run("a, b, c, d = Stream:Read(), Stream:Read(), Stream:Read(), Stream:Read()"
        " e, f, g, h = Stream:ReadInt(), Stream:ReadNumber(), Stream:ReadBool(), Stream:ReadString()"
        " v = Stream:ReadVector()");
    const struct
    {
        const char* mExpression;
        const char* mText;
    } values[] = {
        {"a", "1.5 number"}, {"b", "text string"}, {"c", "true boolean"}, {"d", "nil nil"},
        {"e", "42 number"},  {"f", "2.25 number"}, {"g", "false boolean"}, {"h", "name string"},
        {"v.x .. ',' .. v.y .. ',' .. v.z", "1,2,3 string"},
    };
    for (const auto& value : values)
    {
        const std::string expression =
            std::string("tostring(") + value.mExpression + ") .. ' ' .. type(" + value.mExpression + ")";
        EXPECT_EQ(Eval(expression.c_str()).AsString("").GetStd(), value.mText) << value.mExpression;
    }
    EXPECT_TRUE(ScriptErrors().empty());
    EXPECT_EQ(mReports.GetCount(), 0u);
}

// A typed write of a value of another type, and a typed read of a value of another type, are
// reported and the script goes on (the read answers the value as it was written: the int written
// for a string; a table's tag reads as nil).
TEST_F(QVStreamScriptAPITest, AValueOfAnotherTypeIsReportedAndTheScriptGoesOn)
{
    HandOver(true);
    Run("Stream:WriteInt('x') Stream:WriteString(3) Stream:Write({}) Stream:WriteInt(5)");
    EXPECT_TRUE(mReports.Contains("Failed trying to save int from script"));
    EXPECT_TRUE(mReports.Contains("Failed trying to save string from script"));
    EXPECT_TRUE(mReports.Contains("Cannot save tables directly"));
    mReports.Clear();
    HandOver(false);
    Run("i = Stream:ReadInt() s = Stream:ReadString() t = Stream:Read() n = Stream:ReadString() __done = true");
    EXPECT_EQ(Eval("tostring(i) .. ' ' .. tostring(s) .. ' ' .. tostring(t) .. ' ' .. tostring(n)").AsString("").GetStd(),
              "0 3 nil 5");
    EXPECT_TRUE(mReports.Contains("loaded value is not a string")) << "the int read as a string";
    EXPECT_TRUE(Eval("__done").AsBool(false));
}
