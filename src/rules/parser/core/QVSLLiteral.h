#pragma once

#include "rules/values/QVSLAtom.h"
#include "runtime/core/QVEnum.h"
#include "runtime/text/QVString.h"

#include <cstdint>

// One literal value as the parse tree holds it, before it becomes a typed value: a number
// (written as a fraction or a whole number), a bool, a string's text as written between its
// quotes, or the name of a global constant it refers to. The compiler turns it into an atom.
struct QVSLLiteral
{
    enum class QVKind : int32_t
    {
        QV_NONE,
        QV_FLOAT,
        QV_INT,
        QV_BOOL,
        QV_STRING,
        QV_REFERENCE,
    };

    QVKind mKind = QVKind::QV_NONE;
    // Number of QV_FLOAT and QV_INT (the value widened to a double); 1.0 or 0.0 for QV_BOOL.
    double mNumber = 0.0;
    // Text of QV_STRING, escapes untranslated.
    QVString mText;
    // Name of QV_REFERENCE.
    QVEnum mName;

    // The value of a number, bool or string literal as an atom: a number atom (the value as a
    // double), a bool atom (1.0 or 0.0) or a string atom of the interned text. Nil for a
    // reference, whose value is the named constant's, and for no literal.
    QVSLAtom MakeValueAtom() const
    {
        switch (mKind)
        {
        case QVKind::QV_FLOAT:
        case QVKind::QV_INT:
            return QVSLAtom::MakeNumber(mNumber);
        case QVKind::QV_BOOL:
            return QVSLAtom::MakeBool(mNumber != 0.0);
        case QVKind::QV_STRING:
            return QVSLAtom::MakeString(QVEnum(mText));
        default:
            return QVSLAtom();
        }
    }
};
