// The code that instructions and expressions of a body compile into: statements, facts,
// production calls, constants, variables and temporaries of the definition.

#include "common/QVTestSupport.h"
#include "rules/program/QVSLRuleRefStatement.h"
#include "rules/program/QVSLUserRule.h"
#include "rules/QVSLCompileTestSupport.h"
#include "rules/QVSLEvalTestSupport.h"
#include "rules/values/QVSLTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A rule Body with the parameters (a, b, c) and the given body lines, after the declarations.
std::string RuleText(const std::string& inBody, const std::string& inDeclarations = "")
{
    return inDeclarations + "rule Body(a, b, c)\n" + inBody + "end\n";
}

struct BodyCase
{
    const char* mBody;
    const char* mStatements;
    const char* mLocals;
    const char* mVariables;
};

// The value of a one-variable expression compiled into Calc(r) and queried.
double Evaluate(const std::string& inExpression)
{
    QVSLCompiledText text("const Width = 4\n"
                          "const Height = 3\n"
                          "rule Calc(r)\n"
                          "    variable v = " +
                          inExpression +
                          "\n"
                          "    _equals(r, v)\n"
                          "end\n");
    EXPECT_TRUE(text.mCompiled) << inExpression;
    const auto solutions = QuerySolutions(text.mProgram, "Calc", Atoms({QVSLAtom()}));
    EXPECT_EQ(solutions.size(), 1u) << inExpression;
    return solutions.empty() ? -1.0 : solutions[0][0].GetNumber();
}
} // namespace

TEST(QVSLInstructionCompileTest, ExpressionsBecomeStatementsOnTemporaries)
{
    const BodyCase cases[] = {
        // A name or a name in parentheses is its own operand: only the variable's _equals.
        {"    variable x = a\n", "_equals(v0, p0)", "", "x"},
        {"    variable x = (a)\n", "_equals(v0, p0)", "", "x"},
        // Literals become constants of the body.
        {"    variable x = 2 * 3\n", "_mul(l0, l1, v1); _equals(v0, v1)", "2.000000, 3.000000", "x, _var_0"},
        // Operands first, so statements come out in post-order while temporaries are numbered
        // in the order the operations are met.
        {"    variable x = (a + b) * c\n", "_add(p0, p1, v2); _mul(v2, p2, v1); _equals(v0, v1)", "",
         "x, _var_0, _var_1"},
        {"    variable x = a * b + c\n", "_mul(p0, p1, v2); _add(v2, p2, v1); _equals(v0, v1)", "",
         "x, _var_0, _var_1"},
        {"    variable x = a / (b - c)\n", "_sub(p1, p2, v2); _div(p0, v2, v1); _equals(v0, v1)", "",
         "x, _var_0, _var_1"},
        // "5-3" is the whole number 5; with blanks it is a subtraction; a - -2 subtracts -2.
        {"    variable x = 5-3\n", "_equals(v0, l0)", "5.000000", "x"},
        {"    variable x = 5 - 3\n", "_sub(l0, l1, v1); _equals(v0, v1)", "5.000000, 3.000000", "x, _var_0"},
        {"    variable x = a - -2\n", "_sub(p0, l0, v1); _equals(v0, v1)", "-2.000000", "x, _var_0"},
        // Temporaries are counted per body, across its expressions.
        {"    variable x = a + 1\n    variable y = b + 2\n",
         "_add(p0, l0, v1); _equals(v0, v1); _add(p1, l1, v3); _equals(v2, v3)", "1.000000, 2.000000",
         "x, _var_0, y, _var_1"},
        // A variable without a value has no statement.
        {"    variable x\n    Body(x, b, c)\n", "Body(v0, p1, p2)", "", "x"},
        // Comparisons are conditions without a value.
        {"    a > 1\n    b >= a + c\n    c < 2.5\n    a <= \"z\"\n",
         "_greater(p0, l0); _add(p0, p2, v0); _greaterequal(p1, v0); _less(p2, l1); _lessequal(p0, l2)",
         "1.000000, 2.500000, z", "_var_0"},
        // Native rules are referred to like user rules.
        {"    _less(a, 3)\n    let _equals(b, c)\n", "_less(p0, l0)", "3.000000", ""},
        // A local constant is a constant without a statement.
        {"    const Limit = 3\n    a < Limit\n", "_less(p0, l0)", "3.000000", ""},
    };
    for (const BodyCase& body : cases)
    {
        SCOPED_TRACE(body.mBody);
        const QVSLCompiledText text(RuleText(body.mBody));
        ASSERT_TRUE(text.mCompiled);
        EXPECT_TRUE(text.Reports().empty());
        const QVSLUserRuleDef* definition = text.Definition("Body", 3);
        EXPECT_EQ(QVSLStatementsText(*definition), body.mStatements);
        EXPECT_EQ(QVSLAtomsText(definition->GetLocalAtoms()), body.mLocals);
        EXPECT_EQ(QVSLNamesText(definition->GetVariableNames()), body.mVariables);
    }
}

TEST(QVSLInstructionCompileTest, LiteralOperandsAreConstantsOfTheirKinds)
{
    const QVSLCompiledText text(
        RuleText("    Echo(true, 1.5, 7, \"Deck\", {1, \"two\"})\n", "rule Echo(a, b, c, d, e)\nend\n"));
    ASSERT_TRUE(text.mCompiled);
    const QVSLUserRuleDef* definition = text.Definition("Body", 3);
    EXPECT_EQ(QVSLStatementsText(*definition), "Echo(l0, l1, l2, l3, l4)");
    const QVArray<QVSLAtom>& locals = definition->GetLocalAtoms();
    ASSERT_EQ(locals.GetCount(), 5);
    EXPECT_EQ(locals[0].GetType(), QVSL_ATOM_BOOL);
    EXPECT_TRUE(locals[0].GetBool());
    EXPECT_EQ(locals[1].GetNumber(), 1.5);
    EXPECT_EQ(locals[2].GetNumber(), 7.0);
    EXPECT_EQ(locals[3].GetString(), QVEnum("Deck"));
    ASSERT_EQ(locals[4].GetType(), QVSL_ATOM_TABLE);
    EXPECT_EQ(locals[4].GetTable()->GetAtom(Num(1)).GetString(), QVEnum("two"));
    // The constants' names in the body are their placeholders.
    EXPECT_EQ(definition->GetStackName(3), QVEnum("true"));
    EXPECT_EQ(definition->GetStackName(6), QVEnum("Deck"));
}

TEST(QVSLInstructionCompileTest, ArithmeticFollowsThePrecedenceOfTheGrammar)
{
    const std::pair<const char*, double> cases[] = {
        {"1 + 2", 3.0},
        {"10 - 4 / 2", 8.0},
        {"(10 - 4) / 2", 3.0},
        {"2 * 3 + 1", 7.0},
        {"2 * (3 + 1)", 8.0},
        {"5-3", 5.0},
        {"5 - 3", 2.0},
        {"7 - -2", 9.0},
        {"1.5 * 2", 3.0},
        {"Width * Height", 12.0},
        {"(1 + 2) + (3 + 4)", 10.0},
        {"-2", -2.0},
    };
    for (const auto& [expression, value] : cases)
        EXPECT_EQ(Evaluate(expression), value) << expression;
}

TEST(QVSLInstructionCompileTest, PropertiesReadAndWriteThroughAt)
{
    const QVSLCompiledText text(RuleText("    Color(a, b)\n"
                                         "    let Color(a, \"Red\")\n"
                                         "    variable c2 = Color(c)\n"
                                         "    Color(a) > 1\n",
                                         "property Color\n"));
    ASSERT_TRUE(text.mCompiled);
    EXPECT_TRUE(text.Reports().empty());
    const QVSLUserRuleDef* definition = text.Definition("Body", 3);
    // P(x, y) is _at of x, the name P and y; P(x) is the temporary that _at binds.
    EXPECT_EQ(QVSLStatementsText(*definition),
              "_at(p0, l0, p1); _at(p2, l3, v1); _equals(v0, v1); _at(p0, l4, v2); _greater(v2, l5)");
    EXPECT_EQ(QVSLRuleRefsText(definition->GetLocalFacts()), "_at(p0, l1, l2)");
    EXPECT_EQ(QVSLAtomsText(definition->GetLocalAtoms()), "Color, Color, Red, Color, Color, 1.000000");
    EXPECT_EQ(QVSLNamesText(definition->GetVariableNames()), "c2, _var_0, _var_1");
}

TEST(QVSLInstructionCompileTest, StatementsArePlacedWhereTheyAreWritten)
{
    const QVSLCompiledText text(RuleText("    Body(a, b, c)\n"
                                         "    Size(a) > 3\n",
                                         "property Size\n"));
    ASSERT_TRUE(text.mCompiled);
    const QVArray<QVSLRuleStatement*>& statements = text.Definition("Body", 3)->GetStatements();
    ASSERT_EQ(statements.GetCount(), 3);
    const auto span = [&](int32_t inIndex)
    {
        const QVSLSourceSpan& place = static_cast<const QVSLRuleRefStatement*>(statements[inIndex])->GetSpan();
        return std::vector<int32_t>{place.mStartLine, place.mStartColumn, place.mEndLine, place.mEndColumn};
    };
    // Lines after the first count their columns from 2 (the line feed is column 0), so a node
    // that ends at a line feed ends at column 1 of the next line.
    EXPECT_EQ(span(0), (std::vector<int32_t>{3, 6, 4, 1}));
    // The property read and the comparison are both placed at the comparison's left operand.
    EXPECT_EQ(span(1), (std::vector<int32_t>{4, 6, 4, 13}));
    EXPECT_EQ(span(2), (std::vector<int32_t>{4, 6, 4, 13}));
}

TEST(QVSLInstructionCompileTest, ProductionInstructions)
{
    const QVSLCompiledText text("rule HasLoot(room, item)\n"
                                "end\n"
                                "production Decorate(room)\n"
                                "end\n"
                                "production Fill(room)\n"
                                "    concept Chest, Barrel\n"
                                "    priority 2\n"
                                "    weight 0.5\n"
                                "    priority -1\n"
                                "    let HasLoot(room, Chest)\n"
                                "    produce Decorate(Barrel)\n"
                                "    produce Fill(room)\n"
                                "end\n");
    ASSERT_TRUE(text.mCompiled);
    EXPECT_TRUE(text.Reports().empty());
    const QVSLUserRuleDef* fill = text.Definition("Fill", 1);
    EXPECT_EQ(QVSLNamesText(fill->GetNewConceptNames()), "Chest, Barrel");
    // The last priority line wins.
    EXPECT_EQ(fill->GetPriority(), -1.0);
    EXPECT_EQ(fill->GetWeight(), 0.5);
    EXPECT_EQ(QVSLRuleRefsText(fill->GetLocalFacts()), "HasLoot(p0, c0)");
    // A production may call itself: it exists before its body is compiled.
    EXPECT_EQ(QVSLRuleRefsText(fill->GetProductionCalls()), "Decorate(c1); Fill(p0)");
    EXPECT_TRUE(fill->GetStatements().IsEmpty());
}

TEST(QVSLInstructionCompileTest, AFailingInstructionStopsItsBodyAndKeepsWhatItAdded)
{
    const QVSLCompiledText text(RuleText("    variable x = a + Missing\n"
                                         "    Body(a, b, c)\n"));
    EXPECT_FALSE(text.mCompiled);
    const QVSLUserRuleDef* definition = text.Definition("Body", 3);
    ASSERT_NE(definition, nullptr);
    // The temporary was added before the operand failed; the next line never compiled.
    EXPECT_EQ(QVSLNamesText(definition->GetVariableNames()), "x, _var_0");
    EXPECT_TRUE(definition->GetStatements().IsEmpty());
    EXPECT_EQ(text.Reports(), (std::vector<std::string>{"(Line 2, Col 23): Parameter Missing is Unknown",
                                                        "(Line 2, Col 23): While Generating instructions for "
                                                        "primary expression ",
                                                        "(Line 2, Col 19): While Generating Code for expression",
                                                        "(Line 1, Col 1): While generating body for rule Body"}));
}
