/*
 * Indents text on its way to a final buffer. No put area is set up, so each character arrives
 * through overflow, which writes any due blanks first.
 */
#include "rules/parser/core/QVSLIndentingWOStreamBuf.h"

QVSLIndentingWOStreamBuf::QVSLIndentingWOStreamBuf(std::streambuf* ioTarget) : mpTarget(ioTarget)
{
    if (auto* outer = dynamic_cast<QVSLIndentingWOStreamBuf*>(ioTarget))
    {
        // A second level gets indent 8 and borrows the outer level's line-start flag, so the outer
        // buffer must outlive this one.
        mpTarget = outer->mpTarget;
        mIndent = outer->mIndent + 4;
        mpAtLineStart = outer->mpAtLineStart;
    }
}

QVSLIndentingWOStreamBuf::int_type QVSLIndentingWOStreamBuf::overflow(int_type inCharacter)
{
    // An end-of-file argument carries no character; not_eof reports success without writing.
    if (traits_type::eq_int_type(inCharacter, traits_type::eof()))
        return traits_type::not_eof(inCharacter);
    const char character = traits_type::to_char_type(inCharacter);
    if (*mpAtLineStart && character != '\n')
    {
        for (int i = 0; i < mIndent; ++i)
        {
            if (traits_type::eq_int_type(mpTarget->sputc(' '), traits_type::eof()))
                return traits_type::eof();
        }
    }
    *mpAtLineStart = character == '\n';
    return mpTarget->sputc(character);
}

int QVSLIndentingWOStreamBuf::sync()
{
    return mpTarget->pubsync();
}
