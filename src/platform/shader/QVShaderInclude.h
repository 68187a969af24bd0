#pragma once

#include <cstdint>

// The compiler's question for the text of an #include: Open answers with bytes the handler
// keeps until the compiler calls Close with them. Quoted includes ask with
// QV_INCLUDE_LOCAL, angle-bracket includes with QV_INCLUDE_SYSTEM. A negative result is a
// failure: the compile then fails with an error naming the file.
class QVShaderInclude
{
public:
    static constexpr int32_t QV_INCLUDE_LOCAL = 0;
    static constexpr int32_t QV_INCLUDE_SYSTEM = 1;

    virtual int32_t Open(int32_t inIncludeType, const char* inFileName, const void* inParentData,
                         const void** outData, uint32_t* outBytes) = 0;
    virtual int32_t Close(const void* inData) = 0;

protected:
    ~QVShaderInclude() = default;
};
