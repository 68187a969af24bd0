// The compile step over file-level forms: constants, concepts, properties, rule heads and the
// names a body sees.

#include "common/QVTestSupport.h"
#include "rules/program/QVSLGlobalScope.h"
#include "rules/program/QVSLRuleScope.h"
#include "rules/program/QVSLUserRule.h"
#include "rules/QVSLCompileTestSupport.h"
#include "rules/QVSLEvalTestSupport.h"
#include "rules/values/QVSLConcept.h"
#include "rules/values/QVSLTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A missing name is recorded as a failure under that name, but the calling test goes on with the
// atom as FindAtom left it. Tests that read through the result, as with GetConcept()->GetName(),
// depend on the name having been declared in their text.
QVSLAtom Global(const QVSL& inProgram, const char* inName)
{
    QVSLAtom atom;
    EXPECT_TRUE(inProgram.GetGlobalScope().FindAtom(QVEnum(inName), atom)) << inName;
    return atom;
}

// A table's pairs as "key=value" in the table's order.
std::string TableText(const QVSLAtom& inTable)
{
    // The kind is checked before GetTable is used. The text returned here matches none of the
    // expected pair lists, so an atom of another kind shows up as a plain mismatch in the caller's
    // comparison.
    if (inTable.GetType() != QVSL_ATOM_TABLE)
        return "not a table";
    std::string text;
    // The callback appends to the captured text and answers QVSL_CONTINUE so that the enumeration
    // moves on to the next pair. Numbers print with six decimals, so the pair 1: 3 reads
    // "1.000000=3.000000".
    inTable.GetTable()->Enumerate(
        [&](const QVSLAtom& inKey, const QVSLAtom& inValue)
        {
            // The separator is empty for the first pair only, so the text has no leading or
            // trailing blank.
            text += (text.empty() ? "" : " ") + inKey.ToString().GetStd() + "=" + inValue.ToString().GetStd();
            return QVSL_CONTINUE;
        });
    return text;
}
} // namespace

TEST(QVSLCompilerBackEndTest, TheGlobalScopeKeepsAtomsAndPropertiesApart)
{
    QVSLGlobalScope scope;
    QVSLAtom found;
    EXPECT_FALSE(scope.FindAtom(QVEnum("Red"), found));
    // The same name goes in once as an atom and once as a property. Both must stay findable, each
    // with its own value.
    scope.AddAtom(QVEnum("Red"), Num(1));
    scope.AddProperty(QVEnum("Red"));

    // The recorder is created after the first two additions, so the single report expected below
    // belongs to the second Red.
    QVReportRecorder recorder;
    scope.AddAtom(QVEnum("Red"), Num(2));
    ASSERT_EQ(recorder.GetCount(), 1u);
    EXPECT_EQ(recorder.GetReports()[0].text.GetStd(), "Concept already defined");
    // The site key is compared as literal text, so a changed key fails this test even when the
    // message stays the same.
    EXPECT_EQ(recorder.GetReports()[0].siteKey.GetStd(), "QVSLGlobalScope_40");

    ASSERT_TRUE(scope.FindAtom(QVEnum("Red"), found));
    // The refused addition leaves the first value in place: 1, not 2.
    EXPECT_EQ(found.GetNumber(), 1.0);
    ASSERT_TRUE(scope.FindProperty(QVEnum("Red"), found));
    // The atom found for a property is a string holding the property's own name.
    EXPECT_EQ(found.GetString(), QVEnum("Red"));
    EXPECT_FALSE(scope.FindProperty(QVEnum("Blue"), found));
}

TEST(QVSLCompilerBackEndTest, TheRuleScopeResolvesTheLatestNameInListOrder)
{
    QVSLRuleScope scope;
    // The same parameter name is added twice on purpose. The entries get the indexes 0 and 1, and
    // the lookup below must answer 1, the later one.
    scope.AddParameterName(QVEnum("a"));
    scope.AddParameterName(QVEnum("a"));
    scope.AddLocalName(QVEnum("b"));
    scope.AddVariableName(QVEnum("b"));
    scope.AddNewConceptName(QVEnum("c"));

    QVSLStackRef reference;
    ASSERT_TRUE(scope.Resolve(QVEnum("a"), reference));
    EXPECT_EQ(reference, (QVSLStackRef{QVSL_REF_PARAMETER, 1}));
    // Constants are searched before variables.
    ASSERT_TRUE(scope.Resolve(QVEnum("b"), reference));
    // Indexes count from 0 within each kind. The name b is the first constant and also the first
    // variable, so the kind in the reference is what tells which list answered.
    EXPECT_EQ(reference, (QVSLStackRef{QVSL_REF_LOCAL, 0}));
    ASSERT_TRUE(scope.Resolve(QVEnum("c"), reference));
    EXPECT_EQ(reference, (QVSLStackRef{QVSL_REF_NEW_CONCEPT, 0}));
    EXPECT_FALSE(scope.Resolve(QVEnum("d"), reference));
    EXPECT_FALSE(scope.IsNameFree(QVEnum("c")));
    EXPECT_TRUE(scope.IsNameFree(QVEnum("d")));

    // The call itself advances the number: nothing is added to the scope between the two calls,
    // yet the second name differs.
    EXPECT_EQ(scope.NewTemporaryName(), QVEnum("_var_0"));
    EXPECT_EQ(scope.NewTemporaryName(), QVEnum("_var_1"));
}

TEST(QVSLCompilerBackEndTest, ConstantsConceptsAndPropertiesFillTheGlobalScope)
{
    // The order of these lines matters: Copy reads Count and Alias reads Level, so both must
    // follow the line that defines the name they use.
    const QVSLCompiledText text("const Count = -2\n"
                                "const Ratio = 1.5\n"
                                "const Open = false\n"
                                "const Label = \"Cargo \\\"A\\\"\"\n"
                                "const Copy = Count\n"
                                "const Table = {1: 2, \"a\": true, 1: 3}\n"
                                "const Sizes = {3, 4}\n"
                                "const Empty = {}\n"
                                "concept Level = 2\n"
                                "concept Target\n"
                                "concept Loot = {\"Gold\": 5}\n"
                                "const Alias = Level\n"
                                "property Count\n");
    ASSERT_TRUE(text.mCompiled);
    EXPECT_TRUE(text.Reports().empty());
    const QVSL& program = text.mProgram;

    EXPECT_EQ(Global(program, "Count").GetType(), QVSL_ATOM_NUMBER);
    EXPECT_EQ(Global(program, "Count").GetNumber(), -2.0);
    EXPECT_EQ(Global(program, "Ratio").GetNumber(), 1.5);
    EXPECT_EQ(Global(program, "Open").GetType(), QVSL_ATOM_BOOL);
    EXPECT_FALSE(Global(program, "Open").GetBool());
    // A string keeps its text as written between the quotes.
    EXPECT_EQ(Global(program, "Label").GetString(), QVEnum("Cargo \\\"A\\\""));
    EXPECT_EQ(Global(program, "Copy").GetNumber(), -2.0);
    // A later duplicate key overwrites; arrays are tables under 0, 1, ...
    EXPECT_EQ(TableText(Global(program, "Table")), "1.000000=3.000000 a=true");
    EXPECT_EQ(TableText(Global(program, "Sizes")), "0.000000=3.000000 1.000000=4.000000");
    // An empty table gives an empty text, while an atom that is no table gives "not a table", so
    // this also proves the kind.
    EXPECT_EQ(TableText(Global(program, "Empty")), "");

    const QVSLAtom level = Global(program, "Level");
    // This must stop the test on failure, because the next lines read through the concept pointer.
    ASSERT_EQ(level.GetType(), QVSL_ATOM_CONCEPT);
    EXPECT_EQ(level.GetConcept()->GetName(), QVEnum("Level"));
    EXPECT_EQ(level.GetConcept()->GetValue().GetNumber(), 2.0);
    // A concept declared without a value exists all the same, and its value is nil.
    EXPECT_TRUE(Global(program, "Target").GetConcept()->GetValue().IsNil());
    EXPECT_EQ(TableText(Global(program, "Loot").GetConcept()->GetValue()), "Gold=5.000000");
    // A constant naming a concept holds the concept itself.
    EXPECT_EQ(Global(program, "Alias").GetConcept(), level.GetConcept());

    // A property and a constant may share a name.
    QVSLAtom property;
    EXPECT_TRUE(program.GetGlobalScope().FindProperty(QVEnum("Count"), property));
    // The twelve names are nine constants, Alias among them, and three concepts. The property
    // Count is not counted.
    EXPECT_EQ(program.GetGlobalScope().GetAtomNames().GetCount(), 12);
}

TEST(QVSLCompilerBackEndTest, AConceptWhoseValueFailsStopsTheFileWithoutAMessageOfItsOwn)
{
    const QVSLCompiledText text("concept Level = Missing\n"
                                "rule After(x)\n"
                                "end\n");
    EXPECT_FALSE(text.mCompiled);
    // Only the unknown name is reported, at column 17 where Missing starts. A constant with the
    // same fault adds a second report and lets the file go on.
    EXPECT_EQ(text.Reports(), (std::vector<std::string>{"(Line 1, Col 17): Global Missing is Unknown"}));
    QVSLAtom level;
    EXPECT_FALSE(text.mProgram.GetGlobalScope().FindAtom(QVEnum("Level"), level));
    // Compiling stopped at the concept, so the well-formed rule after it was not added.
    EXPECT_EQ(text.mProgram.FindUserRule(QVEnum("After"), 1), nullptr);
}

TEST(QVSLCompilerBackEndTest, BlocksOfOneNameAndCountShareARule)
{
    const QVSLCompiledText text("rule Foo(a)\n"
                                "end\n"
                                "rule Foo(b)\n"
                                "end\n"
                                "rule Foo(a, b)\n"
                                "end\n"
                                "process Setup()\n"
                                "end\n"
                                "process Setup( )\n"
                                "end\n"
                                "production Fill(room)\n"
                                "end\n"
                                "production Fill(room)\n"
                                "    weight 2\n"
                                "end\n"
                                "rule Print(x)\n"
                                "end\n");
    ASSERT_TRUE(text.mCompiled);
    const QVSL& program = text.mProgram;
    const QVSLUserRule* one = program.FindUserRule(QVEnum("Foo"), 1);
    const QVSLUserRule* two = program.FindUserRule(QVEnum("Foo"), 2);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_NE(one, two);
    // Two blocks with one name and one parameter count give one rule with two definitions, kept in
    // the order they were written.
    ASSERT_EQ(one->GetDefinitions().GetCount(), 2);
    // Each definition keeps its own head's parameter names and its block's place.
    EXPECT_EQ(QVSLNamesText(one->GetDefinitions()[0]->GetParameterNames()), "a");
    EXPECT_EQ(QVSLNamesText(one->GetDefinitions()[1]->GetParameterNames()), "b");
    EXPECT_EQ(one->GetDefinitions()[1]->GetSpan().mStartLine, 3);
    EXPECT_EQ(one->GetDefinitions()[1]->GetSpan().mEndLine, 5);
    EXPECT_EQ(QVSLNamesText(two->GetDefinitions()[0]->GetParameterNames()), "a, b");

    const QVSLUserRule* setup = program.FindProcess(QVEnum("Setup"));
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->GetParameterCount(), 0);
    // A blank between the parentheses still means no parameters, so both blocks belong to the same
    // process.
    EXPECT_EQ(setup->GetDefinitions().GetCount(), 2);

    const QVSLUserRule* fill = program.FindProduction(QVEnum("Fill"), 1);
    ASSERT_NE(fill, nullptr);
    EXPECT_TRUE(fill->IsProduction());
    ASSERT_EQ(fill->GetDefinitions().GetCount(), 2);
    // Without weight or priority lines a definition has weight 1 and priority 0. The weight line
    // in the second block changes that definition alone.
    EXPECT_EQ(fill->GetDefinitions()[0]->GetWeight(), 1.0);
    EXPECT_EQ(fill->GetDefinitions()[0]->GetPriority(), 0.0);
    EXPECT_EQ(fill->GetDefinitions()[1]->GetWeight(), 2.0);

    // A user rule Print with one parameter hides the native one from lookups only.
    EXPECT_EQ(program.FindRule(QVEnum("Print"), 1), program.FindUserRule(QVEnum("Print"), 1));
    // Hiding goes by name and parameter count together, so Print with two parameters still finds
    // the native rule.
    EXPECT_TRUE(program.FindRule(QVEnum("Print"), 2)->IsNative());
    // Eight blocks make five rules: Foo with one parameter, Foo with two, Setup, Fill and Print.
    EXPECT_EQ(program.GetNewRules().GetCount(), 5);
}

TEST(QVSLCompilerBackEndTest, BodyNamesResolveToParametersConstantsAndGlobals)
{
    const QVSLCompiledText text("const Red = \"Red\"\n"
                                "concept Station\n"
                                "rule Thing(a, b)\n"
                                "end\n"
                                "rule Same(a, a)\n"
                                "    Thing(a, a)\n"
                                "end\n"
                                "rule Uses(x)\n"
                                "    const Base = {2, 3}\n"
                                "    Thing(x, Red)\n"
                                "    Thing(Red, Base)\n"
                                "    Thing(Station, Station)\n"
                                "end\n");
    ASSERT_TRUE(text.mCompiled);
    EXPECT_TRUE(text.Reports().empty());

    // A parameter list (a, a) resolves a to the second parameter.
    EXPECT_EQ(QVSLStatementsText(*text.Definition("Same", 2)), "Thing(p1, p1)");

    // A global enters the body once as a constant; a local constant is a constant without a
    // statement; a global concept enters as the concept itself.
    const QVSLUserRuleDef* uses = text.Definition("Uses", 1);
    // Constants are numbered as the body meets them: Base is l0 from its own line, Red becomes l1
    // at its first use and is reused in the next statement, and Station is l2 for both operands.
    EXPECT_EQ(QVSLStatementsText(*uses), "Thing(p0, l1); Thing(l1, l0); Thing(l2, l2)");
    ASSERT_EQ(uses->GetLocalAtoms().GetCount(), 3);
    EXPECT_EQ(TableText(uses->GetLocalAtoms()[0]), "0.000000=2.000000 1.000000=3.000000");
    EXPECT_EQ(uses->GetLocalAtoms()[1].GetString(), QVEnum("Red"));
    // The pointers are compared, so the body must hold the very concept of the global scope and
    // not an equal one.
    EXPECT_EQ(uses->GetLocalAtoms()[2].GetConcept(), Global(text.mProgram, "Station").GetConcept());
}

TEST(QVSLCompilerBackEndTest, ARuleWithTooManyParametersIsReportedAndNeverCompiled)
{
    std::string parameters;
    // Builds the 31 names p0 to p30, separated by commas.
    for (int32_t i = 0; i < 31; ++i)
        parameters += (i > 0 ? ", p" : "p") + std::to_string(i);
    const QVSLCompiledText text("rule Wide(" + parameters + ")\nend\n");
    // The report does not fail the file, unlike an unknown name in a rule body, which makes
    // compiling answer false.
    EXPECT_TRUE(text.mCompiled);
    ASSERT_EQ(text.Reports().size(), 1u);
    // Only the rule's name is looked for, which leaves the rest of the message free to change.
    EXPECT_NE(text.Reports()[0].find("Wide"), std::string::npos);
}
