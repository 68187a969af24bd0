/*
 * Parses the operands from which products and sums are built, and reads simple ones back as plain
 * literals. Parse offers eight alternatives, the base class records the chosen index in mChosen,
 * and GetLiteral switches on that index, so it is useful only after a parse. The alternatives'
 * headers are included here because the parentheses header leads back, through the expression
 * headers, to this class's own header.
 */
#include "rules/QVSLPrimaryExpressionParser.h"

#include "rules/QVSLArrayInitializerParser.h"
#include "rules/QVSLAtomReferenceParser.h"
#include "rules/QVSLBoolParser.h"
#include "rules/QVSLFloatParser.h"
#include "rules/QVSLIntParser.h"
#include "rules/QVSLParenExpressionParser.h"
#include "rules/QVSLPropertyExpressionParser.h"
#include "rules/QVSLStringParser.h"

// The 8 matches the number of alternatives that Parse lists.
QVSLPrimaryExpressionParser::QVSLPrimaryExpressionParser() : QVSLAnyOfBaseParser("Primary Expression", 8) {}

QVSLPrimaryExpressionParser::~QVSLPrimaryExpressionParser() = default;

bool QVSLPrimaryExpressionParser::Parse(QVSLParseCursor& ioCursor)
{
    // The position in this list becomes the index used by GetLiteral, so reordering entries means
    // changing its cases and casts too. All eight nodes are acquired, in this order, before the
    // first alternative is tried.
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
    // The casts below are unchecked and rely on mChosen naming the same position as in Parse: 0
    // reference, 3 bool, 4 float, 5 int, 6 string.
    switch (mChosen)
    {
    case 0:
        literal.mKind = QVSLLiteral::QVKind::QV_REFERENCE;
        literal.mName = static_cast<const QVSLAtomReferenceParser*>(mChildren[0])->GetIdentifier();
        break;
    case 3:
        literal.mKind = QVSLLiteral::QVKind::QV_BOOL;
        // A bool shares the number field, true as 1.0 and false as 0.0, so mKind is needed to tell
        // it from a number.
        literal.mNumber = static_cast<const QVSLBoolParser*>(mChildren[3])->GetValue() ? 1.0 : 0.0;
        break;
    case 4:
        literal.mKind = QVSLLiteral::QVKind::QV_FLOAT;
        literal.mNumber = static_cast<const QVSLFloatParser*>(mChildren[4])->GetValue();
        break;
    case 5:
        literal.mKind = QVSLLiteral::QVKind::QV_INT;
        // The whole number is widened to a double, so 7 is held as 7.0 and the kind alone records
        // that it was an integer.
        literal.mNumber = static_cast<const QVSLIntParser*>(mChildren[5])->GetValue();
        break;
    case 6:
        literal.mKind = QVSLLiteral::QVKind::QV_STRING;
        literal.mText = QVString(static_cast<const QVSLStringParser*>(mChildren[6])->GetText());
        break;
    // Parentheses (1), property expressions (2) and arrays (7) have no plain literal form, so the
    // kind stays QV_NONE, as it does when nothing was chosen.
    default:
        break;
    }
    return literal;
}
