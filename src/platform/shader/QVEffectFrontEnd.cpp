/*
 * Turns effect-file text into plain HLSL by writing spaces over the effect syntax, and collects
 * the names of what it blanks. Process clears the result and runs a Scanner, which reads tokens
 * from the unchanged source and edits a copy of equal length, so an offset in one holds in the
 * other. Run follows declarations and brace scopes, blanks annotations and sampler states itself
 * and leaves whole blocks and state objects to DropBlock and DropDeclaration. They all draw on the
 * same Next, so a token read by one is gone for the others, and the first failure makes Next give
 * end tokens from then on.
 */
#include "platform/shader/QVEffectFrontEnd.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace
{
// QV_END stands for the end of the text and also for a stop after a failure; mFailed tells the two
// apart.
enum class TokenKind
{
    QV_END,
    QV_IDENTIFIER,
    QV_PUNCTUATION,
    QV_OTHER, // numbers and strings
};

// The offsets are a half-open range into mSource. A default token has the kind QV_END, which is
// what SkipPair hands back when it fails.
struct Token
{
    TokenKind kind = TokenKind::QV_END;
    size_t begin = 0;
    size_t end = 0;
    int32_t line = 1;
};

bool IsIdentifierStart(char inCharacter)
{
    // The cast is needed because std::isalpha has undefined behaviour for negative values, which a
    // plain char may hold for bytes from 0x80 up.
    return std::isalpha(static_cast<unsigned char>(inCharacter)) || inCharacter == '_';
}

bool IsIdentifierPart(char inCharacter)
{
    return std::isalnum(static_cast<unsigned char>(inCharacter)) || inCharacter == '_';
}

template <size_t N>
bool IsOneOf(std::string_view inWord, const std::array<std::string_view, N>& inWords)
{
    // The match is exact and case-sensitive, so each spelling needs its own entry, as VertexShader
    // and vertexshader have.
    return std::find(inWords.begin(), inWords.end(), inWord) != inWords.end();
}

// Words that may stand before a declaration's type without being the type.
constexpr std::array<std::string_view, 14> kModifiers = {
    "uniform", "static", "const", "extern", "shared", "volatile", "row_major", "column_major",
    "groupshared", "nointerpolation", "precise", "snorm", "unorm", "inline"};
// Blocks that are effect syntax as a whole.
constexpr std::array<std::string_view, 4> kBlocks = {"technique", "technique10", "technique11", "pass"};
// Declarations of objects that only the effect runtime knows: dropped with their initialisers.
constexpr std::array<std::string_view, 12> kStateObjects = {
    "BlendState", "DepthStencilState", "RasterizerState", "VertexShader", "PixelShader", "GeometryShader",
    "HullShader", "DomainShader", "ComputeShader", "vertexshader", "pixelshader", "stateblock"};
// Sampler declarations keep their declaration and lose their state block.
constexpr std::array<std::string_view, 8> kSamplers = {
    "SamplerState", "SamplerComparisonState", "sampler", "sampler1D", "sampler2D", "sampler3D", "samplerCUBE",
    "sampler_state"};
// Bodies whose members are declarations (and may carry annotations).
constexpr std::array<std::string_view, 2> kDeclarationBodies = {"cbuffer", "tbuffer"};

// One scanner serves one source: position, line and failure state are not reset by Run. It holds a
// view of the source and a reference to the result, so both must outlive it.
class Scanner
{
public:
    Scanner(std::string_view inSource, QVEffectSource& outResult) : mSource(inSource), mResult(outResult)
    {
        mResult.mHlsl.assign(inSource.begin(), inSource.end());
    }

    bool Run();

private:
    // The next token; comments, preprocessor lines and white space are stepped over.
    Token Next();
    std::string_view Text(const Token& inToken) const { return mSource.substr(inToken.begin, inToken.end - inToken.begin); }
    bool IsPunctuation(const Token& inToken, char inCharacter) const
    {
        // The kind is tested first because an end token may begin at the size of the source, where
        // there is no character to read.
        return inToken.kind == TokenKind::QV_PUNCTUATION && mSource[inToken.begin] == inCharacter;
    }
    // Spaces over [inBegin, inEnd), line breaks kept.
    void Blank(size_t inBegin, size_t inEnd);
    bool Fail(const char* inMessage, int32_t inLine);

    // Steps over the tokens up to the one that closes inOpen (already read), nested pairs
    // included; returns that token, or an end token after a failure.
    Token SkipPair(const Token& inOpen, char inOpenCharacter, char inCloseCharacter, const char* inWhat);
    // A technique or pass block starting at inKeyword.
    bool DropBlock(const Token& inKeyword);
    // A state-object declaration starting at inFirst (the first token of the declaration).
    bool DropDeclaration(const Token& inFirst);

    std::string_view mSource;
    QVEffectSource& mResult;
    size_t mPosition = 0;
    int32_t mLine = 1;
    // Stays true across white space and comments and turns false at the first token, so a "#" in
    // the middle of a line is ordinary punctuation.
    bool mAtLineStart = true;
    bool mFailed = false;
    // Where the "=" of the current declaration stands.
    size_t mEqualsBegin = 0;
};

// Keeps the first error: an unterminated string inside an annotation is reported as the string,
// although SkipPair fails after it as well. The constant false lets callers return the call
// itself.
bool Scanner::Fail(const char* inMessage, int32_t inLine)
{
    if (!mFailed)
    {
        mFailed = true;
        mResult.mError = inMessage;
        mResult.mErrorLine = inLine;
    }
    return false;
}

void Scanner::Blank(size_t inBegin, size_t inEnd)
{
    // Characters are replaced one for one. Removing them instead would shift later offsets away
    // from those in mSource.
    for (size_t i = inBegin; i < inEnd && i < mResult.mHlsl.size(); ++i)
    {
        if (mResult.mHlsl[i] != '\n' && mResult.mHlsl[i] != '\r')
            mResult.mHlsl[i] = ' ';
    }
}

Token Scanner::Next()
{
    const size_t size = mSource.size();
    while (mPosition < size && !mFailed)
    {
        const char c = mSource[mPosition];
        if (c == '\n')
        {
            ++mLine;
            ++mPosition;
            mAtLineStart = true;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c)))
        {
            ++mPosition;
            continue;
        }
        if (c == '#' && mAtLineStart)
        {
            // A preprocessor line, with its continuations; the compiler reads it itself.
            while (mPosition < size && mSource[mPosition] != '\n')
            {
                // The loop stops before an ordinary line break and leaves it to the branch above,
                // which counts it. The break of a continued line is stepped over here, so it has
                // to be counted here too.
                if (mSource[mPosition] == '\\' && mPosition + 1 < size && mSource[mPosition + 1] == '\n')
                {
                    ++mLine;
                    ++mPosition;
                }
                else if (mSource[mPosition] == '\\' && mPosition + 2 < size && mSource[mPosition + 1] == '\r' &&
                         mSource[mPosition + 2] == '\n')
                {
                    ++mLine;
                    mPosition += 2;
                }
                ++mPosition;
            }
            continue;
        }
        if (c == '/' && mPosition + 1 < size && mSource[mPosition + 1] == '/')
        {
            while (mPosition < size && mSource[mPosition] != '\n')
                ++mPosition;
            continue;
        }
        if (c == '/' && mPosition + 1 < size && mSource[mPosition + 1] == '*')
        {
            const int32_t startLine = mLine;
            // The search starts behind the opening pair, so the star of the opening cannot also
            // serve as the star of the closing.
            const size_t close = mSource.find("*/", mPosition + 2);
            if (close == std::string_view::npos)
            {
                Fail("unterminated comment", startLine);
                break;
            }
            // Counts the line breaks inside the comment, since jumping to its end bypasses the
            // branch that does so. mAtLineStart is left alone: a comment counts as a space, even
            // when it spans lines.
            mLine += static_cast<int32_t>(std::count(mSource.begin() + static_cast<std::ptrdiff_t>(mPosition),
                                                     mSource.begin() + static_cast<std::ptrdiff_t>(close), '\n'));
            mPosition = close + 2;
            continue;
        }

        mAtLineStart = false;
        Token token;
        token.begin = mPosition;
        token.line = mLine;
        if (IsIdentifierStart(c))
        {
            while (mPosition < size && IsIdentifierPart(mSource[mPosition]))
                ++mPosition;
            token.kind = TokenKind::QV_IDENTIFIER;
        }
        else if (std::isdigit(static_cast<unsigned char>(c)) ||
                 (c == '.' && mPosition + 1 < size && std::isdigit(static_cast<unsigned char>(mSource[mPosition + 1]))))
        {
            // Suffixes and hex digits belong to the number. If the "f" of "1.0f" came as an
            // identifier, Run could take it for a word of the declaration. "1e-3" gives three
            // tokens, none of them an identifier.
            while (mPosition < size && (IsIdentifierPart(mSource[mPosition]) || mSource[mPosition] == '.'))
                ++mPosition;
            token.kind = TokenKind::QV_OTHER;
        }
        else if (c == '"')
        {
            ++mPosition;
            while (mPosition < size && mSource[mPosition] != '"' && mSource[mPosition] != '\n')
            {
                // The character after a backslash is stepped over unseen, so an escaped quote does
                // not end the string.
                if (mSource[mPosition] == '\\' && mPosition + 1 < size)
                    ++mPosition;
                ++mPosition;
            }
            if (mPosition >= size || mSource[mPosition] != '"')
            {
                Fail("unterminated string", token.line);
                break;
            }
            ++mPosition;
            token.kind = TokenKind::QV_OTHER;
        }
        else
        {
            // Punctuation is one character per token, so the ">>" that ends nested template
            // arguments closes two levels in SkipPair.
            ++mPosition;
            token.kind = TokenKind::QV_PUNCTUATION;
        }
        token.end = mPosition;
        return token;
    }
    Token end;
    end.begin = end.end = mPosition;
    end.line = mLine;
    return end;
}

// Counts one kind of pair and ignores the others. For "<vector<float, 4>>" the depth goes 1, 2, 1,
// 0. A closing character inside a string or comment does not count, because Next never gives it as
// punctuation.
Token Scanner::SkipPair(const Token& inOpen, char inOpenCharacter, char inCloseCharacter, const char* inWhat)
{
    int32_t depth = 1;
    for (Token token = Next(); token.kind != TokenKind::QV_END; token = Next())
    {
        if (IsPunctuation(token, inOpenCharacter))
            ++depth;
        else if (IsPunctuation(token, inCloseCharacter) && --depth == 0)
            return token;
    }
    Fail(inWhat, inOpen.line);
    return Token{};
}

// Blanks the block once its last brace is found, so a block that fails stays in mHlsl, while names
// read up to then remain in the result.
bool Scanner::DropBlock(const Token& inKeyword)
{
    const bool isPass = Text(inKeyword) == "pass";
    std::string name;
    Token token = Next();
    if (token.kind == TokenKind::QV_IDENTIFIER)
    {
        name = Text(token);
        token = Next();
    }
    if (IsPunctuation(token, '<'))
    {
        if (SkipPair(token, '<', '>', "unterminated annotation").kind == TokenKind::QV_END)
            return false;
        token = Next();
    }
    if (!IsPunctuation(token, '{'))
        return Fail(isPass ? "a pass needs a { block }" : "a technique needs a { block }", inKeyword.line);
    (isPass ? mResult.mPasses : mResult.mTechniques).push_back(name);

    // The passes inside a technique are recorded; everything else in it is effect state.
    int32_t depth = 1;
    bool afterPass = false;
    for (token = Next(); token.kind != TokenKind::QV_END; token = Next())
    {
        // The token after "pass" is its name or, for an unnamed pass, already the "{", so it must
        // still reach the brace count below. "technique T { pass P0 { } pass { } }" records the
        // technique "T" and the passes "P0" and "".
        if (afterPass)
            mResult.mPasses.push_back(token.kind == TokenKind::QV_IDENTIFIER ? std::string(Text(token)) : std::string());
        afterPass = !isPass && token.kind == TokenKind::QV_IDENTIFIER && Text(token) == "pass";
        if (IsPunctuation(token, '{'))
            ++depth;
        else if (IsPunctuation(token, '}') && --depth == 0)
        {
            Blank(inKeyword.begin, token.end);
            return true;
        }
    }
    return Fail(isPass ? "unterminated pass block" : "unterminated technique block", inKeyword.line);
}

// The first identifier after the type word is taken as the object's name: "v" in "VertexShader v =
// CompileShader(vs_4_0, VS());". The closing ";" is blanked too, unlike that of a sampler, whose
// declaration stays.
bool Scanner::DropDeclaration(const Token& inFirst)
{
    bool haveName = false;
    for (Token token = Next(); token.kind != TokenKind::QV_END; token = Next())
    {
        if (!haveName && token.kind == TokenKind::QV_IDENTIFIER)
        {
            mResult.mStateObjects.emplace_back(Text(token));
            haveName = true;
        }
        if (IsPunctuation(token, '{') || IsPunctuation(token, '(') || IsPunctuation(token, '['))
        {
            // Skipping the whole pair hides the semicolons between the states of a block, so only
            // one outside it ends the declaration.
            const char open = mSource[token.begin];
            const char close = open == '{' ? '}' : (open == '(' ? ')' : ']');
            if (SkipPair(token, open, close, "unterminated state block").kind == TokenKind::QV_END)
                return false;
        }
        else if (IsPunctuation(token, ';'))
        {
            Blank(inFirst.begin, token.end);
            return true;
        }
    }
    return Fail("unterminated state object declaration", inFirst.line);
}

// Gathers facts about the current declaration word by word and decides at its punctuation what to
// blank. Inside function bodies and structures it follows braces and nothing else.
bool Scanner::Run()
{
    // Brace scopes: true for a body of declarations (file scope, constant buffers), false for
    // function bodies and structures, where nothing is rewritten.
    std::vector<bool> scopes{true};
    // Pushed and popped together with scopes, so its last entry is the line of the innermost open
    // brace. The 0 belongs to the file scope, which is never reported as unterminated.
    std::vector<int32_t> scopeLines{0};
    // The declaration being read in the current declaration scope.
    Token name;
    // Block and state-object keywords count only while this is false: in "float pass;" the word
    // "pass" is a plain name.
    bool haveFirst = false;
    int32_t typeWords = 0;   // identifiers other than modifiers
    bool afterEquals = false;
    bool isSampler = false;
    bool isBody = false;     // the declaration opens a constant buffer
    int32_t parentheses = 0;
    auto reset = [&] {
        haveFirst = false;
        typeWords = 0;
        afterEquals = false;
        isSampler = false;
        isBody = false;
        parentheses = 0;
    };

    for (Token token = Next(); token.kind != TokenKind::QV_END; token = Next())
    {
        if (!scopes.back())
        {
            if (IsPunctuation(token, '{'))
            {
                scopes.push_back(false);
                scopeLines.push_back(token.line);
            }
            else if (IsPunctuation(token, '}'))
            {
                // This pop cannot empty the stack, because its bottom entry is true and this
                // branch runs for false ones.
                scopes.pop_back();
                scopeLines.pop_back();
                if (scopes.back())
                    reset();
            }
            continue;
        }

        if (token.kind == TokenKind::QV_IDENTIFIER)
        {
            const std::string_view word = Text(token);
            if (!haveFirst && parentheses == 0)
            {
                if (IsOneOf(word, kBlocks))
                {
                    if (!DropBlock(token))
                        return false;
                    reset();
                    continue;
                }
                if (IsOneOf(word, kStateObjects))
                {
                    if (!DropDeclaration(token))
                        return false;
                    reset();
                    continue;
                }
            }
            haveFirst = true;
            // In "uniform float4 c" the modifier is passed over, "float4" is word 1 and "c" is
            // word 2. Parameters and initialisers are left out, so they cannot pass for a type or
            // a name.
            if (parentheses == 0 && !afterEquals && !IsOneOf(word, kModifiers))
            {
                if (typeWords == 0)
                {
                    isSampler = IsOneOf(word, kSamplers);
                    isBody = IsOneOf(word, kDeclarationBodies);
                }
                // The second word is the declared name. Later ones, such as a semantic after a
                // colon, raise the count but leave the name.
                if (++typeWords == 2)
                    name = token;
            }
            if (afterEquals && isSampler && word == "sampler_state")
            {
                // "sampler s = sampler_state { ... };": the initialiser goes, from the "=".
                const Token open = Next();
                if (!IsPunctuation(open, '{'))
                    continue;
                const Token close = SkipPair(open, '{', '}', "unterminated sampler state block");
                if (close.kind == TokenKind::QV_END)
                    return false;
                // The ";" is outside the blanked range, so what the compiler reads is "sampler s
                // ;".
                Blank(mEqualsBegin, close.end);
                mResult.mStateObjects.emplace_back(Text(name));
            }
            continue;
        }
        if (token.kind != TokenKind::QV_PUNCTUATION)
        {
            haveFirst = true;
            continue;
        }

        const char c = mSource[token.begin];
        if (c == '(')
            ++parentheses;
        else if (c == ')')
            parentheses = std::max(0, parentheses - 1);
        else if (parentheses > 0)
            continue;
        else if (c == ';')
            reset();
        else if (c == '=')
        {
            afterEquals = true;
            mEqualsBegin = token.begin;
        }
        else if (c == '<' && !afterEquals && haveFirst)
        {
            // After the type alone it opens template arguments (Texture2D<float4>); after the
            // declared name it opens an annotation.
            const Token close = SkipPair(token, '<', '>', "unterminated annotation");
            if (close.kind == TokenKind::QV_END)
                return false;
            // At the "<" of "Texture2D<float4> t" typeWords is 1 and the text stays; at that of
            // "float x < ... >" it is 2 and the annotation goes.
            if (typeWords >= 2)
                Blank(token.begin, close.end);
        }
        else if (c == '{')
        {
            // "SamplerState s { ... };" arrives here with two words. SkipPair has already read the
            // closing brace, so no scope may be pushed for it.
            if (isSampler && !afterEquals && typeWords >= 2)
            {
                const Token close = SkipPair(token, '{', '}', "unterminated sampler state block");
                if (close.kind == TokenKind::QV_END)
                    return false;
                Blank(token.begin, close.end);
                mResult.mStateObjects.emplace_back(Text(name));
                continue;
            }
            scopes.push_back(isBody);
            scopeLines.push_back(token.line);
            reset();
        }
        else if (c == '}')
        {
            // The file scope must stay on the stack, as the loop reads scopes.back() for each
            // token.
            if (scopes.size() == 1)
                return Fail("'}' without its '{'", token.line);
            scopes.pop_back();
            scopeLines.pop_back();
            reset();
        }
    }
    // The loop also ends when Next fails on a comment or string, and that error has to win over
    // the unclosed scopes it leaves behind.
    if (mFailed)
        return false;
    if (scopes.size() > 1)
        return Fail("unterminated block", scopeLines.back());
    return true;
}
} // namespace

bool QVEffectFrontEnd::Process(std::string_view inSource, QVEffectSource& outResult)
{
    // Drops names and errors of an earlier run. The source must not be a view of outResult's own
    // text, which is released or overwritten here.
    outResult = QVEffectSource();
    Scanner scanner(inSource, outResult);
    return scanner.Run();
}
