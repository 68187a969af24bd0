#pragma once

#include "editor/QVEditorMenu.h"
#include "runtime/containers/QVSmartReference.h"

class QVInteriorBounds;

// One floor of the interior bounds the content manager holds under the opened name: inside
// cells blue, solid red, outside white. Bounds the content does not hold (a hull whose bounds
// were never made, a fixed name the content lacks) are said to be missing. No preview scene.
// Main thread.
class QVEditorInteriorBoundsMenu : public QVEditorMenu
{
public:
    QVEditorInteriorBoundsMenu(QVContentManager& ioContent, QVGameplayContext& ioGameplay);
    ~QVEditorInteriorBoundsMenu() override;

    void LoadObject(QVEnum inName) override;
    // Fetches the bounds of the name (once: a record made later under it is not seen).
    void CreatePreview() override;
    void Draw() override;

    void SetFloor(int32_t inFloor) { mFloor = inFloor; }
    const QVInteriorBounds* GetBounds() const { return mBounds.Get(); }
    // The grid layer the display frame shows; -1 without bounds or outside the grid.
    int32_t GetShownLayer() const;

    // Appends the names of the bounds the content holds that are not listed yet.
    static void AppendHeldBounds(const QVContentManager& inContent, QVArray<QVEnum>& ioNames);

private:
    QVEnum mBoundsName;
    QVSmartReference<QVInteriorBounds> mBounds;
    int32_t mFloor = 0;
};
