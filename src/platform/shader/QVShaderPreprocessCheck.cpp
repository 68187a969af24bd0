#include "platform/shader/QVShaderPreprocessCheck.h"

#include "platform/shader/QVShaderInclude.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

namespace
{
struct Macro
{
    bool mFunction = false;
    // Defined where every enclosing conditional was decided (an #ifdef of a certain macro).
    bool mCertain = true;
    std::vector<std::string> mParameters;
    std::vector<std::string> mBody;
};

using Tokens = std::vector<std::string>;

bool IsPreprocessIdentifierStart(char inCharacter)
{
    return std::isalpha(static_cast<unsigned char>(inCharacter)) || inCharacter == '_';
}

bool IsPreprocessIdentifierPart(char inCharacter)
{
    return std::isalnum(static_cast<unsigned char>(inCharacter)) || inCharacter == '_';
}

// The tokens of one logical line: identifiers, numbers, strings and single punctuation
// characters; comments were removed before.
Tokens Tokenize(std::string_view inText)
{
    Tokens tokens;
    size_t at = 0;
    while (at < inText.size())
    {
        const char c = inText[at];
        if (std::isspace(static_cast<unsigned char>(c)))
        {
            ++at;
            continue;
        }
        size_t end = at + 1;
        if (IsPreprocessIdentifierStart(c) || std::isdigit(static_cast<unsigned char>(c)))
        {
            while (end < inText.size() && (IsPreprocessIdentifierPart(inText[end]) || inText[end] == '.'))
                ++end;
        }
        else if (c == '"')
        {
            while (end < inText.size() && inText[end] != '"')
                end += inText[end] == '\\' ? 2 : 1;
            end = std::min(end + 1, inText.size());
        }
        tokens.emplace_back(inText.substr(at, end - at));
        at = end;
    }
    return tokens;
}

// One source as logical lines (continuations joined, comments blanked), each with the number of
// its first physical line.
struct Line
{
    std::string mText;
    int32_t mNumber = 0;
};

std::vector<Line> SplitLines(std::string_view inText)
{
    std::vector<Line> lines;
    std::string current;
    int32_t number = 1;
    int32_t start = 1;
    bool inBlockComment = false;
    for (size_t at = 0; at < inText.size(); ++at)
    {
        const char c = inText[at];
        if (inBlockComment)
        {
            if (c == '*' && at + 1 < inText.size() && inText[at + 1] == '/')
            {
                inBlockComment = false;
                ++at;
                current += ' ';
            }
            else if (c == '\n')
                ++number;
            continue;
        }
        if (c == '/' && at + 1 < inText.size() && inText[at + 1] == '*')
        {
            inBlockComment = true;
            ++at;
            continue;
        }
        if (c == '/' && at + 1 < inText.size() && inText[at + 1] == '/')
        {
            while (at + 1 < inText.size() && inText[at + 1] != '\n')
                ++at;
            continue;
        }
        if (c == '\\' && at + 1 < inText.size() && (inText[at + 1] == '\n' || inText[at + 1] == '\r'))
        {
            // A continuation: the next physical line belongs to this one.
            at += inText[at + 1] == '\r' && at + 2 < inText.size() && inText[at + 2] == '\n' ? 2 : 1;
            ++number;
            continue;
        }
        if (c == '\n')
        {
            lines.push_back({current, start});
            current.clear();
            start = ++number;
            continue;
        }
        current += c;
    }
    lines.push_back({current, start});
    return lines;
}

class Walk
{
public:
    Walk(QVShaderInclude* inInclude, QVShaderPreprocessCheck::Included& outIncluded)
        : mpInclude(inInclude), mrIncluded(outIncluded)
    {
    }

    bool Source(std::string_view inText, const std::string& inName, int32_t inDepth)
    {
        const std::vector<Line> lines = SplitLines(inText);
        // The open conditionals of this file: whether each one's current side is read, whether
        // its sides are decided (an #ifdef or #ifndef of a certain macro) and its condition.
        struct Level
        {
            bool mReading;
            bool mDecided;
            bool mCondition;
            bool mOuterReading;
        };
        std::vector<Level> levels;
        const auto isReading = [&] { return levels.empty() || levels.back().mReading; };
        const auto isCertain = [&] {
            for (const Level& level : levels)
            {
                if (!level.mDecided)
                    return false;
            }
            return mOuterCertain;
        };
        Tokens text;
        int32_t textLine = 1;
        for (const Line& line : lines)
        {
            size_t at = line.mText.find_first_not_of(" \t\r");
            if (at == std::string::npos || line.mText[at] != '#')
            {
                if (isReading())
                {
                    if (text.empty())
                        textLine = line.mNumber;
                    const Tokens tokens = Tokenize(line.mText);
                    text.insert(text.end(), tokens.begin(), tokens.end());
                }
                continue;
            }
            // The text before a directive is expanded with the macros known up to it.
            if (!Expand(text, inName, textLine))
                return false;
            text.clear();
            const Tokens directive = Tokenize(std::string_view(line.mText).substr(at + 1));
            const std::string word = directive.empty() ? std::string() : directive[0];
            const bool outer = isReading();
            if (word == "ifdef" || word == "ifndef")
            {
                const std::string name = directive.size() > 1 ? directive[1] : std::string();
                const auto found = mMacros.find(name);
                const bool decided = found != mMacros.end() ? found->second.mCertain : mUncertain.count(name) == 0;
                const bool condition = (found != mMacros.end()) == (word == "ifdef");
                levels.push_back({outer && (!decided || condition), decided, condition, outer});
            }
            else if (word == "if")
                levels.push_back({outer, false, true, outer});
            else if (word == "elif" || word == "else")
            {
                // Of a decided #ifdef the other side is read when the first was not; every side
                // of anything else is read (the walk does not evaluate conditions).
                if (!levels.empty())
                {
                    Level& level = levels.back();
                    level.mReading = level.mOuterReading && (!level.mDecided || !level.mCondition);
                    level.mDecided = level.mDecided && word == "else";
                }
            }
            else if (word == "endif")
            {
                if (!levels.empty())
                    levels.pop_back();
            }
            else if (!outer)
                continue;
            else if (word == "define" && directive.size() > 1)
                Define(line.mText.substr(at + 1), directive, isCertain());
            else if (word == "undef" && directive.size() > 1)
            {
                // An #undef that may not happen leaves the macro for the expansion count, but
                // no longer certain.
                if (isCertain())
                    mMacros.erase(directive[1]);
                else
                {
                    mUncertain.insert(directive[1]);
                    const auto found = mMacros.find(directive[1]);
                    if (found != mMacros.end())
                        found->second.mCertain = false;
                }
            }
            else if (word == "include")
            {
                const bool certainBefore = mOuterCertain;
                mOuterCertain = isCertain();
                const bool within = Include(line.mText.substr(at + 1), inName, line.mNumber, inDepth);
                mOuterCertain = certainBefore;
                if (!within)
                    return false;
            }
        }
        return Expand(text, inName, textLine);
    }

    const std::string& GetError() const { return mError; }

private:

    bool Fail(const std::string& inName, int32_t inLine, const std::string& inWhat)
    {
        mError = "ERROR: " + inName + ":" + std::to_string(inLine) + ": " + inWhat + "\n";
        return false;
    }

    // "define NAME body" or "define NAME(a, b) body": function-like when "(" follows the name at once.
    void Define(const std::string& inDirective, const Tokens& inTokens, bool inCertain)
    {
        Macro macro;
        const auto before = mMacros.find(inTokens[1]);
        // Defined for certain, or maybe defined here and maybe before.
        macro.mCertain = inCertain || (before != mMacros.end() && before->second.mCertain);
        if (!inCertain)
            mUncertain.insert(inTokens[1]);
        const std::string& name = inTokens[1];
        const size_t nameAt = inDirective.find(name, inDirective.find("define") + 6);
        size_t bodyStart = 2;
        if (nameAt != std::string::npos && nameAt + name.size() < inDirective.size() &&
            inDirective[nameAt + name.size()] == '(')
        {
            macro.mFunction = true;
            size_t at = 3;
            while (at < inTokens.size() && inTokens[at] != ")")
            {
                if (inTokens[at] != ",")
                    macro.mParameters.push_back(inTokens[at]);
                ++at;
            }
            bodyStart = at + 1;
        }
        if (bodyStart < inTokens.size())
            macro.mBody.assign(inTokens.begin() + static_cast<std::ptrdiff_t>(bodyStart), inTokens.end());
        mMacros[name] = std::move(macro);
    }

    bool Include(const std::string& inDirective, const std::string& inName, int32_t inLine, int32_t inDepth)
    {
        const size_t open = inDirective.find_first_of("\"<");
        if (open == std::string::npos)
            return true;
        const size_t close = inDirective.find(inDirective[open] == '"' ? '"' : '>', open + 1);
        if (close == std::string::npos)
            return true;
        const std::string file = inDirective.substr(open + 1, close - open - 1);
        if (inDepth + 1 > QVShaderPreprocessCheck::QV_MAX_INCLUDE_DEPTH)
            return Fail(inName, inLine,
                        "\"" + file + "\" is included " + std::to_string(QVShaderPreprocessCheck::QV_MAX_INCLUDE_DEPTH) +
                            " deep (a file that includes itself?); the effect file is refused");
        if (++mIncludes > QVShaderPreprocessCheck::QV_MAX_INCLUDES)
            return Fail(inName, inLine,
                        "more than " + std::to_string(QVShaderPreprocessCheck::QV_MAX_INCLUDES) +
                            " includes; the effect file is refused");
        if (!mpInclude)
            return true;
        const int32_t type = inDirective[open] == '"' ? QVShaderInclude::QV_INCLUDE_LOCAL : QVShaderInclude::QV_INCLUDE_SYSTEM;
        const std::string key = std::to_string(type) + ":" + file;
        auto known = mrIncluded.find(key);
        if (known == mrIncluded.end())
        {
            const void* data = nullptr;
            uint32_t bytes = 0;
            std::optional<std::string> text;
            if (mpInclude->Open(type, file.c_str(), nullptr, &data, &bytes) >= 0)
            {
                text = data ? std::string(static_cast<const char*>(data), bytes) : std::string();
                mpInclude->Close(data);
            }
            known = mrIncluded.emplace(key, std::move(text)).first;
        }
        // A file that is not there is the compiler's to report.
        if (!known->second)
            return true;
        const std::string text = *known->second;
        return Source(text, file, inDepth + 1);
    }

    // Counts the tokens inTokens expand to, macros replaced as the preprocessor replaces them:
    // a call's arguments are expanded first, before the macro is marked active (so calls nested
    // in arguments expand), and a macro is not replaced inside its own replacement. Every token
    // looked at counts towards the work limit, every token of the result towards the size limit.
    bool Expand(const Tokens& inTokens, const std::string& inName, int32_t inLine)
    {
        if (inTokens.empty())
            return true;
        const int64_t count = Count(inTokens, 0);
        mExpanded = count < 0 ? count : mExpanded + count;
        if (count >= 0 && mExpanded <= QVShaderPreprocessCheck::QV_MAX_EXPANDED_TOKENS &&
            mWork <= QVShaderPreprocessCheck::QV_MAX_EXPANDED_TOKENS)
            return true;
        return Fail(inName, inLine,
                    mTooDeep ? "the macros nest more than " + std::to_string(QVShaderPreprocessCheck::QV_MAX_EXPANSION_DEPTH) +
                                   " deep; the effect file is refused"
                             : "the macros expand to more than " +
                                   std::to_string(QVShaderPreprocessCheck::QV_MAX_EXPANDED_TOKENS) +
                                   " tokens; the effect file is refused");
    }

    // The expanded size of inTokens, at most the limit plus one; -1 once the work or the depth
    // limit is passed. An argument already expanded stands in a replacement as one placeholder
    // token ("\x01" and its number) that counts as its expanded size.
    int64_t Count(const Tokens& inTokens, int32_t inDepth)
    {
        constexpr int64_t kOver = QVShaderPreprocessCheck::QV_MAX_EXPANDED_TOKENS + 1;
        if (inDepth > QVShaderPreprocessCheck::QV_MAX_EXPANSION_DEPTH)
        {
            mTooDeep = true;
            return -1;
        }
        int64_t count = 0;
        for (size_t at = 0; at < inTokens.size(); ++at)
        {
            if (++mWork > QVShaderPreprocessCheck::QV_MAX_EXPANDED_TOKENS)
                return -1;
            const std::string& token = inTokens[at];
            if (!token.empty() && token[0] == '\x01')
            {
                const auto placeholder = mPlaceholders.find(token);
                count += placeholder != mPlaceholders.end() ? placeholder->second : 1;
                if (count > kOver)
                    return kOver;
                continue;
            }
            const auto found = mMacros.find(token);
            const bool isCall = found != mMacros.end() && found->second.mFunction;
            if (found == mMacros.end() || mActive.count(token) != 0 ||
                (isCall && (at + 1 >= inTokens.size() || inTokens[at + 1] != "(")))
            {
                if (++count > kOver)
                    return kOver;
                continue;
            }
            const Macro& macro = found->second;
            Tokens replaced;
            if (!macro.mFunction)
                replaced = macro.mBody;
            else
            {
                std::vector<Tokens> arguments(1);
                int32_t depth = 0;
                size_t end = at + 2;
                for (; end < inTokens.size(); ++end)
                {
                    const std::string& part = inTokens[end];
                    if (part == ")" && depth == 0)
                        break;
                    if (part == "(")
                        ++depth;
                    else if (part == ")")
                        --depth;
                    if (part == "," && depth == 0)
                        arguments.emplace_back();
                    else
                        arguments.back().push_back(part);
                }
                mWork += static_cast<int64_t>(end - at);
                // The arguments expanded once each, before the macro is active.
                std::vector<std::string> placeholders;
                for (const Tokens& argument : arguments)
                {
                    const int64_t size = Count(argument, inDepth + 1);
                    if (size < 0)
                        return -1;
                    placeholders.push_back("\x01" + std::to_string(mPlaceholders.size()));
                    mPlaceholders[placeholders.back()] = size;
                }
                for (const std::string& part : macro.mBody)
                {
                    size_t parameter = 0;
                    while (parameter < macro.mParameters.size() && macro.mParameters[parameter] != part)
                        ++parameter;
                    replaced.push_back(parameter < macro.mParameters.size() && parameter < placeholders.size()
                                           ? placeholders[parameter]
                                           : part);
                }
                at = end;
            }
            mWork += static_cast<int64_t>(replaced.size());
            const std::string name = found->first;
            mActive.insert(name);
            const int64_t size = Count(replaced, inDepth + 1);
            mActive.erase(name);
            if (size < 0)
                return -1;
            count += size;
            if (count > kOver)
                return kOver;
        }
        return count;
    }

    QVShaderInclude* mpInclude;
    QVShaderPreprocessCheck::Included& mrIncluded;
    std::map<std::string, Macro> mMacros;
    // Names defined or undefined where that may not have happened.
    std::set<std::string> mUncertain;
    // Whether the #include that led into the current file was itself certain.
    bool mOuterCertain = true;
    std::set<std::string> mActive;
    int64_t mExpanded = 0;
    int64_t mWork = 0;
    // The expanded sizes of the arguments of the calls counted so far, by placeholder token.
    std::map<std::string, int64_t> mPlaceholders;
    int32_t mIncludes = 0;
    bool mTooDeep = false;
    std::string mError;
};
} // namespace

bool QVShaderPreprocessCheck::Check(const std::string& inPreamble, const std::string& inSource, const std::string& inName,
                                    QVShaderInclude* inInclude, Included& outIncluded, std::string& outError)
{
    Walk walk(inInclude, outIncluded);
    if (walk.Source(inPreamble, inName, 0) && walk.Source(inSource, inName, 0))
        return true;
    outError = walk.GetError();
    return false;
}
