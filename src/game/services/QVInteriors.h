#pragma once

#include "game/services/QVInteriorsUnavailable.h"
#include "interiors/bounds/QVInteriorBoundsMaker.h"

class QVContentManager;

// The interiors as the game's scripts reach them. Built so far: the interior bounds, which the
// content manager keeps by name (made from hull models by the interiors' bounds maker); the
// rest of the interiors (generators, maps, tilesets, lights) still answers as not available.
class QVInteriors : public QVInteriorsUnavailable
{
public:
    // Installs the bounds maker into the content manager, which builds bounds by name through it;
    // the destructor takes it out again.
    explicit QVInteriors(QVContentManager& ioContent);
    ~QVInteriors() override;
    QVInteriors(const QVInteriors&) = delete;
    QVInteriors& operator=(const QVInteriors&) = delete;

    void MakeBounds(const QVString& inName, int32_t inWidth, int32_t inHeight, const QVVector& inA,
                    const QVVector& inB) override;
    void MakeEntranceBounds(const QVString& inName) override;

private:
    QVContentManager& mrContent;
    QVInteriorBoundsMaker mBoundsMaker;
};
