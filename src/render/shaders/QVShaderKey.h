#pragma once

#include "render/shaders/QVShaderDefine.h"
#include "runtime/containers/QVArray.h"
#include "runtime/core/QVEnum.h"
#include "runtime/io/QVFilePath.h"

// What one compilation is asked for, and the key of the shader cache: the effect file, the
// entry point, the shader model as the caller named it ("vs", "vs_4_0", "ps_5_0" ...) and the
// defines in the caller's order (another order is another key).
struct QVShaderKey
{
    QVFilePath mSource;
    QVEnum mEntryPoint;
    QVEnum mShaderModel;
    QVArray<QVShaderDefine> mDefines;
};
