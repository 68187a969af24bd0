/*
 * Builds QVScriptFreeVar values from Lua expressions, reads them as text and stores them back into
 * Lua tables under their names. Numbers, booleans and strings keep their kind on the way; anything
 * else is reported when the value is built and then acts as the number 0. A built value holds its
 * own data, so it can still be read and copied once the Lua state is closed.
 */
#include "QVScriptTestState.h"

#include "runtime/script/QVScriptFreeVar.h"

namespace
{
using QVScriptFreeVarTest = QVScriptTestState;

TEST_F(QVScriptFreeVarTest, ValuesCrossAndStoreBack)
{
    struct Case
    {
        const char* expression;
        int32_t kind;
        const char* text;
        const char* storedCheck;
    };
    // A boolean reads as 1 or 0 in text but must go back as a boolean: in Lua 1 == true is false,
    // so a stored number would fail the check.
    const std::vector<Case> cases = {{"3", QVScriptFreeVar::QV_KIND_NUMBER, "3.000000", "v == 3"},
                                     {"true", QVScriptFreeVar::QV_KIND_BOOL, "1", "v == true"},
                                     {"false", QVScriptFreeVar::QV_KIND_BOOL, "0", "v == false"},
                                     {"'words'", QVScriptFreeVar::QV_KIND_TEXT, "words", "v == 'words'"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expression);
        const QVScriptFreeVar free("v", Eval(c.expression));
        EXPECT_EQ(free.GetName(), "v");
        EXPECT_EQ(free.GetKind(), c.kind);
        EXPECT_EQ(free.ToString(), c.text);
        QVScriptVar options = mScript.GetGlobals();
        // Storing into the globals table sets the global v; clearing it first means the value
        // checked can only come from StoreInTable.
        Run("v = nil");
        free.StoreInTable(options);
        const std::string check = std::string("assert(") + c.storedCheck + ")";
        Run(check.c_str());
    }
    EXPECT_EQ(mReports.GetCount(), 0u);
}

TEST_F(QVScriptFreeVarTest, UnsupportedValuesReportAndActAsZero)
{
    for (const char* expression : {"{}", "nil", "print"})
    {
        const size_t before = mReports.GetCount();
        const QVScriptFreeVar free("Resolution", Eval(expression));
        ASSERT_EQ(mReports.GetCount(), before + 1);
        EXPECT_EQ(mReports.GetReports().back().text, "Script Free Var created with var of unrecognized type: Resolution");
        EXPECT_EQ(free.ToString(), "0.000000");
    }
    const QVScriptFreeVar fromEmpty("Empty", QVScriptVar());
    QVScriptVar table = Eval("{}");
    fromEmpty.StoreInTable(table);
    // The default of -1 tells a stored 0 from a field that was never written.
    EXPECT_EQ(table.GetDouble("Empty", -1.0), 0.0);
    EXPECT_EQ(QVScriptFreeVar().ToString(), "0.000000");
}

TEST_F(QVScriptFreeVarTest, CopiesAreIndependentAndNeedNoState)
{
    QVScriptFreeVar original("name", Eval("'first'"));
    QVScriptFreeVar copy = original;
    // Both values outlive the state here, and overwriting the copy afterwards must leave the
    // original's text alone.
    mScript.Close();
    copy = QVScriptFreeVar();
    EXPECT_EQ(original.ToString(), "first");
    EXPECT_EQ(copy.ToString(), "0.000000");
}

TEST_F(QVScriptFreeVarTest, StoringIntoANonTableIsTheSettersReport)
{
    const QVScriptFreeVar free("x", Eval("1"));
    QVScriptVar number = Eval("2");
    free.StoreInTable(number);
    EXPECT_TRUE(mReports.Contains("Trying to set table subscript, but value is: Number"));
}
} // namespace
