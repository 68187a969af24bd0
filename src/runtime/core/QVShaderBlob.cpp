/*
 * Keeps the installed blob creator in one atomic pointer that starts at the plain heap creator, so
 * blobs can be made before another is installed.
 */
#include "runtime/core/QVShaderBlob.h"

#include <atomic>

namespace
{
std::atomic<QVShaderBlobCreator> gCreator{&QVCreateShaderBlob};
} // namespace

int32_t QVCreateShaderBlob(uint32_t inSize, QVSmartReference<QVShaderBlob>& outBlob)
{
    outBlob = new QVShaderBlob(inSize);
    return 0;
}

QVShaderBlobCreator QVGetShaderBlobCreator()
{
    return gCreator.load(std::memory_order_acquire);
}

void QVSetShaderBlobCreator(QVShaderBlobCreator inCreator)
{
    gCreator.store(inCreator, std::memory_order_release);
}
