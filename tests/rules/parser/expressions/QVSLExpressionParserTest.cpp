/*
 * Feeds short input lines to the expression, comparison and initializer parsers and compares a
 * text form of the resulting tree, so precedence and grouping show up as strings such as
 * add(mul(a, b), c). The tables go through one shared helper, which parses each line and checks
 * both what was read and how much. A parse may succeed without reading the whole line, so the
 * consumed count matters as much as the shape. The last test skips the helper because it checks
 * the wording of an error trace.
 */
#include "rules/QVSLParseTestSupport.h"

#include "rules/parser/expressions/QVSLComparisonExpressionParser.h"
#include "rules/parser/expressions/QVSLExpressionParser.h"
#include "rules/parser/expressions/QVSLTableOrAtomInitializerParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// An input line, how much of it (without its line feed) the parser should take, and the shape
// it should read; an empty shape means the parse fails.
struct ShapeCase
{
    std::string text;
    std::string shape;
    // -1: the whole line up to its line feed.
    int32_t consumed = -1;
};

// Runs a table against parser T, with inShapeOf turning the root into text. An expected failure is
// checked only for failing; its consumed value is never looked at.
template <typename T>
void CheckShapes(const std::vector<ShapeCase>& inCases, std::string (*inShapeOf)(const T&))
{
    for (const ShapeCase& shapeCase : inCases)
    {
        SCOPED_TRACE("input '" + shapeCase.text + "'");
        // The added line feed gives a number at the end of the line a character to stop on; the
        // number tokens reject digits that run into the end of the text.
        QVSLTestParse<T> parse(shapeCase.text + "\n");
        if (shapeCase.shape.empty())
        {
            EXPECT_FALSE(parse.Succeeded());
            continue;
        }
        // A failed assertion leaves the helper, so the root of a failed parse is not read, but the
        // remaining cases of the table are skipped too.
        ASSERT_TRUE(parse.Succeeded());
        const int32_t wanted =
            shapeCase.consumed < 0 ? static_cast<int32_t>(shapeCase.text.size()) : shapeCase.consumed;
        // The shape alone cannot tell "a + b" from a partly read "a + b + c", since both give
        // add(a, b); the count of 5 does.
        EXPECT_EQ(parse.Consumed(), wanted);
        EXPECT_EQ(inShapeOf(parse.Root()), shapeCase.shape);
    }
}
} // namespace

// Each level reads at most one operator, so a chain at the same level stops early: "a - b * c / d"
// gives sub(a, mul(b, c)) after 9 characters and leaves " / d" unread. Parentheses start again at
// the additive level, which is how longer chains are written.
TEST(QVSLExpressionParser, OneOperatorPerLevel)
{
    CheckShapes<QVSLExpressionParser>({{"a + b", "add(a, b)"},
                                       {"a * b", "mul(a, b)"},
                                       {"a/b", "div(a, b)"},
                                       {"a * b + c", "add(mul(a, b), c)"},
                                       {"a + b * c", "add(a, mul(b, c))"},
                                       {"a + b + c", "add(a, b)", 5},
                                       {"(a + b) + c", "add(add(a, b), c)"},
                                       {"a + (b + c)", "add(a, add(b, c))"},
                                       {"a * b * c", "mul(a, b)", 5},
                                       {"a * (b * c)", "mul(a, mul(b, c))"},
                                       {"a - b * c / d", "sub(a, mul(b, c))", 9},
                                       {"x(1) * (2 + y)", "mul(x(1), add(2, y))"},
                                       {"((((a))))", "a"}},
                                      &QVSLExpressionText);
}

// A number token swallows dashes, so "5-3" is taken whole and keeps only its leading 5, while the
// blank in "5 -3" ends the number and leaves the dash to be the operator. A name ends at a dash,
// so "a-1" subtracts. A lone dash counts as the number 0, which is why "-a" reads as 0 and stops
// before the name.
TEST(QVSLExpressionParser, MinusSignsBelongToNumbers)
{
    CheckShapes<QVSLExpressionParser>({{"a-1", "sub(a, 1)"},
                                       {"5-3", "5"},
                                       {"5 - 3", "sub(5, 3)"},
                                       {"5 -3", "sub(5, 3)"},
                                       {"-2", "-2"},
                                       {"a - -1", "sub(a, -1)"},
                                       {"a--1", "sub(a, -1)"},
                                       {"-a", "0", 1},
                                       // The dashes of a comment continue an expression that ends its line.
                                       {"y -- note", "sub(y, 0)", 4}},
                                      &QVSLExpressionText);
}

// When an argument list cannot be read, the bare name still matches: "f(a > b)" yields f after one
// character. A parenthesized comparison has no such fallback and fails. "trueValue" must come out
// as a name although it starts with a literal, and 1.5 as one float, not as the integer 1 with
// ".5" left over.
TEST(QVSLExpressionParser, PrimaryChoices)
{
    CheckShapes<QVSLExpressionParser>({{"foo", "foo"},
                                       {"foo(1)", "foo(1)"},
                                       {"foo (1)", "foo(1)"},
                                       {"foo(1, 2)", "foo(1, 2)"},
                                       {"foo( a , b )", "foo(a, b)"},
                                       {"foo()", "foo()"},
                                       {"trueValue", "trueValue"},
                                       {"true", "true"},
                                       {"false", "false"},
                                       {"1.5", "1.5f"},
                                       {"1", "1"},
                                       {"\"room\"", "\"room\""},
                                       {"{1, 2}", "[1, 2]"},
                                       {"{x}", "[x]"},
                                       {"f(a > b)", "f", 1},
                                       {"end", ""},
                                       {"{}", ""},
                                       {"(a > b)", ""},
                                       {"+", ""}},
                                      &QVSLExpressionText);
}

// Operands are whole additive expressions, but the operator is required, so a plain "a" fails. In
// "a >= b" the two-character operator has to win over its prefix ">". Comparisons do not chain: "a
// < b < c" stops after 5 characters.
TEST(QVSLComparisonExpressionParser, ComparisonsAndTheirOperands)
{
    CheckShapes<QVSLComparisonExpressionParser>({{"a + 1 > b * 2", "greater(add(a, 1), mul(b, 2))"},
                                                 {"a >= b", "greaterequal(a, b)"},
                                                 {"a>=b", "greaterequal(a, b)"},
                                                 {"a < b", "less(a, b)"},
                                                 {"a <= b", "lessequal(a, b)"},
                                                 {"f(x) > 1", "greater(f(x), 1)"},
                                                 {"a < b < c", "less(a, b)", 5},
                                                 {"a == b", ""},
                                                 {"a", ""}},
                                                &QVSLComparisonText);
}

// Square brackets in the expected text mark an array, braces a table, and "{}" counts as an empty
// table. Mixed entries, nested tables, trailing commas and line feeds between entries make the
// parse fail. Arithmetic is not read here, so "a + 1" stops after the name.
TEST(QVSLTableOrAtomInitializerParser, LiteralsTablesAndArrays)
{
    CheckShapes<QVSLTableOrAtomInitializerParser>({{"{}", "{}"},
                                                   {"{ }", "{}"},
                                                   {"{1: 2, x: y}", "{1: 2, x: y}"},
                                                   {"{\"a\" : true,b:0.5}", "{\"a\": true, b: 0.5f}"},
                                                   {"{1, 2, 3}", "[1, 2, 3]"},
                                                   {"{ 1 , 2 }", "[1, 2]"},
                                                   {"\"text\"", "\"text\""},
                                                   {"-2", "-2"},
                                                   {"0.5", "0.5f"},
                                                   {"Name", "Name"},
                                                   {"trueish", "trueish"},
                                                   {"{1, 2,}", ""},
                                                   {"{1: 2, 3}", ""},
                                                   {"{1: {2: 3}}", ""},
                                                   {"{1: 2,\n3: 4}", ""},
                                                   {"{1,\n2}", ""},
                                                   {"a + 1", "a", 1}},
                                                  &QVSLValueText);
}

// The trace starts with the innermost failure and works outwards; both enclosing expressions
// report column 1, where the parenthesis opened.
TEST(QVSLExpressionParser, ErrorTraceOfAnUnclosedParenthesis)
{
    QVSLTestParse<QVSLExpressionParser> parse("(a + b\n");
    EXPECT_FALSE(parse.Succeeded());
    // The closing keyword takes the line feed and stops after it. Every alternative of the
    // additive and multiplicative levels got equally far, so the trace follows the last one,
    // the plain primary, and those unnamed levels add no line.
    EXPECT_EQ(parse.ErrorText(), "(Line 2, Col 2) Syntax Error, got \n, expected ')'.\n"
                                 "(Line 1, Col 1) While attempting to parse Paren Expression\n"
                                 "(Line 1, Col 1) While attempting to parse Primary Expression\n");
}
