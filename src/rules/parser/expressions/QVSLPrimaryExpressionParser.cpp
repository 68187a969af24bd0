/*
 * Parses and compiles a single operand of an arithmetic expression. Parse offers eight
 * alternatives and the base records the winner in mChosen; GetLiteral and Compile then switch on
 * that index. Names, parentheses and property reads compile themselves, while literals become
 * constants of the body. The alternatives are included here and not in the header because the
 * parenthesised expression's header leads back, through the expression headers, to this class's
 * own.
 */
#include "rules/parser/expressions/QVSLPrimaryExpressionParser.h"

#include "rules/parser/expressions/QVSLArrayInitializerParser.h"
#include "rules/parser/expressions/QVSLAtomReferenceParser.h"
#include "rules/parser/expressions/QVSLParenExpressionParser.h"
#include "rules/parser/expressions/QVSLPropertyExpressionParser.h"
#include "rules/parser/terminals/QVSLBoolParser.h"
#include "rules/parser/terminals/QVSLFloatParser.h"
#include "rules/parser/terminals/QVSLIntParser.h"
#include "rules/parser/terminals/QVSLStringParser.h"
#include "rules/program/QVSLRuleScope.h"
#include "rules/program/QVSLUserRuleDef.h"
#include "runtime/text/QVString.h"

// 8 is the number of alternatives that Parse lists; the two must agree.
QVSLPrimaryExpressionParser::QVSLPrimaryExpressionParser() : QVSLAnyOfBaseParser("Primary Expression", 8) {}

QVSLPrimaryExpressionParser::~QVSLPrimaryExpressionParser() = default;

bool QVSLPrimaryExpressionParser::Parse(QVSLParseCursor& ioCursor)
{
    // The order here fixes the indexes used below: each static_cast of mChildren[n] relies on
    // position n holding that type, and nothing checks it at run time. An alternative added in the
    // middle shifts the later cases of both switches.
    return ParseAlternatives(ioCursor, {
                                           AcquireNode<QVSLAtomReferenceParser>(ioCursor),
                                           AcquireNode<QVSLParenExpressionParser>(ioCursor),
                                           AcquireNode<QVSLPropertyExpressionParser>(ioCursor),
                                           AcquireNode<QVSLBoolParser>(ioCursor),
                                           AcquireNode<QVSLFloatParser>(ioCursor),
                                           AcquireNode<QVSLIntParser>(ioCursor),
                                           AcquireNode<QVSLStringParser>(ioCursor),
                                           AcquireNode<QVSLArrayInitializerParser>(ioCursor),
                                       });
}

QVSLLiteral QVSLPrimaryExpressionParser::GetLiteral() const
{
    QVSLLiteral literal;
    // Parentheses (1), property reads (2) and arrays (7) fall to the default and leave the literal
    // as constructed, since none of them fits this plain form.
    switch (mChosen)
    {
    case 0:
        literal.mKind = QVSLLiteral::QVKind::QV_REFERENCE;
        literal.mName = static_cast<const QVSLAtomReferenceParser*>(mChildren[0])->GetIdentifier();
        break;
    case 3:
        literal.mKind = QVSLLiteral::QVKind::QV_BOOL;
        literal.mNumber = static_cast<const QVSLBoolParser*>(mChildren[3])->GetValue() ? 1.0 : 0.0;
        break;
    case 4:
        literal.mKind = QVSLLiteral::QVKind::QV_FLOAT;
        literal.mNumber = static_cast<const QVSLFloatParser*>(mChildren[4])->GetValue();
        break;
    case 5:
        literal.mKind = QVSLLiteral::QVKind::QV_INT;
        literal.mNumber = static_cast<const QVSLIntParser*>(mChildren[5])->GetValue();
        break;
    case 6:
        literal.mKind = QVSLLiteral::QVKind::QV_STRING;
        literal.mText = QVString(static_cast<const QVSLStringParser*>(mChildren[6])->GetText());
        break;
    default:
        break;
    }
    return literal;
}

bool QVSLPrimaryExpressionParser::Compile(QVSL& ioProgram, QVSLUserRuleDef& ioDefinition, QVSLRuleScope& ioScope,
                                          QVArray<QVSLStackRef>& ioOperands) const
{
    // A literal becomes a constant of the body under the placeholder name of its kind.
    const auto addConstant = [&](const char* inPlaceholder, const QVSLAtom& inValue) {
        // The placeholder is shared by the constants of one kind: in "2 * 3" both numbers are
        // added under "__Inline_Number__", each with its own atom. The operand is therefore taken
        // from AddLocalAtom and not looked up by name.
        ioScope.AddLocalName(QVEnum(inPlaceholder));
        ioOperands.Add(ioDefinition.AddLocalAtom(inValue));
        return true;
    };

    // Starts false so that a node with no chosen alternative ends in the error report below.
    bool compiled = false;
    switch (mChosen)
    {
    case 0:
        compiled = static_cast<const QVSLAtomReferenceParser*>(mChildren[0])
                       ->CompileTerm(ioProgram, ioDefinition, ioScope, ioOperands);
        break;
    case 1:
        // The inner expression appends straight to the caller's ioOperands, so "(a)" yields the
        // same operand as "a".
        compiled = static_cast<const QVSLParenExpressionParser*>(mChildren[1])
                       ->GetInner()
                       ->Compile(ioProgram, ioDefinition, ioScope, ioOperands);
        break;
    case 2:
        compiled = static_cast<const QVSLPropertyExpressionParser*>(mChildren[2])
                       ->Compile(ioProgram, ioDefinition, ioScope, ioOperands);
        break;
    case 3:
        compiled = addConstant("__Inline_Bool__", GetLiteral().MakeValueAtom());
        break;
    case 4:
    // Floats and ints share one path, because GetLiteral has already stored either value in
    // mNumber.
    case 5:
        compiled = addConstant("__Inline_Number__", GetLiteral().MakeValueAtom());
        break;
    case 6:
        compiled = addConstant("__Inline_String__", GetLiteral().MakeValueAtom());
        break;
    case 7:
    {
        // An array whose values cannot all be built fails the expression: a half-built table
        // would silently stand for the literal.
        QVSLAtom table;
        if (static_cast<const QVSLArrayInitializerParser*>(mChildren[7])->Compile(ioProgram, table))
            compiled = addConstant("__Inline_Array__", table);
        break;
    }
    default:
        break;
    }
    // Reported on top of any error from deeper down, so a bad name inside nested parentheses
    // yields one such message per level.
    if (!compiled)
        ReportError("While Generating instructions for primary expression ");
    return compiled;
}
