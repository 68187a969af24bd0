/*
 * Checks bracket nesting in preprocessed text with a stack of expected closing characters. Each
 * line is either a directive, which can only change the reported file and line, or code, whose
 * brackets are pushed and matched. Strings are skipped but comments are not recognised, so they
 * have to be gone already.
 */
#include "platform/shader/QVShaderBracketCheck.h"

#include <cstdlib>
#include <vector>

namespace
{
// File and line are stored with the bracket because a later directive may change both before an
// error is reported.
struct Open
{
    char mClose;
    std::string mFile;
    long mLine;
};

char Closing(char inOpen)
{
    switch (inOpen)
    {
    case '(':
        return ')';
    case '[':
        return ']';
    default:
        return '}';
    }
}

// "#line 12" or "#line 12 \"Common.fxh\"": the next line is line 12 of that file.
void ReadLineDirective(const std::string& inLine, long& ioLine, std::string& ioFile)
{
    // The caller cuts the text so that "#" is at 0; starting at 1 also accepts spaces before
    // "line".
    size_t at = inLine.find_first_not_of(" \t", 1);
    if (at == std::string::npos || inLine.compare(at, 4, "line") != 0)
        return;
    at += 4;
    char* end = nullptr;
    const long line = std::strtol(inLine.c_str() + at, &end, 10);
    if (end == inLine.c_str() + at)
        return;
    ioLine = line - 1;
    const size_t quote = inLine.find('"', static_cast<size_t>(end - inLine.c_str()));
    const size_t closing = quote == std::string::npos ? std::string::npos : inLine.find('"', quote + 1);
    if (closing != std::string::npos)
        ioFile = inLine.substr(quote + 1, closing - quote - 1);
}

bool Report(const std::string& inFile, long inLine, const std::string& inText, std::string& outError)
{
    outError = "ERROR: " + inFile + ":" + std::to_string(inLine) + ": " + inText + "\n";
    return false;
}
} // namespace

bool QVShaderBracketCheck(const std::string& inPreprocessed, const std::string& inName, std::string& outError)
{
    std::vector<Open> open;
    std::string file = inName;
    long line = 0;
    size_t start = 0;
    while (start < inPreprocessed.size())
    {
        size_t end = inPreprocessed.find('\n', start);
        // A last line without a line break runs to the end; start then passes the size and the
        // loop ends.
        if (end == std::string::npos)
            end = inPreprocessed.size();
        const std::string text = inPreprocessed.substr(start, end - start);
        start = end + 1;
        ++line;
        const size_t first = text.find_first_not_of(" \t\r");
        if (first != std::string::npos && text[first] == '#')
        {
            ReadLineDirective(text.substr(first), line, file);
            continue;
        }
        // Starts afresh on each line, so an unclosed quote hides brackets no further than its own
        // line.
        bool inString = false;
        for (size_t i = 0; i < text.size(); ++i)
        {
            const char c = text[i];
            if (inString)
            {
                if (c == '\\')
                    ++i;
                else if (c == '"')
                    inString = false;
                continue;
            }
            if (c == '"')
                inString = true;
            else if (c == '(' || c == '[' || c == '{')
                open.push_back({Closing(c), file, line});
            else if (c == ')' || c == ']' || c == '}')
            {
                if (open.empty())
                    return Report(file, line, std::string("'") + c + "' closes nothing", outError);
                // For "VS(float4 i[2)" the stack holds ")" and then "]", so the ")" meets "]" and
                // is refused.
                if (open.back().mClose != c)
                    return Report(file, line,
                                  std::string("'") + c + "' where '" + open.back().mClose + "' closes what line " +
                                      std::to_string(open.back().mLine) + " opened",
                                  outError);
                open.pop_back();
            }
        }
    }
    // Several brackets may be open; the one opened last is reported.
    if (!open.empty())
        return Report(open.back().mFile, open.back().mLine,
                      std::string("never closed: '") + open.back().mClose + "' expected", outError);
    return true;
}
