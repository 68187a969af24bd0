#pragma once

#include <dirent.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

// The processor time (user + system, in clock ticks) each thread of this process has used, by
// thread id, with the thread's name, read from /proc/self/task/<tid>/stat.
struct QVThreadProcessorTime
{
    std::string mName;
    int64_t mTicks = 0;
};

inline std::map<int, QVThreadProcessorTime> QVReadThreadProcessorTimes()
{
    std::map<int, QVThreadProcessorTime> times;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks)
        return times;
    while (const dirent* entry = readdir(tasks))
    {
        const int tid = std::atoi(entry->d_name);
        if (tid <= 0)
            continue;
        std::ifstream file("/proc/self/task/" + std::string(entry->d_name) + "/stat");
        std::string line;
        if (!std::getline(file, line))
            continue;
        // "tid (name) state ...": the name may hold spaces and parentheses, so it ends at the
        // last ')'. utime and stime are fields 14 and 15, the 12th and 13th after the name.
        const size_t open = line.find('(');
        const size_t close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close < open)
            continue;
        std::istringstream rest(line.substr(close + 1));
        std::string field;
        int64_t user = 0, system = 0;
        for (int i = 1; i <= 13 && rest >> field; ++i)
        {
            if (i == 12)
                user = std::atoll(field.c_str());
            else if (i == 13)
                system = std::atoll(field.c_str());
        }
        times[tid] = QVThreadProcessorTime{line.substr(open + 1, close - open - 1), user + system};
    }
    closedir(tasks);
    return times;
}

// The threads of the software GPU (Mesa's llvmpipe rasterizer threads and its queues, named
// "<process>:<queue>"), as against the engine's own.
inline bool QVIsGraphicsDriverThread(const std::string& inName)
{
    return inName.rfind("llvmpipe", 0) == 0 || inName.find(':') != std::string::npos;
}
