/*
 * Holds the file grammar to its results: which texts are accepted, which alternative each block
 * and instruction takes, and what the error trace says. A text goes through QVSLTestParse, whose
 * root is an optional list of blocks; small helpers turn the tree into lists of alternative
 * numbers and strings that can be compared at once. Those numbers follow the order of the
 * alternatives in the grammar, so reordering them there changes the expectations here and the
 * typed accessors that use the same index. The grammar tests run twice, with line feeds and with
 * carriage returns added.
 */
#include "rules/QVSLParseTestSupport.h"

#include "rules/parser/definitions/QVSLFileParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A file with every top-level form and every instruction form.
const char* const kCorridorFile = R"(-- corridor productions
const MaxDepth = 3 -- deepest level
const Sizes = {1, 2, 4}
concept Room
property Lit

rule Deeper(a, b)
    b > a
end

rule Start()
    let Deeper(MaxDepth, 1)
    variable d = MaxDepth + 1
    Deeper(d, 2)
end

process Setup()
    Start()
end

production Corridor(len)
    concept Piece, Door
    priority 2
    weight 0.5
    len > 1
    produce Corridor(len - 1)
end
)";

// Lists the alternative number taken by each top-level block, in file order. An empty file leaves
// the optional root absent, so presence is tested before the body is used and the result is an
// empty list. Returning true from the callback lets the walk go on.
std::vector<int32_t> BlockChoices(const QVSLFileParser& inFile)
{
    std::vector<int32_t> choices;
    if (inFile.IsPresent())
    {
        inFile.GetBody()->ForEachElement([&choices](QVSLFileBlockParser* inBlock) {
            choices.push_back(inBlock->GetChosen());
            return true;
        });
    }
    return choices;
}

// Does for one body what BlockChoices does for the file: one alternative number per instruction
// line. A definition with no instruction lines has a null body, which gives an empty list. The
// body type is a parameter because a production's body is a type of its own with more
// alternatives.
template <typename Body>
std::vector<int32_t> InstructionChoices(const Body* inBody)
{
    std::vector<int32_t> choices;
    if (inBody)
    {
        inBody->ForEachElement([&choices](auto* inLine) {
            choices.push_back(inLine->GetContent()->GetChosen());
            return true;
        });
    }
    return choices;
}

// Returns a block cast to the parser type of its chosen alternative. The cast is unchecked, so
// Block has to name the type that alternative holds. inIndex counts blocks, not alternatives: in
// the corridor file index 6 is the second rule, whose alternative is 5.
template <typename Block>
Block* BlockAt(const QVSLFileParser& inFile, int32_t inIndex)
{
    return static_cast<Block*>(inFile.GetBody()->GetElement(inIndex)->GetChosenChild());
}

std::string EnumText(QVEnum inName)
{
    return inName.GetString().GetStd();
}

std::vector<std::string> Texts(const QVArray<QVEnum>& inNames)
{
    std::vector<std::string> texts;
    for (const QVEnum& name : inNames)
        texts.push_back(EnumText(name));
    return texts;
}
} // namespace

// The same file read with line feeds and with carriage return and line feed.
class QVSLFileGrammar : public testing::TestWithParam<bool>
{
protected:
    std::string Fixture(const std::string& inText) const { return GetParam() ? QVSLToCRLF(inText) : inText; }
};

TEST_P(QVSLFileGrammar, WholeFileParsesIntoBlocksAndInstructions)
{
    QVSLTestParse<QVSLFileParser> file(Fixture(kCorridorFile));
    ASSERT_TRUE(file.mAccepted) << file.ErrorText();
    const QVSLFileParser& root = file.Root();
    // One number for each block: the comment line is 0, a constant 1, a concept 2, a property 3, a
    // rule 5, a process 6 and a production 7. The empty lines between blocks add nothing, since
    // the run of line breaks ending a block takes them in.
    EXPECT_EQ(BlockChoices(root), (std::vector<int32_t>{0, 1, 1, 2, 3, 5, 5, 6, 7}));

    const auto* maxDepth = BlockAt<QVSLLineParser<QVSLAtomDefinitionParser>>(root, 1)->GetContent();
    EXPECT_EQ(EnumText(maxDepth->GetConstantName()), "MaxDepth");
    EXPECT_EQ(QVSLValueText(*maxDepth->GetInitializer()->GetValue()), "3");
    const auto* sizes = BlockAt<QVSLLineParser<QVSLAtomDefinitionParser>>(root, 2)->GetContent();
    EXPECT_EQ(QVSLValueText(*sizes->GetInitializer()->GetValue()), "[1, 2, 4]");
    const auto* room = BlockAt<QVSLLineParser<QVSLConceptDefinitionParser>>(root, 3)->GetContent();
    EXPECT_EQ(EnumText(room->GetConceptName()), "Room");
    EXPECT_EQ(room->GetInitializer(), nullptr);
    EXPECT_EQ(EnumText(BlockAt<QVSLLineParser<QVSLPropertyDefinitionParser>>(root, 4)->GetContent()->GetPropertyName()),
              "Lit");

    const auto* deeper = BlockAt<QVSLRuleDefinitionParser>(root, 5);
    EXPECT_EQ(EnumText(deeper->GetHead()->GetDefinedName()), "Deeper");
    EXPECT_EQ(Texts(deeper->GetHead()->GetParameterList()->GetParameterNames()), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(InstructionChoices(deeper->GetBody()), (std::vector<int32_t>{4}));
    EXPECT_EQ(QVSLComparisonText(*deeper->GetBody()->GetElement(0)->GetContent()->GetChild<4>()), "greater(b, a)");
    // Source range of the definition: from its head to after its end line's break.
    EXPECT_EQ(deeper->GetStart().mLine + 1, 7);
    EXPECT_EQ(deeper->GetEnd().mLine + 1, 11);

    const auto* start = BlockAt<QVSLRuleDefinitionParser>(root, 6);
    EXPECT_TRUE(start->GetHead()->GetParameterList()->GetParameterNames().IsEmpty());
    EXPECT_EQ(InstructionChoices(start->GetBody()), (std::vector<int32_t>{1, 2, 3}));
    const auto* fact = start->GetBody()->GetElement(0)->GetContent()->GetChild<1>();
    EXPECT_EQ(EnumText(fact->GetCalledName()), "Deeper");
    ASSERT_EQ(fact->GetArguments()->GetArgumentCount(), 2);
    EXPECT_EQ(QVSLExpressionText(*fact->GetArguments()->GetArgument(0)), "MaxDepth");
    EXPECT_EQ(QVSLExpressionText(*fact->GetArguments()->GetArgument(1)), "1");
    const auto* variable = start->GetBody()->GetElement(1)->GetContent()->GetChild<2>();
    EXPECT_EQ(EnumText(variable->GetVariableName()), "d");
    ASSERT_NE(variable->GetInitializer(), nullptr);
    EXPECT_EQ(QVSLExpressionText(*variable->GetInitializer()->GetExpression()), "add(MaxDepth, 1)");
    const auto* reference = start->GetBody()->GetElement(2)->GetContent()->GetChild<3>();
    EXPECT_EQ(EnumText(reference->GetCalledName()), "Deeper");
    EXPECT_EQ(reference->GetArguments()->GetArgumentCount(), 2);

    const auto* setup = BlockAt<QVSLProcessDefinitionParser>(root, 7);
    EXPECT_EQ(EnumText(setup->GetHead()->GetDefinedName()), "Setup");
    EXPECT_EQ(InstructionChoices(setup->GetBody()), (std::vector<int32_t>{3}));

    const auto* corridor = BlockAt<QVSLProductionDefinitionParser>(root, 8);
    EXPECT_EQ(EnumText(corridor->GetHead()->GetDefinedName()), "Corridor");
    EXPECT_EQ(Texts(corridor->GetHead()->GetParameterList()->GetParameterNames()), (std::vector<std::string>{"len"}));
    const QVSLProductionBodyParser* body = corridor->GetBody();
    // In file order: concept 5, priority 7, weight 8, comparison 4, produce 6. A comparison is 4
    // in a rule too, but a rule's 6 is a line of blanks or a comment.
    EXPECT_EQ(InstructionChoices(body), (std::vector<int32_t>{5, 7, 8, 4, 6}));
    const auto instruction = [body](int32_t inIndex) { return body->GetElement(inIndex)->GetContent(); };
    EXPECT_EQ(Texts(instruction(0)->GetChild<5>()->GetConceptNames()), (std::vector<std::string>{"Piece", "Door"}));
    // Child 2 is the number, a choice between fraction 0 and whole number 1. GetNumber covers
    // both, so its callers need not ask which was written.
    EXPECT_EQ(instruction(1)->GetChild<7>()->GetChild<2>()->GetChosen(), 1) << "priority 2 is a whole number";
    EXPECT_EQ(instruction(1)->GetChild<7>()->GetNumber(), 2.0);
    EXPECT_EQ(instruction(2)->GetChild<8>()->GetChild<2>()->GetChosen(), 0) << "weight 0.5 is a fraction";
    EXPECT_EQ(instruction(2)->GetChild<8>()->GetNumber(), 0.5);
    EXPECT_EQ(QVSLComparisonText(*instruction(3)->GetChild<4>()), "greater(len, 1)");
    const auto* call = instruction(4)->GetChild<6>();
    EXPECT_EQ(EnumText(call->GetCalledName()), "Corridor");
    ASSERT_EQ(call->GetArguments()->GetArgumentCount(), 1);
    EXPECT_EQ(QVSLExpressionText(*call->GetArguments()->GetArgument(0)), "sub(len, 1)");
}

// Acceptance, not success, tells a good file from a bad one: the optional root succeeds on a
// rejected text as well.
TEST_P(QVSLFileGrammar, AcceptedAndRejectedTexts)
{
    struct Case
    {
        const char* text;
        bool accepted;
    };
    // Rows that differ in one detail show where a rule of the grammar lies. The last line needs
    // its break: a final end alone is rejected and end with a line feed passes. Keywords are
    // case-sensitive, so END can name a rule while Rule does not open one. A call line may carry a
    // comment, a comparison line may not. The chain a + b + c is rejected until its first sum is
    // in parentheses. Only syntax counts: two rules named R are accepted.
    const std::vector<Case> cases = {
        {"", true},
        {"\n", true},
        {"   \n", true},
        {"-- only a comment", false},
        {"rule R()\nend", false},
        {"rule R()\nend\n", true},
        {"rule R()\n\n\nend\n", true},
        {"rule R()\n  \n-- c\nend\n", true},
        {"rule R( a , b )\nend\n", true},
        {"rule R(a,)\nend\n", false},
        {"rule R(a b)\nend\n", false},
        {"rule R\nend\n", false},
        {"process P(x)\nend\n", false},
        {"process P ( )\nend\n", true},
        {"rule R()\n let Ready()\nend\n", true},
        {"rule R()\n let Ready\nend\n", false},
        {"rule R()\n let end()\nend\n", false},
        {"concept A = 3\n", true},
        {"concept A = {1: 2}\n", true},
        {"concept A, B\n", false},
        {"production P()\n concept A = 3\nend\n", false},
        {"production P()\n concept A, B\nend\n", true},
        {"rule R()\n concept A, B\nend\n", false},
        {"process P()\n concept A\nend\n", false},
        {"const A\n", false},
        {"const A =\n", false},
        {"rule R()\n variable v\nend\n", true},
        {"rule R()\n variable v =\nend\n", false},
        {"production P(a)\n concept a, b\n produce g(a)\n priority 2\n weight 0.5\nend\n", true},
        {"production P()\n priority 1.5\n weight -1\nend\n", true},
        {"production P()\n priority x\nend\n", false},
        {"production P()\n priority\nend\n", false},
        {"production P()\n priority 1 + 1\nend\n", false},
        {"rule R()\n priority 2\nend\n", false},
        {"rule R()\n produce g()\nend\n", false},
        {"rule R()\n weight 1\nend\n", false},
        {"rule R()\nend -- done\n", true},
        {"rule R()\nend--done\n", true},
        {"rule R()\nend rule\n", false},
        {"rule R() -- head\n f(x) -- body\nend\n", true},
        {"rule R()\n b > a -- body\nend\n", false},
        {"rule -- c R()\nend\n", false},
        {"rule end()\nend\n", false},
        {"const let = 1\n", false},
        {"rule END()\nend\n", true},
        {"Rule R()\nend\n", false},
        {"constant = 1\n", false},
        {"rule R()\n f(x)\n f(x) > 1\nend\n", true},
        {"rule R()\n x\nend\n", false},
        {"let Ready()\n", false},
        {"variable v\n", false},
        {"f(x)\n", false},
        {"x > 1\n", false},
        {"const A = 3 -- x\n", true},
        {"const A = 3--x\n", false},
        {"const A = Other -- x\n", true},
        {"rule R()\n variable x = y -- note\nend\n", false},
        {"rule R()\n variable x = f(y) -- note\nend\n", false},
        {"rule R()\n variable x = f(y)-- note\nend\n", false},
        {"rule R()\n a + b + c > 1\nend\n", false},
        {"rule R()\n (a + b) + c > 1\nend\n", true},
        {"const T = {1: 2,\n3: 4}\n", false},
        {"const S = \"two\nlines\"\n", true},
        {"rule R()\nend\nrule R()\nend\n", true},
        {"rule R()\n rule Q()\n end\nend\n", false},
    };
    for (const Case& fileCase : cases)
    {
        SCOPED_TRACE(std::string("text '") + fileCase.text + "'");
        QVSLTestParse<QVSLFileParser> file(Fixture(fileCase.text));
        EXPECT_EQ(file.mAccepted, fileCase.accepted) << file.ErrorText();
        EXPECT_TRUE(file.Succeeded()) << "the root is an optional and always succeeds";
    }
}

TEST_P(QVSLFileGrammar, BlankLinesAndEmptyBodies)
{
    QVSLTestParse<QVSLFileParser> empty(Fixture(""));
    EXPECT_TRUE(BlockChoices(empty.Root()).empty());
    EXPECT_FALSE(empty->IsPresent());

    // Three blocks result: the lone line feed, the line of blanks and the tab with its comment.
    // Blanks break a run of line breaks, so the lines do not merge.
    QVSLTestParse<QVSLFileParser> blanks(Fixture("\n   \n\t-- c\n"));
    EXPECT_EQ(BlockChoices(blanks.Root()), (std::vector<int32_t>{0, 0, 0}))
        << "lines of blanks are block 0, never the white-space line block 4";

    QVSLTestParse<QVSLFileParser> noBody(Fixture("rule R()\n\n\nend\n"));
    // The run of breaks after the head takes in both empty lines, so no instruction is left and
    // the body is null, not an empty list.
    EXPECT_EQ(BlockAt<QVSLRuleDefinitionParser>(noBody.Root(), 0)->GetBody(), nullptr);

    QVSLTestParse<QVSLFileParser> nullLines(Fixture("rule R()\n  \n  -- c\nend\n"));
    // Blanks or a comment end that run, so each such line is an instruction of its own,
    // alternative 6 in a rule.
    EXPECT_EQ(InstructionChoices(BlockAt<QVSLRuleDefinitionParser>(nullLines.Root(), 0)->GetBody()),
              (std::vector<int32_t>{6, 6}));
    QVSLTestParse<QVSLFileParser> productionNull(Fixture("production P()\n  \nend\n"));
    // The same line is 10 in a production, whose 6 is the produce line.
    EXPECT_EQ(InstructionChoices(BlockAt<QVSLProductionDefinitionParser>(productionNull.Root(), 0)->GetBody()),
              (std::vector<int32_t>{10}));
}

INSTANTIATE_TEST_SUITE_P(LineEndings, QVSLFileGrammar, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& inInfo) { return inInfo.param ? "CRLF" : "LF"; });

TEST(QVSLFileErrors, TraceNamesTheRulesOnThePathOfTheFurthestFailure)
{
    std::string text;
    for (int i = 0; i < 11; ++i)
        text += "-- line " + std::to_string(i + 1) + "\n";
    text += "rule Foo(a; b)\nend\n";
    QVSLTestParse<QVSLFileParser> file(text);
    EXPECT_FALSE(file.mAccepted);
    EXPECT_EQ(file.ErrorText(), "(Line 12, Col 13) Syntax Error, got ;, expected ')'.\n"
                                "(Line 12, Col 10) While attempting to parse Rule Definition Parameter List\n"
                                "(Line 12, Col 2) While attempting to parse Rule Definition Header\n"
                                "(Line 12, Col 2) While attempting to parse Rule Definition\n"
                                "(Line 12, Col 2) While attempting to parse File Block\n"
                                "(Line 1, Col 1) While attempting to parse File\n");

    // The same file with carriage returns: a carriage return is a column of its line.
    QVSLTestParse<QVSLFileParser> crlf(QVSLToCRLF(text));
    EXPECT_EQ(crlf.ErrorText(), file.ErrorText());
}

TEST(QVSLFileErrors, MessagesOfCommonMistakes)
{
    const struct
    {
        const char* text;
        const char* error;
    } cases[] = {
        {"rule R\nend\n", "(Line 2, Col 2) Syntax Error, got \n, expected '('.\n"
                          "(Line 2, Col 1) While attempting to parse Rule Definition Parameter List\n"
                          "(Line 1, Col 1) While attempting to parse Rule Definition Header\n"
                          "(Line 1, Col 1) While attempting to parse Rule Definition\n"
                          "(Line 1, Col 1) While attempting to parse File Block\n"
                          "(Line 1, Col 1) While attempting to parse File\n"},
        {"rule end()\nend\n", "(Line 1, Col 9) Expected an identifier, got the reserved keyword end instead.\n"
                              "(Line 1, Col 1) While attempting to parse Rule Definition Header\n"
                              "(Line 1, Col 1) While attempting to parse Rule Definition\n"
                              "(Line 1, Col 1) While attempting to parse File Block\n"
                              "(Line 1, Col 1) While attempting to parse File\n"},
        {"rule R()\nend", "(Line 2, Col 5) Expected a newline.\n"
                          "(Line 1, Col 1) While attempting to parse Rule Definition\n"
                          "(Line 1, Col 1) While attempting to parse File Block\n"
                          "(Line 1, Col 1) While attempting to parse File\n"},
    };
    for (const auto& errorCase : cases)
    {
        SCOPED_TRACE(errorCase.text);
        QVSLTestParse<QVSLFileParser> file(errorCase.text);
        EXPECT_FALSE(file.mAccepted);
        EXPECT_EQ(file.ErrorText(), errorCase.error);
    }
}
