#pragma once

#include <streambuf>

// The buffer of QVSLIndentingWOStream: passes every character on to the wrapped buffer and puts
// four blanks before the first character of every line that is not empty.
//
// Wrapping an indenting buffer in another one does not chain them: the new buffer writes to the
// same final buffer with four more blanks, so a character is passed on once however deep the
// printout is nested. The output is the same as that of a chain of buffers.
class QVSLIndentingWOStreamBuf : public std::streambuf
{
public:
    explicit QVSLIndentingWOStreamBuf(std::streambuf* ioTarget);

protected:
    int_type overflow(int_type inCharacter) override;
    int sync() override;

private:
    std::streambuf* mpTarget;
    int mIndent = 4;
    // Whether the final buffer stands at the start of a line; shared by every level that writes
    // to it, owned by the outermost one.
    bool mAtLineStart = true;
    bool* mpAtLineStart = &mAtLineStart;
};
