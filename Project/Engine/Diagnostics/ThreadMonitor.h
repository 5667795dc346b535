#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/Timer.h"

namespace GAME {

class StatisticsWidget;

// Measures how much processor time each thread of the process used between
// two samples. Main thread only.
class ThreadMonitor
{
public:
    struct ThreadInfo
    {
        uint32_t threadId = 0;
        // Totals and the use since the previous sample, in 100-ns units.
        uint64_t kernelTime = 0;
        uint64_t userTime = 0;
        uint64_t kernelDelta = 0;
        uint64_t userDelta = 0;
        // -15 idle, -2 lowest, -1 below normal, 0 normal, 1 above normal,
        // 2 highest, 15 time critical.
        int priority = 0;
        // The name the thread gave itself; empty when it has none.
        std::string name;
    };

    ThreadMonitor();
    virtual ~ThreadMonitor();

    ThreadMonitor(const ThreadMonitor&) = delete;
    ThreadMonitor& operator=(const ThreadMonitor&) = delete;

    // Samples, unless the previous call was 10 ms of system time ago or less.
    // A sample in which no thread used any time keeps the previous one. False
    // only when the system's list of threads cannot be read.
    bool Update();
    // One statistics bar per thread of the last sample; nothing without a
    // statistics display.
    void Display(StatisticsWidget* statistics) const;
    void GetThreadInfos(std::vector<ThreadInfo>& infos) const;

    // "(Normal priority)" and the like; empty for levels without a name.
    static const char* GetPriorityText(int priority);

    static constexpr int kMinimumInterval = 10;

protected:
    // Every thread of this process with its total times, priority and name,
    // in any order; false when the threads cannot be listed.
    virtual bool TakeSnapshot(std::vector<ThreadInfo>& threads);

private:
    SystemTimer timer;
    // Sorted by thread id.
    std::vector<ThreadInfo> threads;
};

} // namespace GAME
