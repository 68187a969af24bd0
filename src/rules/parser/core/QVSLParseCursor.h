#pragma once

#include <cstdint>
#include <string>

class QVSLParseSession;

// A place in the source text of one parse: a plain value that parsers copy, save and restore
// freely. The text is one NUL-terminated block of 8-bit characters that outlives the parse.
// Line and column are 0-based and printed plus one; the offset counts the characters consumed
// since the start of the text, so lengths are differences of offsets.
struct QVSLParseCursor
{
    const char* mpPosition = nullptr;
    int32_t mLine = 0;
    int32_t mColumn = 0;
    int32_t mOffset = 0;
    // The parse this cursor belongs to (its memo and nesting guard); null for a bare run.
    QVSLParseSession* mpSession = nullptr;

    static QVSLParseCursor AtStart(const char* inText, QVSLParseSession* inSession = nullptr)
    {
        QVSLParseCursor cursor;
        cursor.mpPosition = inText;
        cursor.mpSession = inSession;
        return cursor;
    }

    bool IsNull() const { return mpPosition == nullptr; }
    char GetCharacter() const { return *mpPosition; }
    bool IsAtEnd() const { return *mpPosition == '\0'; }

    // Consumes the character under the cursor. A line feed counts as column 0 of the line that
    // follows it, so the line changes when the line feed comes under the cursor, not after it.
    // Carriage returns are ordinary characters here. Never called on the terminating NUL.
    void Advance()
    {
        ++mpPosition;
        ++mOffset;
        ++mColumn;
        if (*mpPosition == '\n')
        {
            ++mLine;
            mColumn = 0;
        }
    }

    // Takes characters into ioText while the one under the cursor is not the terminating NUL
    // and belongs to the class; answers how many were taken.
    template <typename CharacterClass>
    int32_t TakeWhile(CharacterClass inBelongs, std::string& ioText)
    {
        int32_t taken = 0;
        while (!IsAtEnd() && inBelongs(GetCharacter()))
        {
            ioText += GetCharacter();
            Advance();
            ++taken;
        }
        return taken;
    }
};
