#pragma once

#include "game/services/QVInteriorsUnavailable.h"

class QVContentManager;

// The interiors as the game's scripts reach them. Built so far: the interior bounds, which the
// content manager keeps by name (made from hull models by the interiors' bounds maker); the
// rest of the interiors (generators, maps, tilesets, lights) still answers as not available.
class QVInteriors : public QVInteriorsUnavailable
{
public:
    explicit QVInteriors(QVContentManager& ioContent) : mrContent(ioContent) {}

    void MakeBounds(const QVString& inName, int32_t inWidth, int32_t inHeight, const QVVector& inA,
                    const QVVector& inB) override;
    void MakeEntranceBounds(const QVString& inName) override;

private:
    QVContentManager& mrContent;
};
