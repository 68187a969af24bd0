#pragma once

#include "content/registries/QVInteriorBoundsFactory.h"

class QVContentManager;

// Builds the interior bounds the content manager keeps by name: the hull model's physics mesh
// variant (or the model's own mesh clone) and its "InteriorRoot" node go to
// QVInteriorBounds::Create. Runs under the content manager's bounds lock, on the thread that
// asks (the generation thread for the interior generator).
class QVInteriorBoundsMaker : public QVInteriorBoundsFactory
{
public:
    explicit QVInteriorBoundsMaker(QVContentManager& ioContent) : mrContent(ioContent) {}

    QVSmartReference<QVRefObject> CreateBounds(QVEnum inName, int32_t inWidth, int32_t inHeight, const QVVector& inLow,
                                               const QVVector& inHigh) override;
    QVSmartReference<QVRefObject> CreateEntranceBounds(QVEnum inName) override;
    void GetCellSize(QVRefObject* inBounds, int32_t& outWidth, int32_t& outHeight) override;

private:
    QVContentManager& mrContent;
};
