/*
 * Holds what native rules share: the constructor records the supported variants and the message
 * source, and the fact methods default to storing nothing. A derived rule's Evaluate reports
 * through the helpers here, passing its own line number.
 */
#include "rules/evaluation/native/QVSLNativeRule.h"

#include "runtime/core/QVErrorReporter.h"

#include <ostream>

// Only the pointer to the message source is kept, so the string must outlive the rule.
QVSLNativeRule::QVSLNativeRule(const char* inName, int32_t inParameterCount, std::initializer_list<int32_t> inVariants,
                               const char* inMessageSource)
    : QVSLRule(QVEnum(inName), inParameterCount), mpMessageSource(inMessageSource)
{
    for (int32_t variant : inVariants)
        mVariants.Add(variant);
}

QVSLNativeRule::~QVSLNativeRule() = default;

void QVSLNativeRule::Print(std::ostream& ioStream) const
{
    PrintSignature(ioStream);
    ioStream << "\n";
}

bool QVSLNativeRule::AssertFact(QVArray<QVSLAtom>)
{
    // A rule that can apply facts overrides this, as _at does.
    return false;
}

void QVSLNativeRule::RetractFact(QVArray<QVSLAtom>)
{
}

void QVSLNativeRule::ForEachFact(QVSLFactCallback)
{
}

void QVSLNativeRule::Report(const QVString& inText, uint32_t inLine) const
{
    QVReportError(mpMessageSource, inLine, inText);
}

void QVSLNativeRule::ReportUnsupportedVariant(const char* inRuleName, uint32_t inLine) const
{
    Report(QVString("Unsupported variant for rule ") + inRuleName, inLine);
}
