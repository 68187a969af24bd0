#pragma once

#include "runtime/core/QVEnum.h"

// One define of a shader compilation: its name and its value, both interned texts ("1", or an
// instancing count as text).
struct QVShaderDefine
{
    QVEnum mName;
    QVEnum mValue;
};
