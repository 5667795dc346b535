/*
 * Works out how much processor time each thread used from the files under /proc and shows the
 * result as bars. Update takes a fresh snapshot, sorts it by thread id and compares it with the
 * stored list, whose totals are the baseline for the differences. Display turns those differences
 * into shares of their sum, so it has nothing to draw until Update has stored a sample. The stored
 * list and the timer are the state carried from one sample to the next.
 */
#include "Engine/Diagnostics/ThreadMonitor.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/resource.h>
#include <unistd.h>

#include "Engine/Diagnostics/StatisticsWidget.h"
#include "Engine/Core/Thread.h"

namespace GAME {

namespace {

// The nice value of a thread at normal priority: the process's own when the
// engine was loaded.
int ReadNormalNice()
{
    // A nice of -1 is a valid answer from getpriority, so errno, cleared beforehand, is what tells
    // it from a failure.
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, 0);
    return errno == 0 ? nice : 0;
}

const int gNormalNice = ReadNormalNice();

// Nice steps from the normal value onto the priority levels that the
// overlays name; the thread layer puts below-normal threads five steps down.
int PriorityFromNice(int nice)
{
    // A higher nice means a lower priority, so positive steps give negative levels. With a normal
    // value of 5, a thread at nice 10 is 5 steps down and gets -1.
    const int steps = nice - gNormalNice;
    // The tests rely on their order, each one assuming that those above it failed: 12 steps give
    // -2, -12 steps give 2 and -20 steps give 15.
    if (steps >= 15)
        return -15;
    if (steps >= 10)
        return -2;
    if (steps > 0)
        return -1;
    if (steps == 0)
        return 0;
    if (steps > -10)
        return 1;
    if (steps > -20)
        return 2;
    return 15;
}

// Reads one thread's stat line: user and kernel clock ticks and its nice.
bool ReadThreadStat(unsigned threadId, uint64_t& userTicks, uint64_t& kernelTicks, int& nice)
{
    std::ifstream file("/proc/self/task/" + std::to_string(threadId) + "/stat");
    std::string line;
    if (!std::getline(file, line))
        return false;
    // The name in parentheses may hold spaces and parentheses itself.
    const size_t close = line.rfind(')');
    if (close == std::string::npos)
        return false;
    // Splitting starts behind the name, so values[0] is field 3 and field n sits at index n - 3:
    // 14 at 11, 15 at 12 and 19 at 16, which needs 17 values.
    std::istringstream fields(line.substr(close + 1));
    std::vector<std::string> values;
    std::string value;
    while (fields >> value)
        values.push_back(value);
    // After the name: state is field 3, utime 14, stime 15, nice 19.
    if (values.size() < 17)
        return false;
    userTicks = std::strtoull(values[11].c_str(), nullptr, 10);
    kernelTicks = std::strtoull(values[12].c_str(), nullptr, 10);
    nice = static_cast<int>(std::strtol(values[16].c_str(), nullptr, 10));
    return true;
}

uint64_t TicksTo100ns(uint64_t ticks)
{
    // Whole seconds and the remainder are converted separately so that the multiplication does not
    // overflow on large totals. At 100 ticks per second, 250 ticks give 20000000 + 5000000 =
    // 25000000 units.
    static const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    const uint64_t perSecond = ticksPerSecond > 0 ? static_cast<uint64_t>(ticksPerSecond) : 100;
    return ticks / perSecond * 10000000 + ticks % perSecond * 10000000 / perSecond;
}

} // namespace

ThreadMonitor::ThreadMonitor() = default;

ThreadMonitor::~ThreadMonitor() = default;

bool ThreadMonitor::Update()
{
    timer.Update(false);
    if (timer.GetElapsedTime() <= kMinimumInterval)
        return true;

    std::vector<ThreadInfo> sample;
    // A failed snapshot returns before the stored list is touched, so Display goes on with the
    // last sample.
    if (!TakeSnapshot(sample))
        return false;
    std::sort(sample.begin(), sample.end(),
              [](const ThreadInfo& a, const ThreadInfo& b) { return a.threadId < b.threadId; });

    // Both lists are in id order: walk them together.
    uint64_t used = 0;
    // The iterator only moves forward, which is why both lists must be sorted. Ids found only in
    // the old list belong to ended threads and are stepped over.
    auto previous = threads.begin();
    for (ThreadInfo& info : sample)
    {
        while (previous != threads.end() && previous->threadId < info.threadId)
            ++previous;
        if (previous != threads.end() && previous->threadId == info.threadId)
        {
            // A total never shrinks; an id reused by a new thread starts over.
            const bool sameThread = info.kernelTime >= previous->kernelTime && info.userTime >= previous->userTime;
            // With an earlier kernel total of 500 and a new one of 700 the delta is 200. If either
            // total went down, both deltas take the new totals in full.
            info.kernelDelta = sameThread ? info.kernelTime - previous->kernelTime : info.kernelTime;
            info.userDelta = sameThread ? info.userTime - previous->userTime : info.userTime;
        }
        else
        {
            // A thread not in the stored list counts with its whole time so far; in the first
            // sample that is every thread.
            info.kernelDelta = info.kernelTime;
            info.userDelta = info.userTime;
        }
        used += info.kernelDelta + info.userDelta;
    }
    // Keeping the old list when nothing was used leaves the bars standing instead of dropping them
    // all to zero.
    if (used != 0)
        threads = std::move(sample);
    return true;
}

void ThreadMonitor::Display(StatisticsWidget* statistics) const
{
    if (statistics == nullptr)
        return;
    uint64_t total = 0;
    for (const ThreadInfo& info : threads)
        total += info.kernelDelta + info.userDelta;
    for (const ThreadInfo& info : threads)
    {
        // A thread with 25 of 100 units has a share of 0.25, shown as 25% with a graph value of
        // 125. The percentage is cut, not rounded, and the test for a zero total avoids a division
        // by zero.
        const uint64_t used = info.kernelDelta + info.userDelta;
        const float share = total != 0 ? static_cast<float>(static_cast<double>(used) / static_cast<double>(total)) : 0.0f;
        char text[128];
        std::snprintf(text, sizeof(text), "Thread 0x%04x: %d%% %s", info.threadId, static_cast<int>(share * 100.0f),
                      GetPriorityText(info.priority));
        statistics->AddStatisticGraph(text, share * 500.0f, Color(1.0f, 0.0f, 0.0f, 1.0f));
    }
}

void ThreadMonitor::GetThreadInfos(std::vector<ThreadInfo>& infos) const { infos = threads; }

const char* ThreadMonitor::GetPriorityText(int priority)
{
    switch (priority)
    {
    case 0:
        return "(Normal priority)";
    case 1:
        return "(Above normal priority)";
    case 2:
        return "(Highest priority)";
    case 15:
        return "(Time critical priority)";
    case -15:
        return "(Idle priority)";
    case -2:
        return "(Lowest priority)";
    case -1:
        return "(Below normal priority)";
    default:
        return "";
    }
}

bool ThreadMonitor::TakeSnapshot(std::vector<ThreadInfo>& sample)
{
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr)
        return false;
    std::map<unsigned, std::string> names;
    for (auto& [id, name] : GetNamedThreads())
        names[id] = name;

    while (const dirent* entry = readdir(tasks))
    {
        char* end = nullptr;
        // Only names that are digits to the end are thread ids; this drops the "." and ".."
        // entries.
        const unsigned long id = std::strtoul(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0')
            continue;
        ThreadInfo info;
        uint64_t userTicks = 0;
        uint64_t kernelTicks = 0;
        int nice = 0;
        // A thread that ended since the listing cannot be opened: skipped.
        if (!ReadThreadStat(static_cast<unsigned>(id), userTicks, kernelTicks, nice))
            continue;
        info.threadId = static_cast<uint32_t>(id);
        info.userTime = TicksTo100ns(userTicks);
        info.kernelTime = TicksTo100ns(kernelTicks);
        info.priority = PriorityFromNice(nice);
        auto name = names.find(info.threadId);
        if (name != names.end())
            info.name = name->second;
        sample.push_back(std::move(info));
    }
    closedir(tasks);
    return true;
}

} // namespace GAME
