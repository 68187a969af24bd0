#pragma once

#include "rules/values/QVSLAtom.h"

#include <cstdint>

// The tag byte before every key and value of a QVON body: the atom type + 1 for nil to
// identifier, 11 for a string, 12 for a table; 0 ends a body. 10 is never written.
enum class QVONTag : uint8_t
{
    QV_END = 0,
    QV_NIL = 1,
    QV_CONCEPT = 2,
    QV_REFERENCE = 3,
    QV_BOOL = 4,
    QV_NUMBER = 5,
    QV_UNSIGNED = 6,
    QV_VECTOR = 7,
    QV_PRECISE_VECTOR = 8,
    QV_ID = 9,
    QV_STRING = 11,
    QV_TABLE = 12,
};

// The tag of an atom type.
constexpr QVONTag QVONTagOfType(QVSLAtomType inType)
{
    return static_cast<QVONTag>(inType <= QVSL_ATOM_ID ? inType + 1 : inType + 2);
}
