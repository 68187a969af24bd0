#pragma once

#include "rules/evaluation/calls/QVSLProgramInterface.h"
#include "rules/evaluation/stack/QVSLStackRef.h"
#include "rules/program/QVSLDebugOutput.h"
#include "rules/program/QVSLRuleProgram.h"
#include "rules/program/QVSLUserRule.h"
#include "rules/program/QVSLUserRuleDef.h"
#include "rules/values/QVSLAtom.h"
#include "runtime/containers/QVArray.h"

#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Values and operands written briefly.
QVSLAtom Num(double inValue);
QVSLAtom Str(const char* inText);
QVArray<QVSLAtom> Atoms(std::initializer_list<QVSLAtom> inAtoms);
QVArray<QVSLStackRef> Refs(std::initializer_list<QVSLStackRef> inReferences);
inline QVSLStackRef Param(int32_t inIndex)
{
    return QVSLStackRef{QVSL_REF_PARAMETER, inIndex};
}
inline QVSLStackRef Local(int32_t inIndex)
{
    return QVSLStackRef{QVSL_REF_LOCAL, inIndex};
}
inline QVSLStackRef NewConcept(int32_t inIndex)
{
    return QVSLStackRef{QVSL_REF_NEW_CONCEPT, inIndex};
}
inline QVSLStackRef Var(int32_t inIndex)
{
    return QVSLStackRef{QVSL_REF_VARIABLE, inIndex};
}

// A definition of a rule written in code, as the compiler would fill it: the head's parameter
// names, then constants, variables, concepts, statements, facts and production calls by name.
class QVSLDefinitionBuilder
{
public:
    QVSLDefinitionBuilder(QVSLRuleProgram& ioProgram, QVSLUserRule* inRule,
                          std::initializer_list<const char*> inParameters);

    QVSLUserRuleDef* Get() const { return mpDefinition; }
    // A constant operand.
    QVSLStackRef Const(const QVSLAtom& inAtom) { return mpDefinition->AddLocalAtom(inAtom); }
    QVSLStackRef Variable(const char* inName) { return mpDefinition->AddVariable(QVEnum(inName)); }
    QVSLStackRef Concept(const char* inName) { return mpDefinition->AddNewConceptName(QVEnum(inName)); }
    // A sub-rule statement of the rule found by name and argument count.
    QVSLDefinitionBuilder& Call(const char* inRule, std::initializer_list<QVSLStackRef> inArguments);
    QVSLDefinitionBuilder& Let(const char* inRule, std::initializer_list<QVSLStackRef> inArguments);
    QVSLDefinitionBuilder& Produce(const char* inRule, std::initializer_list<QVSLStackRef> inArguments);
    QVSLDefinitionBuilder& Weight(double inWeight)
    {
        mpDefinition->SetWeight(inWeight);
        return *this;
    }
    QVSLDefinitionBuilder& Priority(double inPriority)
    {
        mpDefinition->SetPriority(inPriority);
        return *this;
    }

private:
    QVSLRule* Find(const char* inRule, size_t inCount) const;

    QVSLRuleProgram& mrProgram;
    QVSLUserRuleDef* mpDefinition;
};

// The first inCount stack values of every solution of a query, in order.
std::vector<std::vector<QVSLAtom>> QuerySolutions(QVSLRuleProgram& ioProgram, const char* inRule,
                                                  const QVArray<QVSLAtom>& inAtoms);
// The stored facts of a user rule (prepared first), in order.
std::vector<std::vector<QVSLAtom>> StoredFacts(QVSLRuleProgram& ioProgram, const char* inRule, int32_t inCount);
// The atoms' texts joined by commas.
std::string Text(const QVArray<QVSLAtom>& inAtoms);

// Receives the debugger output while it lives.
class QVSLDebugOutputCapture
{
public:
    QVSLDebugOutputCapture();
    ~QVSLDebugOutputCapture();
    std::string GetText() const { return mText; }

private:
    std::string mText;
};

// A program interface for evaluation pieces tested on their own: availability and entry points
// set by the test, every question and every queued fact and call recorded.
class QVSLRecordingProgram : public QVSLProgramInterface
{
public:
    QVSLRuleEntryPoint* GetEntryPoint(const QVSLRuleVariant& inKey) override;
    bool IsVariantAvailable(const QVSLRuleVariant& inKey) override;
    void DeferFactAddition(QVSLRuleEntryPoint* inEntryPoint, const QVArray<QVSLAtom>& inAtoms) override;
    void QueueProductionCall(QVSLRule* inRule, const QVArray<QVSLAtom>& inAtoms, int32_t inSeed) override;

    // Variants answered true besides variant 0 (which always is).
    void SetAvailable(QVSLRule* inRule, std::initializer_list<int32_t> inVariants);

    std::map<std::pair<QVSLRule*, int32_t>, bool> mAvailable;
    std::map<std::pair<QVSLRule*, int32_t>, QVSLRuleEntryPoint*> mEntryPoints;
    std::vector<std::pair<QVSLRule*, int32_t>> mAsked;
    std::vector<std::pair<QVSLRuleEntryPoint*, std::vector<QVSLAtom>>> mFacts;
    struct QueuedCall
    {
        QVSLRule* mpRule;
        std::vector<QVSLAtom> mAtoms;
        int32_t mSeed;
    };
    std::vector<QueuedCall> mCalls;
};
