/*
 * Gathers what one block contains into separate lists and maps positions in those lists onto one
 * flat stack numbering. The adding methods for atoms, variables and new concepts return a
 * reference that holds only a kind and a position within its own list. GetAbsoluteIndex later adds
 * the sizes of the regions in front, so its results stay valid only while those regions no longer
 * grow. GetStackName and PrintStack walk the regions in the same order, and a change of the layout
 * has to reach all three. Facts, calls and sub-rule references share one argument check, which
 * reports but does not reject.
 */
#include "rules/program/QVSLUserRuleDef.h"

#include "rules/parser/core/QVSLIndentingWOStream.h"
#include "rules/program/QVSLRule.h"
#include "rules/program/QVSLRuleRefStatement.h"
#include "rules/program/QVSLUserRule.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/text/QVString.h"

#include <ostream>

namespace
{
constexpr const char* QV_SL_USER_RULE_DEF_SOURCE = "..\\QVSLUserRuleDef";
} // namespace

QVSLUserRuleDef::QVSLUserRuleDef(QVSLUserRule* inRule, const QVSLSourceSpan& inSpan) : mpRule(inRule), mSpan(inSpan)
{
}

QVSLUserRuleDef::~QVSLUserRuleDef()
{
    // The statements were allocated by AddRuleReference and are freed here; the rule behind mpRule
    // is not owned and is left alone.
    for (QVSLRuleStatement* statement : mStatements)
        delete statement;
}

QVSLStackRef QVSLUserRuleDef::AddLocalAtom(const QVSLAtom& inAtom)
{
    // No equal atom is searched for, so a constant added twice takes two stack entries unless the
    // caller reuses the first reference.
    return QVSLStackRef{QVSL_REF_LOCAL, mLocalAtoms.Add(inAtom)};
}

QVSLStackRef QVSLUserRuleDef::AddVariable(QVEnum inName)
{
    // Only the variable list is searched; a variable that shares its name with a parameter or a
    // new concept is not reported here. After a report the name still gets an entry of its own, so
    // references handed out earlier keep their positions.
    if (mVariableNames.Contains(inName))
    {
        QVReportError(QV_SL_USER_RULE_DEF_SOURCE, __LINE__,
                      QVString("Local atom ") + inName.c_str() + " already defined in rule " +
                          (mpRule ? mpRule->GetName().c_str() : "") + ".");
    }
    return QVSLStackRef{QVSL_REF_VARIABLE, mVariableNames.Add(inName)};
}

QVSLStackRef QVSLUserRuleDef::AddNewConceptName(QVEnum inName)
{
    // Unlike variables, repeated names are accepted here without a report.
    return QVSLStackRef{QVSL_REF_NEW_CONCEPT, mNewConceptNames.Add(inName)};
}

void QVSLUserRuleDef::CheckArgumentCount(const char* inWhat, QVSLRule* inRule, int32_t inArgumentCount,
                                         uint32_t inLine) const
{
    // A mismatch does not stop the callers, which add the reference after this returns. They pass
    // their own line as inLine, so the report points at the kind of addition that failed and not
    // at this helper. Two parameters and three arguments give "requires 2 parameters, but 3 were
    // passed in."
    if (inRule->GetParameterCount() == inArgumentCount)
        return;
    QVReportError(QV_SL_USER_RULE_DEF_SOURCE, inLine,
                  QVString(inWhat) + inRule->GetName().c_str() + " requires " + inRule->GetParameterCount() +
                      " parameters, but " + inArgumentCount + " were passed in.");
}

void QVSLUserRuleDef::AddLocalFact(QVSLRule* inRule, const QVArray<QVSLStackRef>& inArguments)
{
    // The compiler looks rules up before adding them; a missing one can only be a caller's
    // mistake, and a reference without a rule could never be compiled.
    if (!inRule)
    {
        QVReportError(QV_SL_USER_RULE_DEF_SOURCE, __LINE__, QVString("Local fact without a rule in rule ") + mpRule->GetName().c_str());
        return;
    }
    CheckArgumentCount("Local fact ", inRule, inArguments.GetCount(), __LINE__);
    mLocalFacts.Add(QVSLRuleRef(inRule, inArguments));
}

void QVSLUserRuleDef::AddProductionCall(QVSLRule* inRule, const QVArray<QVSLStackRef>& inArguments)
{
    if (!inRule)
    {
        QVReportError(QV_SL_USER_RULE_DEF_SOURCE, __LINE__,
                      QVString("Production call without a rule in rule ") + mpRule->GetName().c_str());
        // Leaves before the count check, which dereferences the rule.
        return;
    }
    CheckArgumentCount("Local fact ", inRule, inArguments.GetCount(), __LINE__);
    mProductionCalls.Add(QVSLRuleRef(inRule, inArguments));
}

void QVSLUserRuleDef::AddRuleReference(QVSLRule* inRule, const QVArray<QVSLStackRef>& inArguments,
                                       const QVSLSourceSpan& inSpan)
{
    if (!inRule)
    {
        QVReportError(QV_SL_USER_RULE_DEF_SOURCE, __LINE__,
                      QVString("Subrule reference without a rule in rule ") + mpRule->GetName().c_str());
        return;
    }
    CheckArgumentCount("Subrule reference ", inRule, inArguments.GetCount(), __LINE__);
    // The list holds base-class pointers, hence the heap allocation; from here on the definition
    // owns the statement. The span travels with it, so each condition keeps its own place in the
    // source.
    mStatements.Add(new QVSLRuleRefStatement(QVSLRuleRef(inRule, inArguments), inSpan));
}

int32_t QVSLUserRuleDef::GetAbsoluteIndex(const QVSLStackRef& inReference) const
{
    // The parameter count comes from the rule, whereas GetStackName counts the parameter names
    // added so far. The two numberings agree only when there is one name for each parameter of the
    // rule.
    const int32_t parameters = mpRule->GetParameterCount();
    const int32_t locals = mLocalAtoms.GetCount();
    const int32_t concepts = mNewConceptNames.GetCount();
    // With 2 parameters, 3 local atoms and 1 new concept, local 1 becomes 1 + 2 = 3, new concept 0
    // becomes 0 + 3 + 2 = 5 and variable 0 becomes 0 + 1 + 3 + 2 = 6.
    switch (inReference.mKind)
    {
    case QVSL_REF_PARAMETER:
        return inReference.mIndex;
    case QVSL_REF_LOCAL:
        return inReference.mIndex + parameters;
    case QVSL_REF_NEW_CONCEPT:
        return inReference.mIndex + locals + parameters;
    case QVSL_REF_VARIABLE:
        return inReference.mIndex + concepts + locals + parameters;
    default:
        return 0;
    }
}

QVEnum QVSLUserRuleDef::GetStackName(int32_t inIndex) const
{
    // Each region that does not contain the index is subtracted before the next one is tried. With
    // 2 parameter names, 3 local atoms and 1 new concept, index 6 becomes 4, then 1, then 0, which
    // is the first variable. A negative index skips the walk and is reported like one past the
    // end.
    int32_t index = inIndex;
    if (index >= 0)
    {
        if (index < mParameterNames.GetCount())
            return mParameterNames[index];
        index -= mParameterNames.GetCount();
        // A local atom has no name of its own, so its text is turned into one.
        if (index < mLocalAtoms.GetCount())
            return QVEnum(mLocalAtoms[index].ToString());
        index -= mLocalAtoms.GetCount();
        if (index < mNewConceptNames.GetCount())
            return mNewConceptNames[index];
        index -= mNewConceptNames.GetCount();
        if (index < mVariableNames.GetCount())
            return mVariableNames[index];
    }
    QVReportError("Invalid Stack Index!", QV_SL_USER_RULE_DEF_SOURCE, __LINE__);
    return QVEnum("{Invalid Stack Value}");
}

void QVSLUserRuleDef::PrintSignature(std::ostream& ioStream) const
{
    ioStream << (mpRule ? mpRule->GetName().c_str() : "") << "(";
    for (int32_t i = 0; i < mParameterNames.GetCount(); ++i)
        ioStream << (i > 0 ? ", " : "") << mParameterNames[i].c_str();
    ioStream << ")";
}

void QVSLUserRuleDef::Print(std::ostream& ioStream) const
{
    // Prints a heading and, one level deeper, one numbered line per name.
    auto printNames = [&](const char* inHeading, const QVArray<QVEnum>& inNames) {
        if (inNames.IsEmpty())
            return;
        ioStream << inHeading << "\n";
        // Lives until the end of the lambda; the next heading is written to ioStream itself and so
        // returns to the outer level.
        QVSLIndentingWOStream items(ioStream);
        for (int32_t i = 0; i < inNames.GetCount(); ++i)
            items << i << ": " << inNames[i].c_str() << "\n";
    };
    auto printReferences = [&](const char* inHeading, const QVArray<QVSLRuleRef>& inReferences) {
        if (inReferences.IsEmpty())
            return;
        ioStream << inHeading << "\n";
        QVSLIndentingWOStream items(ioStream);
        for (const QVSLRuleRef& reference : inReferences)
            reference.Print(items);
    };

    printNames("Rule Parameters:", mParameterNames);
    if (!mLocalAtoms.IsEmpty())
    {
        ioStream << "Local Concepts:\n";
        QVSLIndentingWOStream items(ioStream);
        for (int32_t i = 0; i < mLocalAtoms.GetCount(); ++i)
            items << i << ": " << mLocalAtoms[i].ToString().c_str() << "\n";
    }
    printNames("New Concept Names:", mNewConceptNames);
    printNames("Local Variables:", mVariableNames);
    printReferences("Local Facts:", mLocalFacts);
    // Weight and priority are printed even at their defaults of 1 and 0, while an empty list
    // leaves out its heading as well.
    ioStream << "Production Weight:" << mWeight << "\n";
    ioStream << "Production Priority:" << mPriority << "\n";
    printReferences("Productions:", mProductionCalls);
    // Only statements count here: a block with nothing but facts or production calls is printed as
    // trivial although HasContent answers true for it.
    if (mStatements.IsEmpty())
    {
        ioStream << "Trivial Variant\n";
        return;
    }
    ioStream << "Sub Rules:\n";
    QVSLIndentingWOStream items(ioStream);
    for (const QVSLRuleStatement* statement : mStatements)
        statement->Print(items);
}

void QVSLUserRuleDef::PrintStack(std::ostream& ioStream) const
{
    // One counter runs through all four lists without a reset, so the printed number is the one
    // GetStackName accepts.
    int32_t index = 0;
    for (QVEnum name : mParameterNames)
        ioStream << index++ << " (Parameter): " << name.c_str() << "\n";
    // The detailed text adds the current value of a concept, where Print shows just its name.
    for (const QVSLAtom& atom : mLocalAtoms)
        ioStream << index++ << " (Local): " << atom.ToStringDetailed().c_str() << "\n";
    for (QVEnum name : mNewConceptNames)
        ioStream << index++ << " (New Concept): " << name.c_str() << "\n";
    for (QVEnum name : mVariableNames)
        ioStream << index++ << " (Variable): " << name.c_str() << "\n";
}
