/*
 * Brings one rule file into the program: its bytes are normalised to text, the text is parsed as a
 * whole, and the accepted body is compiled block by block. Compilation starts only after the parse
 * succeeded, so a syntax error anywhere keeps every block of that file from being compiled.
 */
#include "rules/program/QVSL.h"

#include "rules/parser/core/QVSLParseSession.h"
#include "rules/parser/definitions/QVSLFileBlockParser.h"
#include "rules/parser/definitions/QVSLFileBodyParser.h"
#include "rules/parser/definitions/QVSLFileParser.h"
#include "rules/program/QVSLDebugOutput.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/io/QVFileOpen.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace
{
// The text of a rule file as a text-mode read gives it: every carriage return + line feed pair
// becomes one line feed; the text ends at its first NUL.
std::string ToText(const std::string& inBytes)
{
    std::string text;
    text.reserve(inBytes.size());
    for (size_t i = 0; i < inBytes.size(); ++i)
    {
        const char character = inBytes[i];
        if (character == '\0')
            break;
        // Only the carriage return is dropped; the next pass adds the line feed. "a\r\nb" becomes
        // "a\nb", and a lone carriage return stays.
        if (character == '\r' && i + 1 < inBytes.size() && inBytes[i + 1] == '\n')
            continue;
        text += character;
    }
    return text;
}
} // namespace

QVSL::QVSL() = default;

QVSL::~QVSL() = default;

bool QVSL::ParseFile(const QVString& inPath)
{
    std::fstream file;
    if (!QVOpenFileStream(file, inPath, false))
        return false;
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    file.close();
    const std::string text = ToText(bytes);
    // ToText cut the text at the first NUL, so the C string carries all of it.
    return ParseText(text.c_str());
}

bool QVSL::ParseText(const char* inText)
{
    // Parser and session both live until Compile returns, because the body it walks comes from
    // this parse.
    QVSLFileParser parser;
    QVSLParseSession session;
    if (!session.Run(parser, inText ? inText : ""))
    {
        std::ostringstream error;
        session.PrintError(parser, error);
        const QVString text(error.str());
        QVSLWriteDebugOutput(text);
        QVReportError("..\\QVSL", __LINE__, text);
        return false;
    }
    return Compile(*parser.GetBody());
}

bool QVSL::Compile(const QVSLFileBodyParser& inBody)
{
    bool result = true;
    inBody.ForEachElement(
        [&](QVSLFileBlockParser* inBlock)
        {
            result = inBlock->Compile(*this);
            // The answer tells the walk whether to go on, so result ends as that of the failing
            // block, or stays true when there are no blocks.
            return result;
        });
    return result;
}
