/*
 * Turns compiled rule definitions into short strings that a test can compare whole, and finds and
 * compiles the rule files such tests use. Operand text feeds reference text, which in turn feeds
 * both the statement list and the list of facts or production calls, so a change to the operand
 * form shows in all of them.
 */
#include "rules/QVSLCompileTestSupport.h"

#include "rules/program/QVSLRule.h"
#include "rules/program/QVSLRuleRefStatement.h"
#include "rules/program/QVSLUserRule.h"

#include <cstdlib>

namespace
{
std::string OperandText(const QVSLStackRef& inReference)
{
    // The kind is the index into this table, so the letters must keep the order of the kind
    // values. Kind 1 with index 2 gives "l2"; a kind outside 0 to 3 gives "?2" rather than reading
    // past the table.
    static const char* const kinds[] = {"p", "l", "c", "v"};
    const char* kind = inReference.mKind >= 0 && inReference.mKind < 4 ? kinds[inReference.mKind] : "?";
    return kind + std::to_string(inReference.mIndex);
}

std::string ReferenceText(const QVSLRuleRef& inReference)
{
    // A reference without a rule still prints its operands, as in "?(p0)".
    std::string text = std::string(inReference.mpRule ? inReference.mpRule->GetName().c_str() : "?") + "(";
    for (int32_t i = 0; i < inReference.mArguments.GetCount(); ++i)
        text += (i > 0 ? ", " : "") + OperandText(inReference.mArguments[i]);
    return text + ")";
}
} // namespace

std::filesystem::path QVSLTestDataPath(const std::string& inRelative)
{
    const char* sourceFolder = std::getenv("QV_SOURCE_DIR");
    // An empty variable counts as unset. The fallback rests on the path given to the compiler, so
    // a relative one resolves against the working directory.
    const std::filesystem::path base = sourceFolder && *sourceFolder
                                           ? std::filesystem::path(sourceFolder) / "tests" / "rules"
                                           : std::filesystem::path(__FILE__).parent_path();
    return base / "data" / inRelative;
}

bool QVSLCompileFixture(QVSL& ioProgram, const std::string& inRelative)
{
    return ioProgram.ParseFile(QVString(QVSLTestDataPath(inRelative).string()));
}

std::vector<std::string> QVSLReportTexts(const QVReportRecorder& inRecorder)
{
    std::vector<std::string> texts;
    for (const QVReportRecorder::Report& report : inRecorder.GetReports())
        texts.push_back(report.text.GetStd());
    return texts;
}

std::string QVSLStatementsText(const QVSLUserRuleDef& inDefinition)
{
    std::string text;
    for (const QVSLRuleStatement* statement : inDefinition.GetStatements())
    {
        // The cast is unchecked: every statement of the definition must be a rule reference.
        const auto* reference = static_cast<const QVSLRuleRefStatement*>(statement);
        text += (text.empty() ? "" : "; ") + ReferenceText(reference->GetReference());
    }
    return text;
}

std::string QVSLRuleRefsText(const QVArray<QVSLRuleRef>& inReferences)
{
    std::string text;
    for (const QVSLRuleRef& reference : inReferences)
        text += (text.empty() ? "" : "; ") + ReferenceText(reference);
    return text;
}

std::string QVSLAtomsText(const QVArray<QVSLAtom>& inAtoms)
{
    std::string text;
    for (const QVSLAtom& atom : inAtoms)
        text += (text.empty() ? "" : ", ") + atom.ToString().GetStd();
    return text;
}

std::string QVSLNamesText(const QVArray<QVEnum>& inNames)
{
    std::string text;
    for (const QVEnum& name : inNames)
        text += (text.empty() ? "" : ", ") + std::string(name.c_str());
    return text;
}

QVSLUserRuleDef* QVSLLastDefinition(const QVSL& inProgram, const char* inName, int32_t inParameterCount)
{
    const QVSLUserRule* rule = inProgram.FindUserRule(QVEnum(inName), inParameterCount);
    // A rule without definitions also gives null, which keeps the index below from becoming -1.
    if (!rule || rule->GetDefinitions().IsEmpty())
        return nullptr;
    return rule->GetDefinitions()[rule->GetDefinitions().GetCount() - 1];
}

// Members are built in declaration order, so the recorder exists before the parse starts;
// mCompiled has to stay declared after mProgram, whose parse result it holds.
QVSLCompiledText::QVSLCompiledText(const std::string& inText) : mCompiled(mProgram.ParseText(inText.c_str())) {}
