/*
 * Indents text on its way to the wrapped buffer. No put area is set up, so characters arrive one
 * at a time in overflow, which tracks line starts between calls.
 */
#include "rules/QVSLIndentingWOStreamBuf.h"

QVSLIndentingWOStreamBuf::int_type QVSLIndentingWOStreamBuf::overflow(int_type inCharacter)
{
    // An end-of-file argument carries no character to write, so report success with a value that
    // differs from eof.
    if (traits_type::eq_int_type(inCharacter, traits_type::eof()))
        return traits_type::not_eof(inCharacter);
    const char character = traits_type::to_char_type(inCharacter);
    // A newline at a line start gets no blanks, which keeps empty lines empty: "a\n\nb" becomes "
    // a\n\n    b".
    if (mAtLineStart && character != '\n')
    {
        // A short write of the indent is reported as failure before the character itself is sent.
        if (mpTarget->sputn("    ", 4) != 4)
            return traits_type::eof();
    }
    mAtLineStart = character == '\n';
    return mpTarget->sputc(character);
}

int QVSLIndentingWOStreamBuf::sync()
{
    return mpTarget->pubsync();
}
