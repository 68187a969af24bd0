#pragma once

#include <cstdint>

// The result codes of the shader layer, shaped like the Windows compiler's: negative values are
// failures. Only the codes the compiler, includer and blob creator give are listed.
constexpr int32_t QV_SHADER_S_OK = 0;
constexpr int32_t QV_SHADER_E_FAIL = static_cast<int32_t>(0x80004005u);
constexpr int32_t QV_SHADER_E_INVALIDARG = static_cast<int32_t>(0x80070057u);
constexpr int32_t QV_SHADER_E_OUTOFMEMORY = static_cast<int32_t>(0x8007000Eu);
// A missing file or folder (from errno ENOENT / ENOTDIR).
constexpr int32_t QV_SHADER_E_FILE_NOT_FOUND = static_cast<int32_t>(0x80070002u);
constexpr int32_t QV_SHADER_E_PATH_NOT_FOUND = static_cast<int32_t>(0x80070003u);

// The first word of every SPIR-V module; the compiled programs of this layer are SPIR-V, so the
// word tells them apart from anything else found in a cache file.
constexpr uint32_t QV_SHADER_SPIRV_MAGIC = 0x07230203u;
