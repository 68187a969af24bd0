#pragma once

#include <streambuf>

// The buffer of QVSLIndentingWOStream: passes every character on to the wrapped buffer and puts
// four blanks before the first character of every line that is not empty.
class QVSLIndentingWOStreamBuf : public std::streambuf
{
public:
    explicit QVSLIndentingWOStreamBuf(std::streambuf* ioTarget) : mpTarget(ioTarget) {}

protected:
    int_type overflow(int_type inCharacter) override;
    int sync() override;

private:
    std::streambuf* mpTarget;
    bool mAtLineStart = true;
};
