/*
 * Counts live tasks in one atomic counter, raised in the constructor, lowered in the destructor
 * and read by value.
 */
#include "render/planet/QVPlanetPassTask.h"

#include <atomic>

namespace
{
std::atomic<int32_t> sPlanetPassTaskLiveCount{0};
} // namespace

QVPlanetPassTask::QVPlanetPassTask()
{
    ++sPlanetPassTaskLiveCount;
}

QVPlanetPassTask::~QVPlanetPassTask()
{
    --sPlanetPassTaskLiveCount;
}

int32_t QVPlanetPassTask::GetLiveCount()
{
    return sPlanetPassTaskLiveCount.load();
}
