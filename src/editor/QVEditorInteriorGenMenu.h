#pragma once

#include "editor/QVEditorMenu.h"
#include "runtime/containers/QVSmartReference.h"

class QVInteriorGen;

// The interior generator's test bench: one generator of the content (the name opened from the
// "Generation" list) run on the gameplay thread inside a chosen bounds model, with a chosen
// entrance and seed. The generation context sets the generator up; the bench steps it ("Step",
// or to its end when the seed changes) and shows one floor of its cell grid in colour with the
// problems the generator recorded. A generator or bounds that the content does not have is
// shown as missing and nothing is generated; a missing entrance generates without one. No
// preview scene. Main thread.
class QVEditorInteriorGenMenu : public QVEditorMenu
{
public:
    QVEditorInteriorGenMenu(QVContentManager& ioContent, QVGameplayContext& ioGameplay);
    ~QVEditorInteriorGenMenu() override;

    // Titles the window and fills the bounds and entrance lists: the editor's fixed names, then
    // the bounds the content holds (entrance maps, ".qvi", among the entrances).
    void LoadObject(QVEnum inName) override;
    // The bench's first generation (it has no preview scene).
    void CreatePreview() override;
    void Draw() override;

    // A new generator of the chosen generator, bounds, entrance and seed, set up and not yet
    // stepped; none when the generator or the bounds are missing.
    void Regenerate();
    // One step of the staged generation; false once it is at its end or there is no generator.
    bool Step();
    // A new seed: regenerates and runs the whole generation.
    void SetSeed(int32_t inSeed);
    // Chooses an entry of a list and regenerates; an index outside the list changes nothing
    // and answers false.
    bool SelectBounds(int32_t inIndex);
    bool SelectEntrance(int32_t inIndex);
    void SetFloor(int32_t inFloor) { mFloor = inFloor; }

    const QVInteriorGen* GetGenerator() const { return mGenerator.Get(); }
    QVEnum GetBounds() const;
    QVEnum GetEntrance() const;
    int32_t GetSeed() const { return mSeed; }
    const QVArray<QVEnum>& GetBoundsNames() const { return mBoundsNames; }
    const QVArray<QVEnum>& GetEntranceNames() const { return mEntranceNames; }
    // What the bench says is missing from the content (empty when nothing is).
    const QVString& GetMissing() const { return mMissing; }
    // The grid layer the display frame shows; -1 when the floor lies outside the grid.
    int32_t GetShownLayer() const;

    // Appends the names of the generator tables of the content's generation data file (each a
    // global table with a "ProductionName") that are not listed yet.
    static void AppendContentGenerators(QVArray<QVEnum>& ioNames);

private:
    void DrawSettings();
    void DrawProblems() const;
    void DrawGrid() const;

    QVEnum mGeneratorName;
    QVSmartReference<QVInteriorGen> mGenerator;
    int32_t mBoundsIndex = 0;
    QVArray<QVEnum> mBoundsNames;
    int32_t mEntranceIndex = 0;
    QVArray<QVEnum> mEntranceNames;
    int32_t mFloor = 0;
    int32_t mSeed = 1;
    bool mGeneratorKnown = false;
    QVString mMissing;
};
