#include <atomic>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "Engine/Core/CriticalSection.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/Rand15.h"
#include "Engine/Core/Thread.h"

namespace GAME {
namespace {

class FunctionThread : public Thread
{
public:
    std::function<void()> work;

protected:
    void Run() override
    {
        if (work)
            work();
    }
};

TEST(CriticalSectionTest, HolderMayEnterAgainAndOthersMayNot)
{
    CriticalSection section;
    section.Enter();
    EXPECT_TRUE(section.TryToEnter());

    std::atomic<bool> otherEntered{true};
    FunctionThread other;
    other.work = [&] { otherEntered = section.TryToEnter(); };
    other.Start("Other");
    ASSERT_TRUE(other.WaitForExit());
    EXPECT_FALSE(otherEntered);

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

TEST(EventTest, ManualResetKeepsTheSignal)
{
    Event event(false);
    EXPECT_FALSE(event.GetSignaled());
    event.SetSignaled();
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
    signaller.WaitForExit();
}

TEST(ThreadTest, StartKeepsNameAndMainThreadIsKnown)
{
    FunctionThread worker;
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
    worker.Start(nullptr);
    ASSERT_TRUE(worker.WaitForExit());
    EXPECT_EQ(seenName, "A Long Worker Thread Name");
    EXPECT_TRUE(IsMainThread());
    EXPECT_EQ(GetMainThreadId(), GetCurrentThreadId());
}

TEST(ThreadTest, PriorityLevelsOtherThanZeroAndTwoAreNormal)
{
    FunctionThread worker;
    worker.Start("Priority");
    for (int level : {1, 7, -3}) {
        EXPECT_TRUE(worker.SetPriority(level));
        EXPECT_EQ(worker.GetPriority(), 1) << level;
    }
    EXPECT_TRUE(worker.SetPriority(0));
    EXPECT_EQ(worker.GetPriority(), 0);
    worker.WaitForExit();
}

TEST(Rand15Test, FollowsTheClassicSequence)
{
    // The classic generator seeded with 1 starts 41, 18467, 6334, 26500.
    SeedRand15(1);
    EXPECT_EQ(Rand15(), 41);
    EXPECT_EQ(Rand15(), 18467);
    EXPECT_EQ(Rand15(), 6334);
    EXPECT_EQ(Rand15(), 26500);
    SeedRand15(1);
    EXPECT_EQ(Rand15(), 41);
}

} // namespace
} // namespace GAME
