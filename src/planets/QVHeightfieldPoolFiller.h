#pragma once

#include "platform/os/QVOSThread.h"

#include <atomic>

// Fills the heightfield pools (QVHeightfieldRender::FillPools) on a thread of its own from its
// construction on. The start-up hands the fill to it so that the main thread does not spend
// its start making some 1,750 heightfields that the terrain needs only once a planet streams;
// a heightfield taken before its pool is full is made new, as from any empty pool. When no
// thread can be made, the constructor fills the pools itself.
//
// The destructor stops the fill before its next batch and waits for the thread: the owner
// destroys the filler before it empties the pools.
class QVHeightfieldPoolFiller
{
public:
    QVHeightfieldPoolFiller();
    ~QVHeightfieldPoolFiller();
    QVHeightfieldPoolFiller(const QVHeightfieldPoolFiller&) = delete;
    QVHeightfieldPoolFiller& operator=(const QVHeightfieldPoolFiller&) = delete;

    // Waits until the fill has made every heightfield (or was stopped).
    void Wait();

private:
    std::atomic<bool> mStop{false};
    QVOSThread mThread;
};
