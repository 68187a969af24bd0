/*
 * Joins an output stream to its own indenting buffer over the target's buffer.
 */
#include "rules/parser/core/QVSLIndentingWOStream.h"

QVSLIndentingWOStream::QVSLIndentingWOStream(std::ostream& ioTarget) : std::ostream(nullptr), mBuffer(ioTarget.rdbuf())
{
    // The base is constructed before mBuffer, so the buffer is attached only here, which also
    // clears the error state set by the null buffer.
    rdbuf(&mBuffer);
}

std::unique_ptr<QVSLIndentingWOStream> QVSLIndentingWOStream::Wrap(std::ostream& ioTarget)
{
    return std::make_unique<QVSLIndentingWOStream>(ioTarget);
}
