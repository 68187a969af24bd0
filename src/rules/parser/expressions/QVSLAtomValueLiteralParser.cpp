/*
 * Turns the chosen literal into an atom in two steps: GetLiteral copies it into a plain record,
 * and CompileValue makes the atom from that record. A name is the one kind that needs the program,
 * because its value comes from the global scope.
 */
#include "rules/parser/expressions/QVSLAtomValueLiteralParser.h"

#include "rules/program/QVSL.h"

QVSLAtomValueLiteralParser::QVSLAtomValueLiteralParser() : QVSLAnyOfParser("Atom Value Literal") {}

QVSLAtomValueLiteralParser::~QVSLAtomValueLiteralParser() = default;

QVSLLiteral QVSLAtomValueLiteralParser::GetLiteral() const
{
    QVSLLiteral literal;
    // The case numbers and GetChild indexes follow the order of the alternatives in the base class
    // list, so reordering that list means changing them too.
    switch (mChosen)
    {
    case 0:
        literal.mKind = QVSLLiteral::QVKind::QV_FLOAT;
        literal.mNumber = GetChild<0>()->GetValue();
        break;
    case 1:
        literal.mKind = QVSLLiteral::QVKind::QV_INT;
        // Ints share mNumber with floats and bools; mKind alone tells 1, 1.0 and true apart.
        literal.mNumber = GetChild<1>()->GetValue();
        break;
    case 2:
        literal.mKind = QVSLLiteral::QVKind::QV_BOOL;
        literal.mNumber = GetChild<2>()->GetValue() ? 1.0 : 0.0;
        break;
    case 3:
        literal.mKind = QVSLLiteral::QVKind::QV_STRING;
        literal.mText = QVString(GetChild<3>()->GetText());
        break;
    case 4:
        literal.mKind = QVSLLiteral::QVKind::QV_REFERENCE;
        literal.mName = GetChild<4>()->GetIdentifier();
        break;
    default:
        break;
    }
    return literal;
}

bool QVSLAtomValueLiteralParser::CompileValue(QVSL& ioProgram, QVSLAtom& outAtom) const
{
    const QVSLLiteral literal = GetLiteral();
    switch (literal.mKind)
    {
    case QVSLLiteral::QVKind::QV_FLOAT:
    case QVSLLiteral::QVKind::QV_INT:
    case QVSLLiteral::QVKind::QV_BOOL:
    case QVSLLiteral::QVKind::QV_STRING:
        outAtom = literal.MakeValueAtom();
        return true;
    case QVSLLiteral::QVKind::QV_REFERENCE:
        if (ioProgram.GetGlobalScope().FindAtom(literal.mName, outAtom))
            return true;
        ReportError(QVString("Global ") + literal.mName.c_str() + " is Unknown");
        return false;
    // With no literal chosen this fails without reporting an error here.
    default:
        return false;
    }
}
