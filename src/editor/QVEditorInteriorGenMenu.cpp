/*
 * Runs one interior generator under chosen inputs and draws its cell grid and recorded problems.
 * LoadObject must come first, because it fills the two name lists and settles whether the
 * generator exists, and Regenerate depends on both. Regenerate throws the old generator away and
 * sets up a new one at its start; Step then advances it. A new seed runs it to the end at once,
 * while a new bounds or entrance choice leaves it waiting to be stepped. The drawing methods cope
 * with having no generator, which is the state after a failed Regenerate.
 */
#include "editor/QVEditorInteriorGenMenu.h"

#include "content/manager/QVContentManager.h"
#include "game/QVGameplayContext.h"
#include "editor/QVEditorGridDisplay.h"
#include "game/QVGameplayInteriorAgents.h"
#include "interiors/generator/QVInteriorGen.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"

#include <imgui.h>

namespace
{
// The hull models and entrance maps the bench offers before those the content holds.
const char* const kFixedBounds[] = {"XenoBuildings.BuildingV.qvm",       "XenoBuildings.BuildingT.qvm",
                                    "XenoBuildings.BuildingCross.qvm",   "XenoBuildings.BuildingCrossWide.qvm",
                                    "XenoBuildings.Building5x5.qvm",     "XenoBuildings.Building3x3.qvm",
                                    "XenoBuildings.Mine.qvm",            "Ship1.VanguardChunk01.Physics.qvm"};
const char* const kFixedEntrances[] = {"XenoBuildingEntrance.qvi", "OutpostEntrance.qvi", "OutpostEntrance2x3.qvi",
                                       "OutpostEntranceIce.qvi", "Airlock.qvi"};
// The generation context's data file of the interior generators.
const char* const kGeneratorsFile = "Scripts\\DataGeneration\\QVInteriorGenerators.lua";
// A generation runs to its end in far fewer steps; the bound only keeps a frame from hanging.
constexpr int32_t kMaxSteps = 10000;
constexpr float kInteriorGenFrameSize = 500.0f;

bool IsEntranceMap(QVEnum inName)
{
    // The test is case-sensitive and needs at least one character before the ending: "Airlock.qvi"
    // passes, a bare ".qvi" does not.
    const std::string text = inName.GetString().GetStd();
    return text.size() > 4 && text.compare(text.size() - 4, 4, ".qvi") == 0;
}
} // namespace

QVEditorInteriorGenMenu::QVEditorInteriorGenMenu(QVContentManager& ioContent, QVGameplayContext& ioGameplay)
    : QVEditorMenu(ioContent, ioGameplay, false), mBoundsNames(1), mEntranceNames(1)
{
}

QVEditorInteriorGenMenu::~QVEditorInteriorGenMenu() = default;

void QVEditorInteriorGenMenu::AppendContentGenerators(QVArray<QVEnum>& ioNames)
{
    // The file builds its entrance coordinates with QVVector, which a bare state lacks: a
    // stand-in is enough to learn the tables' names.
    QVScript script;
    // If any of these steps fails, ioNames stays as it was. The state is local to this call, so
    // running the file here leaves the gameplay state's globals alone.
    if (!script.Open() || !script.RunString("QVVector = function(...) return { ... } end") ||
        !script.RunFile(kGeneratorsFile))
        return;
    script.GetGlobals().ForEachPairSorted([&ioNames](const QVScriptVar& inKey, const QVScriptVar& inValue) {
        if (!inKey.IsString() || !inValue.IsTable() || !inValue.GetTableValue("ProductionName").IsString())
            return;
        const QVEnum name = inKey.AsEnum(QVEnum());
        if (!ioNames.Contains(name))
            ioNames.Add(name);
    });
}

void QVEditorInteriorGenMenu::LoadObject(QVEnum inName)
{
    SetTitle("Interior Gen", inName);
    mGeneratorName = inName;
    QVArray<QVEnum> generators(1);
    AppendContentGenerators(generators);
    mGeneratorKnown = generators.Contains(inName);

    // Clearing first keeps a second load from piling its names onto those of the first.
    mBoundsNames.Clear();
    mEntranceNames.Clear();
    for (const char* name : kFixedBounds)
        mBoundsNames.Add(QVEnum(name));
    for (const char* name : kFixedEntrances)
        mEntranceNames.Add(QVEnum(name));
    QVArray<QVEnum> held(1);
    mrContent.GetInteriorBoundsNames(held);
    // An empty list would hand QuickSort an upper index of -1. The comparison goes by the names'
    // text, so the content's part of each list reads alphabetically.
    if (held.GetCount() > 1)
    {
        held.QuickSort(0, held.GetCount() - 1, [](const QVEnum* a, const QVEnum* b) {
            return a->GetString().GetStd().compare(b->GetString().GetStd());
        });
    }
    for (const QVEnum name : held)
    {
        QVArray<QVEnum>& list = IsEntranceMap(name) ? mEntranceNames : mBoundsNames;
        // A fixed name that the content also holds keeps its earlier place and is not listed
        // twice.
        if (!list.Contains(name))
            list.Add(name);
    }
    // A new bench starts on the first bounds the content holds: the fixed hull models are not
    // all shipped, and missing bounds generate nothing.
    for (int32_t i = 0; i < mBoundsNames.GetCount(); ++i)
    {
        // If the content lacks the first two names and holds the third, the index becomes 2. If it
        // holds none of them, the index stays as it was and Regenerate reports the bounds as
        // missing.
        if (mrContent.FindInteriorBounds(mBoundsNames[i]))
        {
            mBoundsIndex = i;
            break;
        }
    }
}

QVEnum QVEditorInteriorGenMenu::GetBounds() const
{
    // An index outside the list, as with an empty list, gives the empty name. Regenerate treats
    // that as missing bounds, but for the entrance it simply means generating without one.
    return mBoundsIndex >= 0 && mBoundsIndex < mBoundsNames.GetCount() ? mBoundsNames[mBoundsIndex] : QVEnum();
}

QVEnum QVEditorInteriorGenMenu::GetEntrance() const
{
    return mEntranceIndex >= 0 && mEntranceIndex < mEntranceNames.GetCount() ? mEntranceNames[mEntranceIndex] : QVEnum();
}

void QVEditorInteriorGenMenu::CreatePreview()
{
    Regenerate();
}

void QVEditorInteriorGenMenu::Regenerate()
{
    // Both results are dropped before the checks, so an early return cannot leave an old grid on
    // display beside a new message.
    mGenerator = QVSmartReference<QVInteriorGen>();
    mMissing = QVString();
    const QVEnum bounds = GetBounds();
    QVEnum entrance = GetEntrance();
    if (!mGeneratorKnown)
    {
        mMissing = QVString("The content has no interior generator named ") + mGeneratorName.GetString();
        return;
    }
    // Bounds not held would be built from a hull model the content may not have.
    if (bounds == QVEnum() || !mrContent.FindInteriorBounds(bounds))
    {
        mMissing = QVString("The content holds no interior bounds named ") + bounds.GetString();
        return;
    }
    if (entrance != QVEnum() && !mrContent.FindInteriorBounds(entrance))
    {
        mMissing = QVString("The content holds no entrance map named ") + entrance.GetString() +
                   ": generated without an entrance";
        // Only the local copy is emptied: mEntranceIndex and the combo keep the user's choice.
        // Unlike the two checks above, this one carries on, so a message and a generator can exist
        // together.
        entrance = QVEnum();
    }
    // The generator's table lives in the gameplay state: its decoration classes are read there,
    // compiled once as the game's own start interior compiles them.
    QVScript* script = mrGameplay.GetScript();
    // mMissing stays empty on this path; the display frame's "Nothing generated" is what the user
    // sees.
    if (!script)
        return;
    // Each change of seed, bounds or entrance comes through here, so the test on one class entry
    // is what avoids compiling the file every time.
    script->RunString("if not QVClasses[\"Generation.CharacterDefault\"] then "
                      "QVCompileFile(\"Scripts\\\\DataGeneration\\\\QVDecorationClasses.lua\", true, false) end");
    mGenerator = new QVInteriorGen(&mrContent);
    // Init supplies the table, seed, bounds and entrance, so it has to precede the start of the
    // generation.
    mGenerator->Init(script->NewTable(), mSeed, bounds, entrance);
    QVGameplayInteriorAgents source(mrGameplay);
    mGenerator->BeginGenerationGameplayThread(mGeneratorName, &source);
}

bool QVEditorInteriorGenMenu::Step()
{
    // Without a generator this answers false, which also ends the loop in SetSeed on its first
    // test.
    return mGenerator && mGenerator->Step();
}

void QVEditorInteriorGenMenu::SetSeed(int32_t inSeed)
{
    // The seed is stored first because Regenerate reads it from the member.
    mSeed = inSeed;
    Regenerate();
    for (int32_t i = 0; i < kMaxSteps && Step(); ++i)
    {
    }
}

bool QVEditorInteriorGenMenu::SelectBounds(int32_t inIndex)
{
    if (inIndex < 0 || inIndex >= mBoundsNames.GetCount())
        return false;
    // Picking the entry that is already current still restarts the generation from its beginning.
    // The floor is kept.
    mBoundsIndex = inIndex;
    Regenerate();
    return true;
}

bool QVEditorInteriorGenMenu::SelectEntrance(int32_t inIndex)
{
    if (inIndex < 0 || inIndex >= mEntranceNames.GetCount())
        return false;
    mEntranceIndex = inIndex;
    Regenerate();
    return true;
}

int32_t QVEditorInteriorGenMenu::GetShownLayer() const
{
    if (!mGenerator || mGenerator->GetWidth() <= 0 || mGenerator->GetDepth() <= 0)
        return -1;
    const QVGridCoord3D& origin = mGenerator->GetOrigin();
    // An unset origin counts as 0. With origin z 1 and height 4, floor 0 shows layer 1, floor -1
    // shows layer 0, and floor 3 gives 4, which is outside and answers -1.
    const int32_t layer = mFloor + (origin.IsNone() ? 0 : origin.z);
    return layer >= 0 && layer < mGenerator->GetHeight() ? layer : -1;
}

void QVEditorInteriorGenMenu::Draw()
{
    ImGui::Begin(mTitle.c_str(), &mOpen);
    if (ImGui::BeginChild("Left Frame", ImVec2(kInteriorGenFrameSize, kInteriorGenFrameSize), true))
    {
        ImGui::PushItemWidth(-150.0f);
        DrawSettings();
        ImGui::PopItemWidth();
        DrawProblems();
    }
    ImGui::EndChild();
    ImGui::SameLine();
    if (ImGui::BeginChild("Display Frame", ImVec2(kInteriorGenFrameSize, kInteriorGenFrameSize), true))
        DrawGrid();
    ImGui::EndChild();
    ImGui::End();
}

void QVEditorInteriorGenMenu::DrawSettings()
{
    int seed = mSeed;
    // Only a number that really differs triggers the run, and that run is completed within this
    // frame.
    if (ImGui::InputInt("Seed", &seed, 1, 100) && seed != mSeed)
        SetSeed(seed);
    // A choice is applied after the combo is drawn: the lists are walked while it draws.
    int32_t bounds = -1;
    int32_t entrance = -1;
    EditorNameCombo("Bounds", GetBounds(), mBoundsNames, [&bounds](int32_t inIndex, QVEnum) { bounds = inIndex; });
    EditorNameCombo("Entrance", GetEntrance(), mEntranceNames,
                    [&entrance](int32_t inIndex, QVEnum) { entrance = inIndex; });
    if (bounds >= 0)
        SelectBounds(bounds);
    if (entrance >= 0)
        SelectEntrance(entrance);
    // Goes back to the unstepped start with the same seed and choices, ready for single steps.
    if (ImGui::Button("Reset"))
        Regenerate();
    if (ImGui::Button("Step"))
        Step();
    int floor = mFloor;
    if (ImGui::InputInt("Floor", &floor, 1, 100))
        mFloor = floor;
    // The message contains content names, so it is passed as an argument; a percent sign in a name
    // would otherwise be read as a format.
    if (!mMissing.IsEmpty())
        ImGui::TextColored(ImVec4(1.0f, 0.6f, 0.3f, 1.0f), "%s", mMissing.c_str());
    if (mGenerator)
        ImGui::Text("Stage %d of %d", mGenerator->GetStage(), QVInteriorGen::QV_LAST_STAGE);
}

void QVEditorInteriorGenMenu::DrawProblems() const
{
    // Without a generator the count is 0, so the headers are still drawn over an empty table.
    const int32_t count = mGenerator ? static_cast<int32_t>(mGenerator->GetMarkers().size()) : 0;
    ImGui::Text("Problem Count %d", count);
    ImGui::Columns(4, "ProblemColumns", true);
    for (const char* header : {"Problem", "ID", "Name", "Position"})
    {
        ImGui::TextUnformatted(header);
        ImGui::NextColumn();
    }
    ImGui::Separator();
    for (int32_t i = 0; i < count; ++i)
    {
        // The headings differ from the field names: "Problem" shows mName, "ID" shows mSeed and
        // "Name" shows mType. Each NextColumn moves one cell on, and the fourth wraps to the next
        // row.
        const QVGenMarker& marker = mGenerator->GetMarkers()[static_cast<size_t>(i)];
        ImGui::TextUnformatted(marker.mName.c_str());
        ImGui::NextColumn();
        ImGui::Text("%u", static_cast<unsigned>(marker.mSeed));
        ImGui::NextColumn();
        ImGui::TextUnformatted(marker.mType.c_str());
        ImGui::NextColumn();
        ImGui::Text("%.2f, %.2f, %.2f", marker.mPosition.x, marker.mPosition.y, marker.mPosition.z);
        ImGui::NextColumn();
    }
    // Returns the window to a single column, so that whatever is drawn after the table is not laid
    // out in four.
    ImGui::Columns(1);
}

void QVEditorInteriorGenMenu::DrawGrid() const
{
    const int32_t layer = GetShownLayer();
    if (layer < 0)
    {
        // GetShownLayer gives -1 in both cases, so the generator itself tells them apart. Past
        // this return mGenerator is known to be set.
        ImGui::TextUnformatted(mGenerator ? "This floor lies outside the grid" : "Nothing generated");
        return;
    }
    const QVInteriorGen& generator = *mGenerator.Get();
    QVEditorGridDisplay::Draw(generator.GetWidth(), generator.GetDepth(), 480.0f, 500.0f,
                              [&generator, layer](int32_t inColumn, int32_t inRow, float* outRGB) {
                                  const QVVector color = generator.GetCellDisplayColor(inColumn, inRow, layer);
                                  outRGB[0] = color.x;
                                  outRGB[1] = color.y;
                                  outRGB[2] = color.z;
                              });
}
