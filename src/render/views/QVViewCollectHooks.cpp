/*
 * Publishes one hooks pointer; release and acquire make the object's earlier setup visible to
 * whoever loads it.
 */
#include "render/views/QVViewCollectHooks.h"

#include <atomic>

namespace
{
std::atomic<QVViewCollectHooks*> gHooks{nullptr};
}

void QVSetViewCollectHooks(QVViewCollectHooks* inHooks)
{
    gHooks.store(inHooks, std::memory_order_release);
}

QVViewCollectHooks* QVGetViewCollectHooks()
{
    return gHooks.load(std::memory_order_acquire);
}
