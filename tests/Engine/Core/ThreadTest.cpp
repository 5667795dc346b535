/*
 * Exercises the locks, events, thread objects and random generator of the engine with GoogleTest.
 * Most tests put a lambda into a FunctionThread, start it and let it record what it saw in
 * variables captured by reference. The test thread reads these after WaitForExit, or after an
 * event the worker has signalled, and that order is what lets some of them be plain variables.
 * Where a worker must be observed while still running, an event holds it inside its work.
 */
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include <pthread.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include "Engine/Core/CriticalSection.h"
#include "Engine/Core/Event.h"
#include "Engine/Math/Rand15.h"
#include "Engine/Core/Thread.h"

namespace GAME {
namespace {

// Set work before Start and leave it alone until WaitForExit has returned, because the new thread
// reads it without a lock. Between two runs it may be replaced, which gives the same object a new
// body.
class FunctionThread : public Thread
{
public:
    std::function<void()> work;

protected:
    void Run() override
    {
        // Calling an empty std::function throws std::bad_function_call, so a thread without work
        // simply returns.
        if (work)
            work();
    }
};

TEST(CriticalSectionTest, HolderMayEnterAgainAndOthersMayNot)
{
    CriticalSection section;
    section.Enter();
    EXPECT_TRUE(section.TryToEnter());

    // Starts as true so that the false expected below can only come from the other thread's
    // attempt.
    std::atomic<bool> otherEntered{true};
    FunctionThread other;
    other.work = [&] { otherEntered = section.TryToEnter(); };
    other.Start("Other");
    ASSERT_TRUE(other.WaitForExit());
    EXPECT_FALSE(otherEntered);

    // Enter and the successful TryToEnter each count as one entry, so two exits are needed before
    // another thread can get in.
    section.Exit();
    section.Exit();
    other.work = [&] {
        otherEntered = section.TryToEnter();
        if (otherEntered)
            section.Exit();
    };
    other.Start(nullptr);
    ASSERT_TRUE(other.WaitForExit());
    EXPECT_TRUE(otherEntered);
}

TEST(CriticalSectionTest, LockHoldsTheSectionForItsScopeWhateverItsFlag)
{
    CriticalSection section;
    // Both passes share one section, so an entry left over from the first would make the second
    // fail.
    for (bool profile : {true, false}) {
        SCOPED_TRACE(profile);
        std::atomic<bool> otherEntered{true};
        FunctionThread other;
        other.work = [&] {
            otherEntered = section.TryToEnter();
            if (otherEntered)
                section.Exit();
        };
        {
            CriticalSectionLock lock(section, profile);
            CriticalSectionLock again(section, profile); // re-entry by the holder
            other.Start("Lock Probe");
            ASSERT_TRUE(other.WaitForExit());
            EXPECT_FALSE(otherEntered);
        }
        // Both locks ended with the block above, so the same probe must now get in.
        other.Start(nullptr);
        ASSERT_TRUE(other.WaitForExit());
        EXPECT_TRUE(otherEntered);
    }
}

TEST(EventTest, ManualResetKeepsTheSignal)
{
    Event event(false);
    EXPECT_FALSE(event.GetSignaled());
    event.SetSignaled();
    // Returns at once, as the signal is already set. The check after it shows that waiting did not
    // use the signal up.
    event.Wait();
    EXPECT_TRUE(event.GetSignaled());
    event.Reset();
    EXPECT_FALSE(event.GetSignaled());

    Event initiallySet(true);
    EXPECT_TRUE(initiallySet.GetSignaled());
}

TEST(EventTest, WaitForAnyReturnsWhenOneIsSignalledByAnotherThread)
{
    Event first, second, third;
    Event* events[] = {&first, &second, &third};
    FunctionThread signaller;
    signaller.work = [&] {
        ThreadSleep(5);
        second.SetSignaled();
    };
    signaller.Start("Signaller");
    Event::WaitForAny(events, 3);
    EXPECT_TRUE(second.GetSignaled());
    EXPECT_FALSE(first.GetSignaled());
    // The worker's lambda refers to local events, so the thread must end before they are
    // destroyed.
    signaller.WaitForExit();
}

TEST(EventTest, WaitForAnyReturnsAtOnceWhenOneIsAlreadySignalled)
{
    Event first, second(true), third;
    Event* events[] = {&first, &second, &third};
    Event::WaitForAny(events, 3);
    // Waiting consumed nothing.
    EXPECT_TRUE(second.GetSignaled());
    EXPECT_FALSE(first.GetSignaled());
    EXPECT_FALSE(third.GetSignaled());

    // Only the first `count` events are watched.
    Event* unsignalledFirst[] = {&first, &third, &second};
    // This thread is the one that waits, on first and third. The signalled second event lies
    // beyond the count of 2 and must not wake it.
    FunctionThread signaller;
    std::atomic<bool> returned{false};
    signaller.work = [&] {
        Event::WaitForAny(unsignalledFirst, 2);
        returned = true;
    };
    signaller.Start("Any Waiter");
    // Gives a wrong early return time to show. A thread that is slow to start cannot fail the
    // check, since returned is still false then.
    ThreadSleep(20);
    EXPECT_FALSE(returned);
    third.SetSignaled();
    ASSERT_TRUE(signaller.WaitForExit());
    EXPECT_TRUE(returned);
}

TEST(EventTest, SignalReleasesEveryWaiter)
{
    Event event;
    constexpr int kWaiters = 3;
    std::atomic<int> released{0};
    // Created at full size, so no thread object moves once it has been started.
    std::vector<FunctionThread> waiters(kWaiters);
    for (FunctionThread& waiter : waiters) {
        waiter.work = [&] {
            event.Wait();
            ++released;
        };
        waiter.Start("Event Waiter");
    }
    ThreadSleep(20);
    EXPECT_EQ(released, 0);
    event.SetSignaled();
    for (FunctionThread& waiter : waiters)
        ASSERT_TRUE(waiter.WaitForExit());
    EXPECT_EQ(released, kWaiters);
    EXPECT_TRUE(event.GetSignaled());
}

TEST(ThreadTest, StartKeepsNameAndMainThreadIsKnown)
{
    FunctionThread worker;
    // A thread that was never started has nothing to wait for and takes no priority.
    EXPECT_FALSE(worker.WaitForExit());
    EXPECT_FALSE(worker.SetPriority(0));

    std::string seenName;
    bool seenMain = true;
    worker.work = [&] {
        seenName = GetThreadName();
        seenMain = IsMainThread();
    };
    worker.Start("A Long Worker Thread Name");
    ASSERT_TRUE(worker.WaitForExit());
    EXPECT_EQ(seenName, "A Long Worker Thread Name");
    EXPECT_FALSE(seenMain);

    seenName.clear();
    // A null name keeps the one from the earlier start. The text was cleared first, so it must
    // come from this second run.
    worker.Start(nullptr);
    ASSERT_TRUE(worker.WaitForExit());
    EXPECT_EQ(seenName, "A Long Worker Thread Name");
    EXPECT_TRUE(IsMainThread());
    EXPECT_EQ(GetMainThreadId(), GetCurrentThreadId());
}

TEST(ThreadTest, FinishedOnlyOnceTheProcedureOfTheLastStartHasReturned)
{
    FunctionThread thread;
    EXPECT_FALSE(thread.IsFinished());
    Event release;
    // Holds the thread inside Run, so the check for an unfinished thread does not depend on
    // timing.
    thread.work = [&] { release.Wait(); };
    thread.Start("Finishing");
    EXPECT_FALSE(thread.IsFinished());
    release.SetSignaled();
    ASSERT_TRUE(thread.WaitForExit());
    EXPECT_TRUE(thread.IsFinished());

    // A new start is running again until it returns.
    release.Reset();
    thread.Start(nullptr);
    EXPECT_FALSE(thread.IsFinished());
    release.SetSignaled();
    ASSERT_TRUE(thread.WaitForExit());
    EXPECT_TRUE(thread.IsFinished());
}

TEST(ThreadTest, PriorityLevelsOtherThanZeroAndTwoAreNormal)
{
    FunctionThread worker;
    // Without work the thread may already have returned when the levels are set. They must be
    // accepted all the same until WaitForExit.
    worker.Start("Priority");
    for (int level : {1, 7, -3}) {
        EXPECT_TRUE(worker.SetPriority(level));
        EXPECT_EQ(worker.GetPriority(), 1) << level;
    }
    EXPECT_TRUE(worker.SetPriority(0));
    EXPECT_EQ(worker.GetPriority(), 0);
    worker.WaitForExit();
}

TEST(ThreadTest, BelowNormalPriorityReachesAThreadSetRightAfterStart)
{
    // getpriority may return -1 as a valid nice value, so only errno tells an error apart.
    errno = 0;
    const int normalNice = getpriority(PRIO_PROCESS, 0);
    ASSERT_EQ(errno, 0);

    Event gate;
    // Lies outside the nice range of -20 to 19, so it cannot pass for a real reading.
    std::atomic<int> seenNice{-100};
    FunctionThread worker;
    worker.work = [&] {
        gate.Wait();
        seenNice = getpriority(PRIO_PROCESS, 0);
    };
    // The thread may or may not have begun when the level is set.
    worker.Start("Low Priority");
    EXPECT_TRUE(worker.SetPriority(0));
    gate.SetSignaled();
    ASSERT_TRUE(worker.WaitForExit());
    // On Linux a nice value belongs to the single thread. Level 0 adds 5 up to the limit of 19: 0
    // becomes 5, and 17 becomes 19.
    EXPECT_EQ(seenNice, std::min(normalNice + 5, 19));
    EXPECT_EQ(getpriority(PRIO_PROCESS, 0), normalNice); // the caller is untouched
}

TEST(ThreadTest, LongNamesAreCutForTheSystemAndKeptWholeInOurListing)
{
    const std::string fullName = "Level Loading Thread Number Two";
    Event gate;
    Event named;
    unsigned workerId = 0;
    char systemName[64] = {};
    FunctionThread worker;
    worker.work = [&] {
        workerId = GetCurrentThreadId();
        pthread_getname_np(pthread_self(), systemName, sizeof systemName);
        named.SetSignaled();
        gate.Wait();
    };
    worker.Start(fullName.c_str());
    // The worker signals after writing its id and name, so both can be read here while it is still
    // alive.
    named.Wait();
    // Linux keeps 15 characters and a terminator, which leaves "Level Loading T".
    EXPECT_STREQ(systemName, fullName.substr(0, 15).c_str());

    auto listed = [&] {
        const auto threads = GetNamedThreads();
        return std::find(threads.begin(), threads.end(), std::make_pair(workerId, fullName)) != threads.end();
    };
    EXPECT_TRUE(listed());

    // An ended thread leaves the listing: its id may be given to another thread.
    gate.SetSignaled();
    ASSERT_TRUE(worker.WaitForExit());
    EXPECT_FALSE(listed());
}

TEST(Rand15Test, FollowsTheClassicSequence)
{
    // The classic generator seeded with 1 starts 41, 18467, 6334, 26500.
    SeedRand15(1);
    // 1 * 214013 + 2531011 = 2745024, and shifting that right by 16 bits gives 41.
    EXPECT_EQ(Rand15(), 41);
    EXPECT_EQ(Rand15(), 18467);
    EXPECT_EQ(Rand15(), 6334);
    EXPECT_EQ(Rand15(), 26500);
    SeedRand15(1);
    EXPECT_EQ(Rand15(), 41);
}

TEST(Rand15Test, StateWrapsAndOnlyBitsSixteenToThirtyAreReturned)
{
    // state * 214013 + 2531011 modulo 2^32, worked by hand. Bit 31 is set in
    // the third state from 0 and the first and third from 12345: it must not show.
    const struct { unsigned seed; std::vector<int> values; } cases[] = {
        {0, {38, 7719, 21238, 2437}},
        {0xFFFFFFFFu, {35}},
        {12345, {7584, 19164, 25795, 22125}},
    };
    for (const auto& c : cases) {
        SeedRand15(c.seed);
        for (int expected : c.values)
            EXPECT_EQ(Rand15(), expected) << c.seed;
    }
    // The generator's state outlives the test, so it is left at a known seed.
    SeedRand15(1);
}

} // namespace
} // namespace GAME
