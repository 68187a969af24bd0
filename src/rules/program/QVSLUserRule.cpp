/*
 * Holds the definitions of a user rule, creating, printing and deleting them. Their order of
 * addition is the number printed with each.
 */
#include "rules/program/QVSLUserRule.h"

#include "rules/parser/core/QVSLIndentingWOStream.h"
#include "rules/program/QVSLUserRuleDef.h"

#include <ostream>

QVSLUserRule::~QVSLUserRule()
{
    for (QVSLUserRuleDef* definition : mVariants)
        delete definition;
}

void QVSLUserRule::PrintSignature(std::ostream& ioStream) const
{
    // A single definition can print its own signature; with none or several, the general form of
    // the base class is used.
    if (mVariants.GetCount() == 1)
        mVariants[0]->PrintSignature(ioStream);
    else
        QVSLRule::PrintSignature(ioStream);
}

void QVSLUserRule::Print(std::ostream& ioStream) const
{
    PrintSignature(ioStream);
    if (mVariants.IsEmpty())
    {
        ioStream << " (Trivial)\n";
        return;
    }
    ioStream << "\n";
    for (int32_t i = 0; i < mVariants.GetCount(); ++i)
    {
        ioStream << "Variant " << i << "\n";
        QVSLIndentingWOStream indented(ioStream);
        mVariants[i]->Print(indented);
    }
}

QVSLUserRuleDef* QVSLUserRule::AddDefinition(const QVSLSourceSpan& inSpan)
{
    // The rule keeps ownership; callers fill in the returned definition but must not delete it.
    QVSLUserRuleDef* definition = new QVSLUserRuleDef(this, inSpan);
    mVariants.Add(definition);
    return definition;
}
