#pragma once

#include "content/interiors/QVWallPatternTile.h"
#include "content/records/QVDataWallPattern.h"
#include "editor/QVEditorMenu.h"
#include "editor/QVEditorWallPatternChoice.h"
#include "runtime/containers/QVSmartReference.h"

#include <vector>

// A wall pattern record: a grid of wall tiles (tileset, decoration, rotation) painted by clicks
// into a 3-D preview of the pattern, the grid's size, and a test mode that runs the wall
// decoration generator on the pattern with a chosen size and seed and shows its result in the
// same preview. A painted cell or a new size is written back at once (the pattern the game's
// interiors read), never in a frame without a change. A click outside the grid paints nothing;
// a test size below 0 or above the largest pattern side is refused. Every change rebuilds the
// preview scene. Main thread.
class QVEditorWallPatternsMenu : public QVEditorMenu
{
public:
    // 0: the pattern is shown and painted; 1: the test generation is shown.
    static constexpr int32_t QV_MODE_PATTERN = 0;
    static constexpr int32_t QV_MODE_TESTING = 1;

    struct TestGrid
    {
        int32_t mWidth = 0;
        int32_t mHeight = 0;
        // Column + row x width.
        std::vector<QVWallPatternTile> mTiles;
    };

    QVEditorWallPatternsMenu(QVContentManager& ioContent, QVGameplayContext& ioGameplay);

    void LoadObject(QVEnum inName) override;
    void Draw() override;
    // The base's preview scene with the grid's pieces and four lights under one root.
    void CreatePreview() override;
    // The camera over the middle of the grid shown, 20 in front of it, then the base's messages.
    void UpdatePreview() override;

    // The chosen piece into the cell (what a click on it does); refused (false) outside the grid
    // and while there is no piece to paint with.
    bool PaintCell(int32_t inColumn, int32_t inRow);
    // The grid's new size (a value below 0 counts as 0; refused above the largest side).
    bool Resize(int32_t inWidth, int32_t inHeight);
    // The test generation's seed and size; refused (nothing changes) for a size below 0 or above
    // the largest side. Reruns the test generation.
    bool SetTest(int32_t inSeed, int32_t inWidth, int32_t inHeight);
    void SetMode(int32_t inMode);
    // Runs the wall decoration generator on the pattern into the test grid.
    void GenerateTest();
    // The cell under the pointer over the preview (the grid's plane y = 0); false when the
    // pointer's ray does not meet the plane.
    bool GetPointedCell(int32_t& outColumn, int32_t& outRow) const;

    const QVDataWallPattern& GetPattern() const { return *mrPattern; }
    const TestGrid& GetTestGrid() const { return mTestGrid; }
    QVEditorWallPatternChoice& GetChoice() { return mChoice; }
    int32_t GetMode() const { return mMode; }
    QVID GetPreviewPartID() const { return mPreviewPartID; }

private:
    void DrawLeftFrame();
    void DrawRightFrame();
    void WriteBack();
    void RefreshPreview();

    int32_t mMode = QV_MODE_PATTERN;
    QVID mPreviewPartID = QVID::None();
    QVEditorWallPatternChoice mChoice;
    QVSmartReference<QVDataWallPattern> mrPattern;
    int32_t mTestWidth = 4;
    int32_t mTestHeight = 5;
    int32_t mTestSeed = 0;
    TestGrid mTestGrid;
    // The last refusal the window shows (empty: none).
    const char* mpMessage = "";
};
