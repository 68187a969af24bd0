// The interior generator's board: one box per cell laid out on the grid, and fresh colours from a
// carrier view applied to the stored board.

#include "common/QVTestSupport.h"
#include "render/geometry/QVGeometry.h"
#include "render/materials/QVMaterial.h"
#include "render/views/QVInteriorGenView.h"

#include <gtest/gtest.h>

namespace
{
// The constructor's 1 adds no element: the list holds exactly inCount colours, which the
// short-list test depends on.
QVArray<QVVector> Colors(int32_t inCount, const QVVector& inColor)
{
    QVArray<QVVector> colors(1);
    for (int32_t i = 0; i < inCount; ++i)
        colors.Add(inColor);
    return colors;
}

// The cell must exist, as GetCell gives null outside the grid and for a cell without a colour.
float Red(const QVInteriorGenView& inView, int32_t inColumn, int32_t inRow)
{
    return inView.GetCell(inColumn, inRow)->GetMaterial()->GetEntry(0).mDiffuse.x;
}

TEST(QVInteriorGenView, AFiveByFiveBoardLaysOutTwentyFiveBoxesOnTheSteps)
{
    const QVSmartReference<QVInteriorGenView> view(new QVInteriorGenView());
    view->BuildCells(5, 5, Colors(25, QVVector(1.0f, 1.0f, 1.0f)), 2.0f, 2.0f, 1.0f);
    ASSERT_EQ(view->GetChildCount(), 25);
    for (int32_t r = 0; r < 5; ++r)
        for (int32_t c = 0; c < 5; ++c)
        {
            QVGeometry* cell = view->GetCell(c, r);
            ASSERT_NE(cell, nullptr);
            const QVPreciseVector& t = cell->GetLocalTransform().mTranslation;
            // Columns run along x and rows along y in steps of 2 from 0.5, so column 3, row 4 sits
            // at (6.5, 8.5).
            EXPECT_DOUBLE_EQ(t.x, 0.5 + 2.0 * c);
            EXPECT_DOUBLE_EQ(t.y, 0.5 + 2.0 * r);
            EXPECT_NEAR(t.z, 1.15, 1e-6);
            EXPECT_TRUE(cell->GetMaterial()->IsUnlit());
        }
    // Out-of-range columns must not wrap into another row: as plain indices, (5, 0) would be 5,
    // the cell (0, 1), and (-1, 2) would be 9, the cell (4, 1).
    EXPECT_EQ(view->GetCell(5, 0), nullptr);
    EXPECT_EQ(view->GetCell(-1, 2), nullptr);
    EXPECT_TRUE(view->IsInteriorGenView());
    EXPECT_EQ(view->AsInteriorGenView(), view.Get());
}

TEST(QVInteriorGenView, ACarrierRecoloursTheBoxesWithoutMovingThem)
{
    const QVSmartReference<QVInteriorGenView> board(new QVInteriorGenView());
    board->BuildCells(3, 2, Colors(6, QVVector(1.0f, 1.0f, 1.0f)), 2.0f, 2.0f, 1.0f);
    QVArray<QVVector> fresh = Colors(6, QVVector(1.0f, 1.0f, 1.0f));
    // The index is column + row * width: 1 + 1 * 3 = 4.
    fresh[4] = QVVector(0.0f, 0.0f, 0.0f); // column 1, row 1 closed
    // The carrier never gets BuildCells; it brings just a grid size and colours.
    QVInteriorGenView carrier;
    carrier.CaptureColors(3, 2, fresh);
    const QVPreciseVector before = board->GetCell(1, 1)->GetLocalTransform().mTranslation;
    ASSERT_TRUE(board->ApplyColors(carrier));
    EXPECT_FLOAT_EQ(Red(*board, 1, 1), 0.0f);
    EXPECT_FLOAT_EQ(Red(*board, 0, 1), 1.0f);
    EXPECT_DOUBLE_EQ(board->GetCell(1, 1)->GetLocalTransform().mTranslation.x, before.x);
}

TEST(QVInteriorGenView, ACarrierSmallerThanTheBoardIsRefused)
{
    QVReportRecorder reports;
    const QVSmartReference<QVInteriorGenView> board(new QVInteriorGenView());
    board->BuildCells(3, 3, Colors(9, QVVector(1.0f, 1.0f, 1.0f)), 2.0f, 2.0f, 1.0f);
    struct Case
    {
        const char* mWhat;
        int32_t mWidth, mDepth, mCount;
    };
    // The first two rows bring 10 colours for 9 cells, so the count alone would pass and the short
    // side has to cause the refusal. The third has the right grid but only 4 colours.
    const Case cases[] = {
        {"narrower", 2, 5, 10},
        {"shallower", 5, 2, 10},
        {"fewer colours than its grid", 3, 3, 4},
    };
    for (const Case& c : cases)
    {
        QVInteriorGenView carrier;
        carrier.CaptureColors(c.mWidth, c.mDepth, Colors(c.mCount, QVVector(0.0f, 0.0f, 0.0f)));
        EXPECT_FALSE(board->ApplyColors(carrier)) << c.mWhat;
        // After a refusal the far corner still shows the white given to BuildCells.
        EXPECT_FLOAT_EQ(Red(*board, 2, 2), 1.0f) << c.mWhat;
    }
    EXPECT_TRUE(reports.Contains("Interior generator view: the colours sent are fewer than the board's cells"));

    // A larger carrier lines up by its own width.
    QVArray<QVVector> wide = Colors(16, QVVector(1.0f, 1.0f, 1.0f));
    // Index 9 is column 1, row 2 at the carrier's width of 4. Read with the board's width of 3,
    // that cell would take index 7, which is white, and the last check would fail.
    wide[1 + 2 * 4] = QVVector(0.0f, 0.0f, 0.0f);
    QVInteriorGenView carrier;
    carrier.CaptureColors(4, 4, wide);
    ASSERT_TRUE(board->ApplyColors(carrier));
    EXPECT_FLOAT_EQ(Red(*board, 1, 2), 0.0f);
}

TEST(QVInteriorGenView, AShortColourListLeavesTheCellsWithoutAColourOut)
{
    const QVSmartReference<QVInteriorGenView> view(new QVInteriorGenView());
    // Three colours cover indices 0 to 2; cell (1, 1) is index 3, so it gets no box and no child.
    view->BuildCells(2, 2, Colors(3, QVVector(1.0f, 0.0f, 0.0f)), 2.0f, 2.0f, 0.0f);
    EXPECT_EQ(view->GetChildCount(), 3);
    EXPECT_EQ(view->GetCell(1, 1), nullptr);
}
} // namespace
