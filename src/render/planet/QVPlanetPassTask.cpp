#include "render/planet/QVPlanetPassTask.h"

#include <atomic>

namespace
{
std::atomic<int32_t> sLiveCount{0};
} // namespace

QVPlanetPassTask::QVPlanetPassTask()
{
    ++sLiveCount;
}

QVPlanetPassTask::~QVPlanetPassTask()
{
    --sLiveCount;
}

int32_t QVPlanetPassTask::GetLiveCount()
{
    return sLiveCount.load();
}
