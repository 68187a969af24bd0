#pragma once

#include "runtime/containers/QVRefObject.h"
#include "runtime/containers/QVSmartReference.h"

#include <cstdint>
#include <vector>

// A compiled shader program as the shader cache stores it: a block of bytes with its size. The
// shader compiler hands these out and the binary stream writes and reads them; nothing here
// knows what the bytes mean.
class QVShaderBlob : public QVRefObject
{
public:
    // inSize bytes, all zero.
    explicit QVShaderBlob(uint32_t inSize) : mBytes(inSize) {}

    void* GetBufferPointer() { return mBytes.data(); }
    const void* GetBufferPointer() const { return mBytes.data(); }
    uint32_t GetBufferSize() const { return static_cast<uint32_t>(mBytes.size()); }

private:
    std::vector<uint8_t> mBytes;
};

// Makes an empty blob of inSize bytes for a reader to fill. Returns 0 and sets outBlob on
// success, or an error code (in the manner of the shader compiler's result codes) and leaves
// outBlob null. A creator may also return 0 without a blob; readers treat that as a failure.
using QVShaderBlobCreator = int32_t (*)(uint32_t inSize, QVSmartReference<QVShaderBlob>& outBlob);

// The engine's own creator: a plain heap blob.
int32_t QVCreateShaderBlob(uint32_t inSize, QVSmartReference<QVShaderBlob>& outBlob);

// The creator that readers look up (once per stream). The shader layer may install its own; a
// null creator means that blobs cannot be made, and readers give none. Tests install failing
// creators to exercise the readers' failure paths.
QVShaderBlobCreator QVGetShaderBlobCreator();
void QVSetShaderBlobCreator(QVShaderBlobCreator inCreator);
