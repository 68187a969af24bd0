#pragma once

#include "rules/parser/core/QVSLParserBase.h"
#include "rules/parser/core/QVSLParseSession.h"

#include <memory>
#include <sstream>
#include <string>

class QVSLAtomValueLiteralParser;
class QVSLComparisonExpressionParser;
class QVSLExpressionParser;
class QVSLTableOrAtomInitializerParser;

// One parse of one text kept alive together: the text (the tree points into it), the session
// and the root. By default the session memoises, as the engine's file reading does.
template <typename T>
struct QVSLTestParse
{
    explicit QVSLTestParse(std::string inText, bool inMemoise = true)
        : mText(std::move(inText)), mSession(inMemoise), mpRoot(std::make_unique<T>())
    {
        mAccepted = mSession.Run(*mpRoot, mText.c_str());
    }

    // Whether the root succeeded, whatever it consumed.
    bool Succeeded() const { return mpRoot->HasSucceeded(); }
    int32_t Consumed() const { return mpRoot->GetEnd().mOffset; }
    std::string ErrorText() const
    {
        std::ostringstream stream;
        mSession.PrintError(*mpRoot, stream);
        return stream.str();
    }
    std::string PrintText() const
    {
        std::ostringstream stream;
        mpRoot->Print(stream);
        return stream.str();
    }
    T* operator->() const { return mpRoot.get(); }
    T& Root() const { return *mpRoot; }

    std::string mText;
    QVSLParseSession mSession;
    std::unique_ptr<T> mpRoot;
    bool mAccepted = false;
};

// Compact text of parsed expressions and values, for comparing shapes in tests:
// add(mul(a, 2), c), greater(x, 1), 0.5f, "text", foo(1, 2) for a property read, [1, 2] for an
// array, {k: v} for a table.
std::string QVSLExpressionText(const QVSLExpressionParser& inExpression);
std::string QVSLComparisonText(const QVSLComparisonExpressionParser& inComparison);
std::string QVSLLiteralText(const QVSLAtomValueLiteralParser& inLiteral);
std::string QVSLValueText(const QVSLTableOrAtomInitializerParser& inValue);

// The same text with every line feed turned into carriage return and line feed.
std::string QVSLToCRLF(const std::string& inText);
