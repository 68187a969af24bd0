#pragma once

#include "runtime/QVEnum.h"
#include "runtime/QVString.h"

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
};
