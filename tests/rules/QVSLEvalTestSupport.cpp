/*
 * Lets evaluation tests build rule definitions in code, run queries, and read solutions, facts and
 * debug output back as plain vectors and strings. The builder writes straight into a definition it
 * adds to a rule, and looks up the rules it refers to by name and argument count, so those must be
 * in the program first. The recording program answers from maps that the test fills and appends
 * what it is asked or handed to vectors, in call order.
 */
#include "rules/QVSLEvalTestSupport.h"

#include "rules/evaluation/facts/QVSLUserRuleTrivialFacts.h"
#include "rules/evaluation/stack/QVSLStack.h"

#include <gtest/gtest.h>

QVSLAtom Num(double inValue)
{
    return QVSLAtom::MakeNumber(inValue);
}

QVSLAtom Str(const char* inText)
{
    return QVSLAtom::MakeString(inText);
}

QVArray<QVSLAtom> Atoms(std::initializer_list<QVSLAtom> inAtoms)
{
    QVArray<QVSLAtom> atoms;
    for (const QVSLAtom& atom : inAtoms)
        atoms.Add(atom);
    return atoms;
}

QVArray<QVSLStackRef> Refs(std::initializer_list<QVSLStackRef> inReferences)
{
    QVArray<QVSLStackRef> references;
    for (const QVSLStackRef& reference : inReferences)
        references.Add(reference);
    return references;
}

// The definition joins the rule at once, before it has parameters or statements. Each one gets the
// same fixed source span, so spans can't tell definitions apart.
QVSLDefinitionBuilder::QVSLDefinitionBuilder(QVSLRuleProgram& ioProgram, QVSLUserRule* inRule,
                                             std::initializer_list<const char*> inParameters)
    : mrProgram(ioProgram), mpDefinition(inRule->AddDefinition(QVSLSourceSpan{1, 1, 2, 4}))
{
    for (const char* name : inParameters)
        mpDefinition->AddParameterName(QVEnum(name));
}

QVSLRule* QVSLDefinitionBuilder::Find(const char* inRule, size_t inCount) const
{
    QVSLRule* rule = mrProgram.FindRule(QVEnum(inRule), static_cast<int32_t>(inCount));
    // A failed lookup marks the test as failed but doesn't end it, so the null goes on to the
    // definition.
    EXPECT_NE(rule, nullptr) << inRule << "/" << inCount;
    return rule;
}

QVSLDefinitionBuilder& QVSLDefinitionBuilder::Call(const char* inRule, std::initializer_list<QVSLStackRef> inArguments)
{
    // The number of operands selects the rule: two operands look for the rule with two parameters,
    // even if one of the same name with one parameter exists.
    mpDefinition->AddRuleReference(Find(inRule, inArguments.size()), Refs(inArguments), QVSLSourceSpan{2, 5, 2, 20});
    return *this;
}

QVSLDefinitionBuilder& QVSLDefinitionBuilder::Let(const char* inRule, std::initializer_list<QVSLStackRef> inArguments)
{
    mpDefinition->AddLocalFact(Find(inRule, inArguments.size()), Refs(inArguments));
    return *this;
}

QVSLDefinitionBuilder& QVSLDefinitionBuilder::Produce(const char* inRule,
                                                      std::initializer_list<QVSLStackRef> inArguments)
{
    mpDefinition->AddProductionCall(Find(inRule, inArguments.size()), Refs(inArguments));
    return *this;
}

std::vector<std::vector<QVSLAtom>> QuerySolutions(QVSLRuleProgram& ioProgram, const char* inRule,
                                                  const QVArray<QVSLAtom>& inAtoms)
{
    std::vector<std::vector<QVSLAtom>> solutions;
    // The values are copied out during the callback, so the result doesn't depend on the stack
    // after the query. One value is read per atom passed in: a query with two atoms gives rows of
    // two.
    ioProgram.Query(inRule, inAtoms, [&](const QVSLStack& inStack) {
        std::vector<QVSLAtom> values;
        for (int32_t i = 0; i < inAtoms.GetCount(); ++i)
            values.push_back(inStack.Get(i));
        solutions.push_back(values);
    });
    return solutions;
}

std::vector<std::vector<QVSLAtom>> StoredFacts(QVSLRuleProgram& ioProgram, const char* inRule, int32_t inCount)
{
    // New rules are prepared before the store is looked up, so that the facts read below include
    // theirs.
    if (ioProgram.HasNewRules())
        ioProgram.PrepareNewRules();
    std::vector<std::vector<QVSLAtom>> facts;
    const QVSLUserRuleTrivialFacts* store = ioProgram.GetFactStore(ioProgram.FindUserRule(QVEnum(inRule), inCount));
    // No store gives the same empty list as a store without facts.
    if (!store)
        return facts;
    // A tuple is a pointer to as many atoms as the store's arity, so with arity 2 the copied range
    // is elements 0 and 1.
    for (int32_t i = 0; i < store->GetCount(); ++i)
        facts.emplace_back(store->GetTuple(i), store->GetTuple(i) + store->GetArity());
    return facts;
}

std::string Text(const QVArray<QVSLAtom>& inAtoms)
{
    // The separator is a bare comma, unlike the comma and space of QVSLAtomsText.
    std::string text;
    for (const QVSLAtom& atom : inAtoms)
        text += (text.empty() ? "" : ",") + atom.ToString().GetStd();
    return text;
}

QVSLDebugOutputCapture::QVSLDebugOutputCapture()
{
    // The sink holds a pointer to this object, which must therefore stay where it is until the
    // destructor clears the sink.
    QVSLSetDebugOutputSink([this](const QVString& inText) { mText += inText.GetStd(); });
}

QVSLDebugOutputCapture::~QVSLDebugOutputCapture()
{
    // The sink is cleared, not set back to an earlier one, so captures shouldn't be nested.
    QVSLSetDebugOutputSink(nullptr);
}

QVSLRuleEntryPoint* QVSLRecordingProgram::GetEntryPoint(const QVSLRuleVariant& inKey)
{
    // Looking up with find leaves the map unchanged when the key is missing.
    const auto found = mEntryPoints.find({inKey.mpRule, inKey.mVariant});
    return found != mEntryPoints.end() ? found->second : nullptr;
}

bool QVSLRecordingProgram::IsVariantAvailable(const QVSLRuleVariant& inKey)
{
    // The question is recorded before it is answered, so variant 0, refusals and repeats are in
    // the list too.
    mAsked.emplace_back(inKey.mpRule, inKey.mVariant);
    if (inKey.mVariant == 0)
        return true;
    const auto found = mAvailable.find({inKey.mpRule, inKey.mVariant});
    // An entry set to false counts the same as no entry.
    return found != mAvailable.end() && found->second;
}

void QVSLRecordingProgram::DeferFactAddition(QVSLRuleEntryPoint* inEntryPoint, const QVArray<QVSLAtom>& inAtoms)
{
    // The atoms are copied into the record, which can then outlive the caller's array.
    mFacts.emplace_back(inEntryPoint, std::vector<QVSLAtom>(inAtoms.begin(), inAtoms.end()));
}

void QVSLRecordingProgram::QueueProductionCall(QVSLRule* inRule, const QVArray<QVSLAtom>& inAtoms, int32_t inSeed)
{
    mCalls.push_back(QueuedCall{inRule, std::vector<QVSLAtom>(inAtoms.begin(), inAtoms.end()), inSeed});
}

void QVSLRecordingProgram::SetAvailable(QVSLRule* inRule, std::initializer_list<int32_t> inVariants)
{
    // Variants are only added here; those set by earlier calls stay available.
    for (int32_t variant : inVariants)
        mAvailable[{inRule, variant}] = true;
}
