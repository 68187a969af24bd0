// Rule files compiled into a program and asked questions: queries, facts and productions run from
// the .tsl fixtures of tests/rules/data, as the generation code uses them.

#include "common/QVTestSupport.h"
#include "rules/program/QVSLUserRule.h"
#include "rules/QVSLCompileTestSupport.h"
#include "rules/QVSLEvalTestSupport.h"
#include "rules/values/QVSLConcept.h"
#include "rules/values/QVSLTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using Solutions = std::vector<std::vector<QVSLAtom>>;

// An atom as text, numbers in their shortest form (4, 0.5).
std::string AtomText(const QVSLAtom& inAtom)
{
    if (inAtom.GetType() != QVSL_ATOM_NUMBER)
        return inAtom.ToString().GetStd();
    std::ostringstream text;
    text << inAtom.GetNumber();
    return text.str();
}

// The solutions as texts: one "a,b,..." per solution.
std::vector<std::string> SolutionTexts(const Solutions& inSolutions)
{
    std::vector<std::string> texts;
    for (const std::vector<QVSLAtom>& solution : inSolutions)
    {
        std::string text;
        for (const QVSLAtom& atom : solution)
            text += (text.empty() ? "" : ",") + AtomText(atom);
        texts.push_back(text);
    }
    return texts;
}

std::vector<std::string> Ask(QVSL& ioProgram, const char* inRule, const QVArray<QVSLAtom>& inAtoms)
{
    return SolutionTexts(QuerySolutions(ioProgram, inRule, inAtoms));
}

const QVSLAtom kFree;

// A room as the generator hands it to the rules: a table with its name and size.
QVSLAtom Room(const char* inName, double inSize)
{
    QVSLTable* table = QVSLTable::TakeFromPool();
    table->SetAtom(Str("Name"), Str(inName));
    table->SetAtom(Str("Size"), Num(inSize));
    return QVSLAtom(table);
}

std::string NameOf(const QVSLAtom& inRoom)
{
    return inRoom.GetTable()->GetAtom(Str("Name")).ToString().GetStd();
}

// The value of a concept made by a production: a table with its "Seed" and what facts stored.
const QVSLTable* ConceptTable(const QVSLAtom& inConcept)
{
    if (inConcept.GetType() != QVSL_ATOM_CONCEPT)
        return nullptr;
    const QVSLAtom& value = inConcept.GetConcept()->GetValue();
    return value.GetType() == QVSL_ATOM_TABLE ? value.GetTable() : nullptr;
}

// The station fixture with three doors: Airlock - Hall, Hall - Bridge, Hall - Galley.
struct StationProgram
{
    QVReportRecorder mRecorder;
    QVSL mProgram;
    bool mCompiled = QVSLCompileFixture(mProgram, "Station.tsl");

    StationProgram()
    {
        QVSLRule* door = mProgram.FindRule(QVEnum("Door"), 2);
        for (const auto& [from, to] : {std::pair{"Airlock", "Hall"}, {"Hall", "Bridge"}, {"Hall", "Galley"}})
            EXPECT_TRUE(mProgram.AddFact(door, Atoms({Str(from), Str(to)})));
    }
};

// What one production run left in the facts of the interior fixture.
struct InteriorResult
{
    std::vector<std::string> mRooms;       // concept names in fact order
    std::vector<std::string> mLoot;        // room:item:contents
    std::vector<std::string> mDecorations; // room:decoration
    std::vector<int32_t> mSeeds;           // the "Seed" of every room, in fact order

    bool operator==(const InteriorResult&) const = default;
};

InteriorResult RunInterior(QVSL& ioProgram, uint32_t inSeed, double inRooms)
{
    ioProgram.ClearFacts();
    ioProgram.CallProduction("BuildInterior", static_cast<int32_t>(inSeed), Atoms({Num(inRooms)}));
    InteriorResult result;
    for (const std::vector<QVSLAtom>& fact : StoredFacts(ioProgram, "IsRoom", 1))
    {
        result.mRooms.push_back(fact[0].ToString().GetStd());
        const QVSLTable* table = ConceptTable(fact[0]);
        result.mSeeds.push_back(table ? table->GetInt("Seed", -1) : -1);
    }
    for (const std::vector<QVSLAtom>& fact : StoredFacts(ioProgram, "HasLoot", 2))
    {
        const QVSLTable* item = ConceptTable(fact[1]);
        result.mLoot.push_back(fact[0].ToString().GetStd() + ":" + fact[1].ToString().GetStd() + ":" +
                               (item ? item->GetAtom(Str("Contents")).ToString().GetStd() : "?"));
    }
    for (const std::vector<QVSLAtom>& fact : StoredFacts(ioProgram, "HasDecoration", 2))
        result.mDecorations.push_back(fact[0].ToString().GetStd() + ":" + fact[1].ToString().GetStd());
    return result;
}
} // namespace

TEST(QVSLRuleFileTest, StationRulesAnswerQueriesOverDoors)
{
    StationProgram station;
    ASSERT_TRUE(station.mCompiled);
    QVSL& program = station.mProgram;

    // Connected has two definitions: doors leading out, then doors leading in.
    EXPECT_EQ(Ask(program, "Connected", Atoms({Str("Hall"), kFree})),
              (std::vector<std::string>{"Hall,Bridge", "Hall,Galley", "Hall,Airlock"}));
    EXPECT_EQ(Ask(program, "Connected", Atoms({kFree, Str("Airlock")})), (std::vector<std::string>{"Hall,Airlock"}));
    EXPECT_EQ(Ask(program, "TwoDoorsAway", Atoms({Str("Airlock"), kFree})),
              (std::vector<std::string>{"Airlock,Bridge", "Airlock,Galley"}));
    EXPECT_EQ(Ask(program, "TwoDoorsAway", Atoms({kFree, Str("Galley")})),
              (std::vector<std::string>{"Airlock,Galley", "Bridge,Galley"}));
    EXPECT_TRUE(program.Query("TwoDoorsAway", Atoms({Str("Bridge"), Str("Airlock")}), [](const QVSLStack&) {}));
    EXPECT_FALSE(program.Query("TwoDoorsAway", Atoms({Str("Bridge"), Str("Bridge")}), [](const QVSLStack&) {}));
    EXPECT_EQ(Ask(program, "TwoDoorsAway", Atoms({kFree, kFree})).size(), 6u);
    EXPECT_TRUE(station.mRecorder.GetReports().empty());
}

TEST(QVSLRuleFileTest, StationArithmeticAndConstants)
{
    StationProgram station;
    ASSERT_TRUE(station.mCompiled);
    QVSL& program = station.mProgram;

    // (5 - 2) * (4 - 2) = 6 inner tiles of 20.
    EXPECT_EQ(Ask(program, "BorderTiles", Atoms({Num(5), Num(4), kFree})), (std::vector<std::string>{"5,4,14"}));
    EXPECT_TRUE(program.Query("BorderTiles", Atoms({Num(5), Num(4), Num(14)}), [](const QVSLStack&) {}));
    EXPECT_FALSE(program.Query("BorderTiles", Atoms({Num(5), Num(4), Num(13)}), [](const QVSLStack&) {}));
    // Width * Height from the file's constants; the concept's table read through a property.
    EXPECT_EQ(Ask(program, "DefaultArea", Atoms({kFree})), (std::vector<std::string>{"12"}));
    EXPECT_EQ(Ask(program, "StationDecks", Atoms({kFree})), (std::vector<std::string>{"4"}));
    EXPECT_TRUE(program.Query("IsGreeting", Atoms({Str("Welcome aboard")}), [](const QVSLStack&) {}));
    EXPECT_FALSE(program.Query("IsGreeting", Atoms({Str("Go away")}), [](const QVSLStack&) {}));
    EXPECT_TRUE(station.mRecorder.GetReports().empty());

    // Nothing binds w from the tiles: that variant failed silently at preparation, and a query
    // that needs it is refused with both reports.
    QVReportRecorder recorder;
    EXPECT_FALSE(program.Query("BorderTiles", Atoms({kFree, Num(4), Num(14)}),
                               [](const QVSLStack&) { ADD_FAILURE() << "no solution expected"; }));
    EXPECT_EQ(QVSLReportTexts(recorder), (std::vector<std::string>{"The rule variant could not be compiled",
                                                                   "Query: No valid entry point for rule "
                                                                   "\"BorderTiles\" variant: 1"}));
}

TEST(QVSLRuleFileTest, StationPropertiesAndTables)
{
    StationProgram station;
    ASSERT_TRUE(station.mCompiled);
    QVSL& program = station.mProgram;
    QVSLRule* isRoom = program.FindRule(QVEnum("IsRoom"), 1);
    for (const auto& [name, size] : {std::pair{"Closet", 4.0}, {"Hall", 9.0}, {"Galley", 6.0}})
        ASSERT_TRUE(program.AddFact(isRoom, Atoms({Room(name, size)})));

    std::vector<std::string> large;
    for (const std::vector<QVSLAtom>& solution : QuerySolutions(program, "LargeRoom", Atoms({kFree})))
        large.push_back(NameOf(solution[0]));
    EXPECT_EQ(large, (std::vector<std::string>{"Hall", "Galley"}));

    std::vector<std::string> sized;
    for (const std::vector<QVSLAtom>& solution : QuerySolutions(program, "RoomOfSize", Atoms({kFree, kFree})))
        sized.push_back(NameOf(solution[0]) + "=" + AtomText(solution[1]));
    EXPECT_EQ(sized, (std::vector<std::string>{"Closet=4", "Hall=9", "Galley=6"}));

    // Constant tables: pairs in the order they were written, arrays under 0, 1, 2.
    EXPECT_EQ(Ask(program, "LootWeight", Atoms({kFree, kFree})),
              (std::vector<std::string>{"Crate,3", "Locker,1", "Terminal,0.5"}));
    EXPECT_EQ(Ask(program, "LootWeight", Atoms({Str("Locker"), kFree})), (std::vector<std::string>{"Locker,1"}));
    EXPECT_EQ(Ask(program, "SizeAt", Atoms({kFree, kFree})), (std::vector<std::string>{"0,2", "1,4", "2,8"}));
    EXPECT_TRUE(station.mRecorder.GetReports().empty());
}

TEST(QVSLRuleFileTest, AProcessRunsWhenQueriedByName)
{
    StationProgram station;
    ASSERT_TRUE(station.mCompiled);
    QVSLDebugOutputCapture output;
    EXPECT_TRUE(station.mProgram.Query("Announce", QVArray<QVSLAtom>(), [](const QVSLStack&) {}));
    EXPECT_EQ(output.GetText(), "Welcome aboard\n");
}

TEST(QVSLRuleFileTest, BuildingAnInteriorAppliesFactsAndLaterPasses)
{
    QVReportRecorder recorder;
    QVSL program;
    ASSERT_TRUE(QVSLCompileFixture(program, "Interior.tsl"));

    const InteriorResult result = RunInterior(program, 1234, 3);
    EXPECT_EQ(result.mRooms, (std::vector<std::string>{"Entrance", "Hall"}));
    // The hall was made an armory by the first pass, so the second pass gives it the rack (priority
    // 1) and no decoration; the entrance gets a chest and one decoration.
    EXPECT_EQ(result.mLoot, (std::vector<std::string>{"Entrance:Chest:Rations", "Hall:Rack:Rifles"}));
    ASSERT_EQ(result.mDecorations.size(), 1u);
    EXPECT_TRUE(result.mDecorations[0] == "Entrance:Crate" || result.mDecorations[0] == "Entrance:Plant");
    EXPECT_EQ(StoredFacts(program, "Door", 2).size(), 1u);
    for (int32_t seed : result.mSeeds)
        EXPECT_GE(seed, 1);

    // One room: the second definition, whose room is a closet.
    const InteriorResult closet = RunInterior(program, 1234, 1);
    EXPECT_EQ(closet.mRooms, (std::vector<std::string>{"Closet"}));
    EXPECT_EQ(closet.mLoot, (std::vector<std::string>{"Closet:Chest:Rations"}));
    EXPECT_TRUE(recorder.GetReports().empty());
}

TEST(QVSLRuleFileTest, TheSameSeedBuildsTheSameInterior)
{
    QVSL first;
    QVSL second;
    ASSERT_TRUE(QVSLCompileFixture(first, "Interior.tsl"));
    ASSERT_TRUE(QVSLCompileFixture(second, "Interior.tsl"));
    for (uint32_t seed : {1u, 77u, 34053853u})
    {
        const InteriorResult a = RunInterior(first, seed, 3);
        EXPECT_EQ(a, RunInterior(second, seed, 3)) << seed;
        EXPECT_EQ(a, RunInterior(first, seed, 3)) << seed;
    }
    // Different seeds give the rooms different seeds.
    EXPECT_NE(RunInterior(first, 1, 3).mSeeds, RunInterior(first, 2, 3).mSeeds);

    // A small catalogue of what known seeds decorate the entrance with: changes here mean the
    // draws of productions changed, and every generated interior with them.
    std::string catalogue;
    for (uint32_t seed = 1; seed <= 12; ++seed)
        catalogue += RunInterior(first, seed, 3).mDecorations.at(0).substr(9, 1);
    EXPECT_EQ(catalogue, "CCPPPPPCCCCC");
}

TEST(QVSLRuleFileTest, WeightsAndPrioritiesDecideTheDraws)
{
    QVSL program;
    ASSERT_TRUE(QVSLCompileFixture(program, "Interior.tsl"));
    std::map<std::string, int32_t> counts;
    for (uint32_t seed = 1; seed <= 400; ++seed)
    {
        program.ClearFacts();
        program.CallProduction("DecorateRoom", static_cast<int32_t>(seed), Atoms({Str("Cabin")}));
        const Solutions facts = StoredFacts(program, "HasDecoration", 2);
        ASSERT_EQ(facts.size(), 1u);
        ++counts[facts[0][1].ToString().GetStd()];
    }
    // Weights 3, 1 and 0: the statue is never drawn, crates about three times as often as plants.
    EXPECT_EQ(counts.count("Statue"), 0u);
    EXPECT_GT(counts["Plant"], 60);
    EXPECT_GT(counts["Crate"], 2 * counts["Plant"]);
    EXPECT_EQ(counts["Crate"] + counts["Plant"], 400);

    // The armory's rack has priority 1 and wins whatever the seed.
    for (uint32_t seed = 1; seed <= 50; ++seed)
        EXPECT_EQ(RunInterior(program, seed, 3).mLoot.at(1), "Hall:Rack:Rifles") << seed;
}

TEST(QVSLRuleFileTest, LaterFilesExtendWhatEarlierFilesDefined)
{
    QVReportRecorder recorder;
    QVSL program;
    ASSERT_TRUE(QVSLCompileFixture(program, "Interior.tsl"));
    ASSERT_TRUE(QVSLCompileFixture(program, "InteriorExtras.tsl"));
    EXPECT_TRUE(recorder.GetReports().empty());

    // The second file's DecorateRoom is a fourth definition of the first file's production.
    EXPECT_EQ(program.FindProduction(QVEnum("DecorateRoom"), 1)->GetDefinitions().GetCount(), 4);
    std::map<std::string, int32_t> counts;
    for (uint32_t seed = 1; seed <= 60; ++seed)
    {
        RunInterior(program, seed, 3);
        for (const std::vector<QVSLAtom>& solution : QuerySolutions(program, "Decorated", Atoms({kFree, kFree})))
            ++counts[solution[1].ToString().GetStd()];
    }
    EXPECT_GT(counts["Lamp"], 0);
    EXPECT_GT(counts["Crate"], 0);
    EXPECT_EQ(counts["Crate"] + counts["Plant"] + counts["Lamp"], 60);
}

TEST(QVSLRuleFileTest, RecursionIsReportedAndProductionsCallThemselves)
{
    QVSL program;
    ASSERT_TRUE(QVSLCompileFixture(program, "Recursion.tsl"));
    QVSLRule* edge = program.FindRule(QVEnum("Edge"), 2);

    // Preparing Reach (at the first request) compiles variant 0 while its own definition calls it
    // with every argument bound: that call is left out. The other variants need the variant being
    // compiled.
    QVReportRecorder recorder;
    ASSERT_TRUE(program.AddFact(edge, Atoms({Str("A"), Str("B")})));
    EXPECT_TRUE(program.Query("Reach", Atoms({Str("A"), Str("B")}), [](const QVSLStack&) {}));
    const std::vector<std::string> preparation = QVSLReportTexts(recorder);
    ASSERT_GE(preparation.size(), 2u);
    EXPECT_EQ(preparation[0], "Recursion detected while compiling rule");
    EXPECT_EQ(preparation[1], "Rule doesn't have an entry point yet");
    EXPECT_NE(
        std::find(preparation.begin(), preparation.end(), "Detected recursion while attempting to generate a rule!"),
        preparation.end());

    QVReportRecorder query;
    EXPECT_FALSE(program.Query("Reach", Atoms({Str("A"), kFree}), [](const QVSLStack&) {}));
    EXPECT_EQ(QVSLReportTexts(query), (std::vector<std::string>{"The rule variant could not be compiled",
                                                                "Query: No valid entry point for rule "
                                                                "\"Reach\" variant: 2"}));

    // The corridor calls itself pass after pass until its length runs out.
    QVReportRecorder production;
    program.CallProduction("Corridor", 5, Atoms({Num(3)}));
    EXPECT_EQ(SolutionTexts(StoredFacts(program, "HasSegment", 1)), (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_TRUE(production.GetReports().empty());
}

TEST(QVSLRuleFileTest, UnresolvedVariablesAreNamedWhenTheRuleIsPrepared)
{
    QVSL program;
    ASSERT_TRUE(QVSLCompileFixture(program, "Unresolved.tsl"));
    QVReportRecorder recorder;
    EXPECT_FALSE(program.Query("SpawnEnemy", Atoms({Str("Hall"), Str("Drone")}), [](const QVSLStack&) {}));
    const std::vector<std::string> reports = QVSLReportTexts(recorder);
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0], "The rule could not be compiled, there are unresolvable variables\nunused is unresolved\n");
    EXPECT_EQ(reports[1], "The rule variant could not be compiled");
    EXPECT_EQ(reports[2], "Query: No valid entry point for rule \"SpawnEnemy\" variant: 0");
}
