#pragma once

#include "runtime/containers/QVArray.h"
#include "runtime/core/QVEnum.h"

#include <cstdint>

class QVContentManager;

// The piece the wall pattern menu paints with: an interior tileset (of the content manager's
// tileset names, sorted), one of that tileset's decorations (the styles under which it holds
// geometry pieces) and a rotation step 0 to 3. Either list may be empty (no tileset stored, a
// tileset without a record or without pieces) and the decoration list shrinks when another
// tileset is chosen: every index is checked, a choice outside its list is refused, and a
// decoration index the new list no longer holds falls back to its first entry. Main thread.
class QVEditorWallPatternChoice
{
public:
    static constexpr int32_t QV_ROTATION_STEPS = 4;

    // The tileset names and the first tileset's decorations.
    explicit QVEditorWallPatternChoice(const QVContentManager& inContent);

    // Answers whether the index was inside the list (nothing changes otherwise).
    bool SelectTileset(int32_t inIndex);
    bool SelectDecoration(int32_t inIndex);
    bool SelectRotation(int32_t inRotation);

    // The chosen names; the empty name while the list is empty.
    QVEnum GetTileset() const;
    QVEnum GetDecoration() const;
    // Both lists hold the choice: there is a piece to paint with.
    bool CanPaint() const { return !GetTileset().IsEmpty() && !GetDecoration().IsEmpty(); }

    int32_t GetTilesetIndex() const { return mTileset; }
    int32_t GetDecorationIndex() const { return mDecoration; }
    int32_t GetRotation() const { return mRotation; }
    const QVArray<QVEnum>& GetTilesetNames() const { return mTilesetNames; }
    const QVArray<QVEnum>& GetDecorationNames() const { return mDecorationNames; }

private:
    // The decorations of the tileset of the name (none without its record).
    void ReadDecorations(QVEnum inTileset);

    const QVContentManager& mrContent;
    QVArray<QVEnum> mTilesetNames{1};
    int32_t mTileset = 0;
    QVArray<QVEnum> mDecorationNames{1};
    int32_t mDecoration = 0;
    int32_t mRotation = 0;
};
