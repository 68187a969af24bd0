// Reading rule files: what is compiled, what is refused, and what every compile error reports.

#include "common/QVTestSupport.h"
#include "rules/program/QVSLUserRule.h"
#include "rules/QVSLCompileTestSupport.h"
#include "rules/QVSLEvalTestSupport.h"
#include "rules/QVSLParseTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
std::string ReadFixture(const std::string& inRelative)
{
    std::ifstream file(QVSLTestDataPath(inRelative), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// One fixture of tests/rules/data/errors: the file's result and its reports in order.
struct ErrorCase
{
    const char* mFile;
    bool mCompiles;
    std::vector<std::string> mReports;
};

const char* const kBodyOf = "(Line 1, Col 1): While generating body for rule ";

// Columns count from 1 on the first line and from 2 on the others: a line feed is column 0 of
// the line it starts.
const std::vector<ErrorCase> kErrorCases = {
    {"DuplicateAtom.tsl", false, {"(Line 2, Col 2): Atom Red is already defined."}},
    {"DuplicateConcept.tsl", false, {"(Line 2, Col 2): Concept Crate is already defined."}},
    {"DuplicateProperty.tsl", false, {"(Line 2, Col 2): Property Lit is already defined."}},
    // A constant whose value cannot be built is left out, and the file goes on.
    {"UnknownGlobal.tsl",
     true,
     {"(Line 1, Col 14): Global Missing is Unknown", "(Line 1, Col 1): Could not generate atom"}},
    {"UnknownRule.tsl", false, {"(Line 2, Col 6): Rule IsGuarded is Unknown", std::string(kBodyOf) + "Guard"}},
    {"UnknownFact.tsl", false, {"(Line 2, Col 6): Rule IsMarked is Unknown", std::string(kBodyOf) + "Mark"}},
    // A rule of that name with another parameter count is another rule.
    {"WrongArity.tsl",
     false,
     {"(Line 5, Col 6): Rule Door is Unknown", "(Line 4, Col 2): While generating body for rule Exit"}},
    {"PropertyArity.tsl",
     false,
     {"(Line 4, Col 6): Reference to Property Color has wrong number of parameters",
      "(Line 3, Col 2): While generating body for rule Paint"}},
    {"UnknownParameter.tsl",
     false,
     {"(Line 5, Col 13): Parameter other is Unknown",
      "(Line 5, Col 13): While Generating instructions for primary expression ",
      "(Line 5, Col 13): While Generating Code for expression",
      "(Line 4, Col 2): While generating body for rule Check"}},
    {"DuplicateVariable.tsl",
     false,
     {"(Line 3, Col 6): Local variable name total is already used.", std::string(kBodyOf) + "Count"}},
    {"UnknownProduction.tsl",
     false,
     {"(Line 2, Col 6): Production Call Decorate is Unknown", std::string(kBodyOf) + "Fill"}},
    {"ConceptExists.tsl",
     false,
     {"(Line 2, Col 6): Production call term room already exists (cannot be produced)", std::string(kBodyOf) + "Fill"}},
    {"LocalAtomUsed.tsl",
     false,
     {"(Line 2, Col 6): Local atom name factor is already used.", std::string(kBodyOf) + "Scale"}},
    {"LocalAtomValue.tsl",
     false,
     {"(Line 2, Col 19): Global Missing is Unknown", "(Line 2, Col 6): While parsing value for local atom Base",
      std::string(kBodyOf) + "Scale"}},
    // A comparison has no message of its own: the operand's, then the body's.
    {"UnknownProperty.tsl",
     false,
     {"(Line 2, Col 6): Property Shade is Unknown",
      "(Line 2, Col 6): While Generating instructions for primary expression ", std::string(kBodyOf) + "Bright"}},
    {"PropertyExpressionArity.tsl",
     false,
     {"(Line 4, Col 6): Reference to Property Shade has wrong number of parameters",
      "(Line 4, Col 6): While Generating instructions for primary expression ",
      "(Line 3, Col 2): While generating body for rule Bright"}},
    // An array operand with a value that cannot be built fails its expression.
    {"ArrayValue.tsl",
     false,
     {"(Line 2, Col 23): Global Missing is Unknown",
      "(Line 2, Col 19): While Generating instructions for primary expression ",
      "(Line 2, Col 19): While Generating Code for expression", std::string(kBodyOf) + "Sizes"}},
    {"ProcessBody.tsl",
     false,
     {"(Line 2, Col 6): Rule Prepare is Unknown", "(Line 1, Col 1): While generating body for process Setup"}},
};
} // namespace

TEST(QVSLCompileFileTest, EveryCompileErrorIsReportedWhereItWasFound)
{
    for (const ErrorCase& error : kErrorCases)
    {
        SCOPED_TRACE(error.mFile);
        QVReportRecorder recorder;
        QVSL program;
        EXPECT_EQ(QVSLCompileFixture(program, std::string("errors/") + error.mFile), error.mCompiles);
        EXPECT_EQ(QVSLReportTexts(recorder), error.mReports);
    }
}

TEST(QVSLCompileFileTest, WhatBlocksBeforeAFailureAddedStays)
{
    {
        QVSL program;
        EXPECT_FALSE(QVSLCompileFixture(program, "errors/DuplicateAtom.tsl"));
        QVSLAtom red;
        ASSERT_TRUE(program.GetGlobalScope().FindAtom(QVEnum("Red"), red));
        EXPECT_EQ(red.GetNumber(), 1.0);
        // The block after the failing one was never compiled.
        EXPECT_EQ(program.FindUserRule(QVEnum("AfterTheError"), 1), nullptr);
    }
    {
        QVSL program;
        EXPECT_TRUE(QVSLCompileFixture(program, "errors/UnknownGlobal.tsl"));
        QVSLAtom size;
        EXPECT_FALSE(program.GetGlobalScope().FindAtom(QVEnum("Size"), size));
        EXPECT_NE(program.FindUserRule(QVEnum("StillCompiled"), 1), nullptr);
    }
    {
        // The failing rule keeps its definition; the concept named before the refused one stays.
        QVSL program;
        EXPECT_FALSE(QVSLCompileFixture(program, "errors/ConceptExists.tsl"));
        const QVSLUserRuleDef* fill = QVSLLastDefinition(program, "Fill", 1);
        ASSERT_NE(fill, nullptr);
        EXPECT_EQ(QVSLNamesText(fill->GetNewConceptNames()), "Crate");
    }
}

TEST(QVSLCompileFileTest, TextThatDoesNotParseIsRefusedWhole)
{
    for (const char* file : {"errors/SyntaxError.tsl", "errors/NoFinalBreak.tsl", "errors/TopLevelInstruction.tsl"})
    {
        SCOPED_TRACE(file);
        QVReportRecorder recorder;
        QVSLDebugOutputCapture output;
        QVSL program;
        EXPECT_FALSE(QVSLCompileFixture(program, file));
        // The parser's error description goes to the debugger output and to one report.
        const std::vector<std::string> reports = QVSLReportTexts(recorder);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0], output.GetText());
        EXPECT_NE(reports[0].find("While attempting to parse File Block"), std::string::npos) << reports[0];
        // Nothing of the file was compiled, not even the blocks that parsed.
        EXPECT_TRUE(program.GetNewRules().IsEmpty());
    }
    QVReportRecorder recorder;
    QVSL program;
    EXPECT_FALSE(QVSLCompileFixture(program, "errors/SyntaxError.tsl"));
    EXPECT_EQ(QVSLReportTexts(recorder).at(0),
              "(Line 1, Col 16) Syntax Error, got b, expected ')'.\n"
              "(Line 1, Col 12) While attempting to parse Rule Definition Parameter List\n"
              "(Line 1, Col 1) While attempting to parse Rule Definition Header\n"
              "(Line 1, Col 1) While attempting to parse Rule Definition\n"
              "(Line 1, Col 1) While attempting to parse File Block\n"
              "(Line 1, Col 1) While attempting to parse File\n");
}

TEST(QVSLCompileFileTest, UnreadableFilesAnswerFalseWithoutAReport)
{
    QVTempFolder folder;
    QVReportRecorder recorder;
    QVSL program;
    EXPECT_FALSE(program.ParseFile(QVString((folder.GetPath() / "Missing.tsl").string())));
    EXPECT_FALSE(program.ParseFile(QVString(folder.GetPath().string())));
    EXPECT_TRUE(recorder.GetReports().empty());
}

TEST(QVSLCompileFileTest, FilesAreReadAsTextUpToTheirFirstNul)
{
    QVTempFolder folder;
    QVReportRecorder recorder;

    // An empty file compiles and adds nothing.
    QVSL empty;
    EXPECT_TRUE(empty.ParseFile(QVString(folder.WriteFile("Empty.tsl", "").string())));
    EXPECT_TRUE(empty.GetNewRules().IsEmpty());

    // Carriage returns before line feeds are read away: the same rules and the same answers.
    QVSL crlf;
    EXPECT_TRUE(
        crlf.ParseFile(QVString(folder.WriteFile("Station.tsl", QVSLToCRLF(ReadFixture("Station.tsl"))).string())));
    EXPECT_EQ(QuerySolutions(crlf, "BorderTiles", Atoms({Num(6), Num(5), QVSLAtom()})).at(0).at(2).GetNumber(), 18.0);
    const QVSLUserRuleDef* tiles = QVSLLastDefinition(crlf, "BorderTiles", 3);
    ASSERT_NE(tiles, nullptr);
    // The block's place: from its head (line 36) to the start of the line after the empty line
    // that follows its end line (the end line's break takes the empty lines after it).
    EXPECT_EQ(tiles->GetSpan().mStartLine, 36);
    EXPECT_EQ(tiles->GetSpan().mStartColumn, 2);
    EXPECT_EQ(tiles->GetSpan().mEndLine, 42);
    EXPECT_EQ(tiles->GetSpan().mEndColumn, 2);

    // A NUL ends the text: what follows is never parsed.
    QVSL nul;
    EXPECT_TRUE(
        nul.ParseFile(QVString(folder.WriteFile("Nul.tsl", std::string("rule A(x)\nend\n\0rule (", 22)).string())));
    EXPECT_NE(nul.FindUserRule(QVEnum("A"), 1), nullptr);
    EXPECT_TRUE(recorder.GetReports().empty());
}

TEST(QVSLCompileFileTest, ProgramsComeFromSeveralFilesInTurn)
{
    QVReportRecorder recorder;
    QVSL program;
    ASSERT_TRUE(QVSLCompileFixture(program, "Interior.tsl"));
    // A second file that names a constant of its own and uses the first file's properties.
    QVTempFolder folder;
    const std::string second = "const Armory = \"Armory\"\n"
                               "rule ArmoryWithLoot(room, item)\n"
                               "    Theme(room, Armory)\n"
                               "    HasLoot(room, item)\n"
                               "end\n";
    ASSERT_TRUE(program.ParseFile(QVString(folder.WriteFile("Second.tsl", second).string())));
    program.CallProduction("BuildInterior", 9, Atoms({Num(2)}));
    const auto armories = QuerySolutions(program, "ArmoryWithLoot", Atoms({QVSLAtom(), QVSLAtom()}));
    ASSERT_EQ(armories.size(), 1u);
    EXPECT_EQ(armories[0][0].ToString().GetStd(), "Hall");
    EXPECT_EQ(armories[0][1].ToString().GetStd(), "Rack");

    // Compiling the first file again refuses its first definition that is already there.
    QVReportRecorder again;
    EXPECT_FALSE(QVSLCompileFixture(program, "Interior.tsl"));
    EXPECT_EQ(QVSLReportTexts(again),
              (std::vector<std::string>{"(Line 4, Col 2): Property Theme is already defined."}));
    EXPECT_TRUE(recorder.GetReports().empty());
}
