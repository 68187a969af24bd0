#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

class QVShaderInclude;

// A bounded walk over an HLSL source before the compiler's preprocessor runs on it in this
// process. Effect files come from mods, and the preprocessor has no limits of its own: a macro
// that doubles forty times, or a file that includes itself, held the game's start for minutes
// and grew it by gigabytes. The walk follows the includes through the same include handler
// (#ifdef and #ifndef as the preprocessor would where the macro's state is certain, so include
// guards hold; both sides of #if and of any other conditional, so it never sees less than the
// preprocessor) and counts the tokens the macros expand to; it stops at the first limit passed. What it lets through expands within the limits; what it refuses
// gets an error with file and line.
class QVShaderPreprocessCheck
{
public:
    // The expanded source of every effect file the game ships is far below these.
    static constexpr int64_t QV_MAX_EXPANDED_TOKENS = int64_t(1) << 22;
    static constexpr int32_t QV_MAX_INCLUDE_DEPTH = 32;
    static constexpr int32_t QV_MAX_INCLUDES = 4096;
    static constexpr int32_t QV_MAX_EXPANSION_DEPTH = 256;

    // What the walk's include questions were answered, by "0:name" (QV_INCLUDE_LOCAL) or
    // "1:name" (QV_INCLUDE_SYSTEM): the file's text, or nothing for a file that is not there. The
    // preprocessor is answered from it, so that it reads the texts that were checked.
    using Included = std::map<std::string, std::optional<std::string>>;

    // inPreamble: the "#define" lines of the compile's macros (may be empty). True when the
    // source stays within the limits; else outError holds "ERROR: file:line: ..." and a line end.
    static bool Check(const std::string& inPreamble, const std::string& inSource, const std::string& inName,
                      QVShaderInclude* inInclude, Included& outIncluded, std::string& outError);
};
