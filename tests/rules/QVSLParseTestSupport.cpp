/*
 * Writes parsed expressions, literals and initial values as compact text, so that a test can check
 * the shape of a parse with one string. Control descends from comparison through additive and
 * multiplicative to primary, and returns to the expression level for parentheses and property
 * arguments. At each choice the chosen number says which child may be read, so the case numbers
 * must follow the order of the alternatives in the parser classes.
 */
#include "QVSLParseTestSupport.h"

#include "rules/parser/expressions/QVSLArrayInitializerParser.h"
#include "rules/parser/expressions/QVSLAtomReferenceParser.h"
#include "rules/parser/expressions/QVSLComparisonExpressionParser.h"
#include "rules/parser/expressions/QVSLExpressionParser.h"
#include "rules/parser/expressions/QVSLParenExpressionParser.h"
#include "rules/parser/expressions/QVSLPropertyExpressionParser.h"
#include "rules/parser/expressions/QVSLTableOrAtomInitializerParser.h"
#include "rules/parser/terminals/QVSLBoolParser.h"
#include "rules/parser/terminals/QVSLFloatParser.h"
#include "rules/parser/terminals/QVSLIntParser.h"
#include "rules/parser/terminals/QVSLStringParser.h"

namespace
{
std::string AdditiveText(const QVSLAdditiveExpressionParser& inAdditive);

std::string FloatText(double inValue)
{
    // The stream's default format keeps six significant digits: 0.5 gives "0.5f", 2.0 gives "2f"
    // and 1234567.0 gives "1.23457e+06f". Values that differ only beyond that print alike.
    std::ostringstream stream;
    stream << inValue << "f";
    return stream.str();
}

std::string LiteralText(const QVSLLiteral& inLiteral)
{
    // Floats, integers and booleans share one double, so the kind decides the form: 3 prints as
    // "3f" when float, "3" when integer and "true" when boolean. Text in quotes is not escaped.
    switch (inLiteral.mKind)
    {
    case QVSLLiteral::QVKind::QV_FLOAT:
        return FloatText(inLiteral.mNumber);
    case QVSLLiteral::QVKind::QV_INT:
        return std::to_string(static_cast<int64_t>(inLiteral.mNumber));
    case QVSLLiteral::QVKind::QV_BOOL:
        return inLiteral.mNumber != 0.0 ? "true" : "false";
    case QVSLLiteral::QVKind::QV_STRING:
        return "\"" + inLiteral.mText.GetStd() + "\"";
    case QVSLLiteral::QVKind::QV_REFERENCE:
        return inLiteral.mName.GetString().GetStd();
    default:
        return "?";
    }
}

std::string ArrayText(const QVSLArrayInitializerParser& inArray)
{
    std::string text = "[";
    inArray.GetElements()->ForEachElement([&text](QVSLAtomValueLiteralParser* inElement) {
        // The text starts with the bracket alone, so a size above 1 means that an element has been
        // written and a separator is due.
        if (text.size() > 1)
            text += ", ";
        text += QVSLLiteralText(*inElement);
        return true;
    });
    return text + "]";
}

std::string PrimaryText(const QVSLPrimaryExpressionParser& inPrimary)
{
    switch (inPrimary.GetChosen())
    {
    case 1:
        // Parentheses leave no mark of their own, since the nesting shows the grouping: (1 + 2) *
        // 3 becomes "mul(add(1, 2), 3)".
        return QVSLExpressionText(
            *static_cast<const QVSLParenExpressionParser*>(inPrimary.GetChosenChild())->GetInner());
    case 2:
    {
        // The chosen number is the only evidence of the child's type here, so number and cast must
        // change together.
        const auto* property = static_cast<const QVSLPropertyExpressionParser*>(inPrimary.GetChosenChild());
        std::string text = property->GetPropertyName().GetString().GetStd() + "(";
        const QVSLRuleParameterListParser* arguments = property->GetArguments();
        for (int32_t i = 0; i < arguments->GetArgumentCount(); ++i)
            text += (i > 0 ? ", " : "") + QVSLExpressionText(*arguments->GetArgument(i));
        return text + ")";
    }
    case 7:
        return ArrayText(*static_cast<const QVSLArrayInitializerParser*>(inPrimary.GetChosenChild()));
    default:
        // Every alternative without a case above is taken to be a literal.
        return LiteralText(inPrimary.GetLiteral());
    }
}

std::string MultiplicativeText(const QVSLMultiplicativeExpressionParser& inMultiplicative)
{
    // Both sides of a product or quotient are primaries, so a node holds just two operands and a
    // longer chain shows up through parentheses: 2 * (3 * 4) becomes "mul(2, mul(3, 4))".
    switch (inMultiplicative.GetChosen())
    {
    case 0:
    {
        const auto* node = inMultiplicative.GetChild<0>();
        return "mul(" + PrimaryText(*node->GetLeft()) + ", " + PrimaryText(*node->GetRight()) + ")";
    }
    case 1:
    {
        const auto* node = inMultiplicative.GetChild<1>();
        return "div(" + PrimaryText(*node->GetLeft()) + ", " + PrimaryText(*node->GetRight()) + ")";
    }
    case 2:
        // A lone operand passes through without a wrapper, so a plain 7 stays "7" at this level
        // and the additive one.
        return PrimaryText(*inMultiplicative.GetChild<2>());
    default:
        return "?";
    }
}

std::string AdditiveText(const QVSLAdditiveExpressionParser& inAdditive)
{
    // The operands are multiplicative, which makes precedence visible: 1 + 2 * 3 takes case 0, its
    // right side becomes "mul(2, 3)", and the result is "add(1, mul(2, 3))".
    switch (inAdditive.GetChosen())
    {
    case 0:
    {
        const auto* node = inAdditive.GetChild<0>();
        return "add(" + MultiplicativeText(*node->GetLeft()) + ", " + MultiplicativeText(*node->GetRight()) + ")";
    }
    case 1:
    {
        const auto* node = inAdditive.GetChild<1>();
        return "sub(" + MultiplicativeText(*node->GetLeft()) + ", " + MultiplicativeText(*node->GetRight()) + ")";
    }
    case 2:
        return MultiplicativeText(*inAdditive.GetChild<2>());
    default:
        return "?";
    }
}

// A template because the comparison nodes have separate types that share only the form of GetLeft
// and GetRight.
template <typename Node>
std::string BinaryText(const char* inName, const Node& inNode)
{
    return std::string(inName) + "(" + AdditiveText(*inNode.GetLeft()) + ", " + AdditiveText(*inNode.GetRight()) + ")";
}
} // namespace

std::string QVSLExpressionText(const QVSLExpressionParser& inExpression)
{
    // The additive child is read only when the first alternative was chosen; other expressions
    // print as "?".
    return inExpression.GetChosen() == 0 ? AdditiveText(*inExpression.GetAdditive()) : "?";
}

std::string QVSLComparisonText(const QVSLComparisonExpressionParser& inComparison)
{
    // Only the operator names differ between the cases. A greater comparison of 1 with 2 + 3 gives
    // "greater(1, add(2, 3))".
    switch (inComparison.GetChosen())
    {
    case 0:
        return BinaryText("greater", *inComparison.GetChild<0>());
    case 1:
        return BinaryText("greaterequal", *inComparison.GetChild<1>());
    case 2:
        return BinaryText("less", *inComparison.GetChild<2>());
    case 3:
        return BinaryText("lessequal", *inComparison.GetChild<3>());
    default:
        return "?";
    }
}

std::string QVSLLiteralText(const QVSLAtomValueLiteralParser& inLiteral)
{
    return LiteralText(inLiteral.GetLiteral());
}

std::string QVSLValueText(const QVSLTableOrAtomInitializerParser& inValue)
{
    switch (inValue.GetChosen())
    {
    case 0:
        return QVSLLiteralText(*inValue.GetChild<0>());
    case 1:
    {
        std::string text = "{";
        // A table without a value list has null here and prints as "{}".
        if (const QVSLTableValuesParser* values = inValue.GetChild<1>()->GetValues())
        {
            values->ForEachElement([&text](QVSLTableValueParser* inPair) {
                if (text.size() > 1)
                    text += ", ";
                // Keys go through the same literal text as values, so a string key keeps its
                // quotes: key a with integer 1 gives {"a": 1}.
                text += QVSLLiteralText(*inPair->GetKey()) + ": " + QVSLLiteralText(*inPair->GetValue());
                return true;
            });
        }
        return text + "}";
    }
    case 2:
        return ArrayText(*inValue.GetChild<2>());
    default:
        return "?";
    }
}

std::string QVSLToCRLF(const std::string& inText)
{
    std::string text;
    for (const char character : inText)
    {
        // A carriage return goes in before every newline without a look at the character before
        // it, so the input should have bare newlines. The three characters of "a\nb" become the
        // four of "a\r\nb".
        if (character == '\n')
            text += '\r';
        text += character;
    }
    return text;
}
