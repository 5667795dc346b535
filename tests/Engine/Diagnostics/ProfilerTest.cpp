/*
 * Checks the frame profiler through two views of the same scopes: the call tree that DumpToFile
 * writes as XML and the flat table that GetTimeInfo hands out. A typical test enables profiling,
 * opens a frame, runs scopes that move a fake clock by known amounts, closes the frame and
 * compares the result with times worked out by hand. Enabling has to come before BeginFrame,
 * because the switch takes effect there. The profiler's state is static and so shared between
 * tests, which is why the fixture resets it on both sides of each one.
 */
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Diagnostics/Profiler.h"
#include "Support/FakeClock.h"
#include "Support/TempFolder.h"

namespace GAME {
namespace {

// Every test starts with an empty profiler on a clock of 1 000 000 ticks a
// second that only moves when the test says so.
class ProfileTest : public TempFolderTest
{
protected:
    void SetUp() override { Profile::Reset(); }
    void TearDown() override { Profile::Reset(); }

    // A scope of `name` that spends `milliseconds` itself, with `inside` run
    // halfway through.
    template <typename Inside>
    void Scope(const char* name, int milliseconds, Inside inside)
    {
        // `scope` lives to the end of this body, so both advances and whatever `inside` spends
        // fall within its total, while only the advances count as its own time.
        Profile scope(name);
        clock.Advance(milliseconds / 2);
        inside();
        // The remainder, not a second half, keeps odd lengths exact: 3 ms is 1 ms before `inside`
        // and 2 ms after it.
        clock.Advance(milliseconds - milliseconds / 2);
    }
    void Scope(const char* name, int milliseconds)
    {
        Scope(name, milliseconds, [] {});
    }

    std::string Dump()
    {
        const std::string path = Path("Profile.xml");
        // A skipped dump writes nothing, so a file left by an earlier call would be read back as
        // the new result. With it removed, a skipped dump reads as empty text.
        std::remove(path.c_str());
        Profile::DumpToFile(path);
        return ReadText("Profile.xml");
    }

    // Reading also empties the profiler's table, so a second call in a test sees only what was
    // timed since the first.
    static std::vector<Profile::TimeInfo> TakeTimes()
    {
        std::vector<Profile::TimeInfo> times;
        Profile::GetTimeInfo(times);
        return times;
    }

    FakeClock clock;
};

TEST_F(ProfileTest, NestedScopesFormOneTreeWrittenAsXml)
{
    Profile::Enable(true);
    Profile::BeginFrame();
    // The second B is another text with the same characters: one node.
    static const char kSecondB[] = {'B', '\0'};
    Scope("A", 10, [&] {
        Scope("B", 3);
        Scope(kSecondB, 1);
        Scope("C", 2, [&] { Scope("D", 2); });
    });
    Profile::EndFrame();

    // The file gives seconds. A spends 10 ms itself and 3 + 1 + 2 + 2 = 8 ms in inner scopes, so
    // 0.018 in total; C's 0.004 is 2 ms of its own and 2 ms of D.
    EXPECT_EQ(Dump(), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                      "<profile>\n"
                      "<call name=\"A\" selftime=\"0.01\" childrentime=\"0.008\" totaltime=\"0.018\" calls=\"1\">\n"
                      "<call name=\"B\" selftime=\"0.004\" childrentime=\"0\" totaltime=\"0.004\" calls=\"2\">\n"
                      "</call>\n"
                      "<call name=\"C\" selftime=\"0.002\" childrentime=\"0.002\" totaltime=\"0.004\" calls=\"1\">\n"
                      "<call name=\"D\" selftime=\"0.002\" childrentime=\"0\" totaltime=\"0.002\" calls=\"1\">\n"
                      "</call>\n"
                      "</call>\n"
                      "</call>\n"
                      "</profile>\n");
}

TEST_F(ProfileTest, FlatTableIsKeyedByAddressAndEmptiedWhenRead)
{
    static const char kOtherB[] = {'B', '\0'};
    Profile::Enable(true);
    Profile::BeginFrame();
    // Expected from these three lines: A has 4 + 1 = 5 ms, the "B" literal 1 + 2 = 3 ms over two
    // calls, and kOtherB 5 ms under its own address.
    Scope("A", 4, [&] { Scope("B", 1); });
    Scope("B", 2);
    Scope(kOtherB, 5);
    Profile::EndFrame();

    const std::vector<Profile::TimeInfo> times = TakeTimes();
    ASSERT_EQ(times.size(), 3u);
    for (const Profile::TimeInfo& info : times)
    {
        // The address is tested before the text, because kOtherB also reads "B" and would
        // otherwise be taken for the literal's entry.
        if (info.name == kOtherB)
        {
            EXPECT_FLOAT_EQ(info.time, 5.0f);
            EXPECT_EQ(info.calls, 1);
        }
        else if (std::string(info.name) == "B")
        {
            EXPECT_FLOAT_EQ(info.time, 3.0f);
            EXPECT_EQ(info.calls, 2) << "one entry for both scopes of this text";
        }
        else
        {
            EXPECT_STREQ(info.name, "A");
            EXPECT_FLOAT_EQ(info.time, 5.0f) << "the scope's whole time, inner scopes included";
        }
    }
    EXPECT_TRUE(TakeTimes().empty());
}

TEST_F(ProfileTest, OnlyTheMainThreadProfiles)
{
    Profile::Enable(true);
    Profile::BeginFrame();
    std::thread worker([] {
        Profile scope("Worker");
        Profile::PushScope("Pushed");
    });
    // Joining before EndFrame makes sure the worker tried both ways of opening a scope while the
    // frame was being profiled.
    worker.join();
    Profile::EndFrame();

    EXPECT_TRUE(TakeTimes().empty());
    EXPECT_EQ(Dump(), "") << "no scope reached the tree";
}

TEST_F(ProfileTest, SwitchTakesEffectAtFrameBoundaries)
{
    // Off: nothing is timed and there is nothing to dump.
    Profile::BeginFrame();
    Scope("Off", 1);
    Profile::EndFrame();
    EXPECT_TRUE(TakeTimes().empty());
    EXPECT_EQ(Dump(), "");

    // Asked for during a frame: on from the next frame's start.
    Profile::Enable(true);
    // No frame has begun since Enable, so this scope is dropped; the single entry expected further
    // down depends on that.
    Scope("NotYet", 1);
    EXPECT_FALSE(Profile::IsEnabledForFrame());
    Profile::BeginFrame();
    Scope("Frame", 2);
    // Switched off within the frame: the frame still counts to its end.
    Profile::Enable(false);
    Scope("Frame", 2);
    Profile::EndFrame();
    EXPECT_FALSE(Profile::IsEnabledForFrame());
    Profile::BeginFrame();
    Scope("Frame", 2);
    Profile::EndFrame();

    // Only the two scopes of the middle frame count. The third "Frame" scope ran in a frame that
    // began with the switch already off.
    const std::vector<Profile::TimeInfo> times = TakeTimes();
    ASSERT_EQ(times.size(), 1u);
    EXPECT_STREQ(times[0].name, "Frame");
    EXPECT_EQ(times[0].calls, 2);
    // The tree outlives the switch-off, so it can still be dumped after profiling has stopped.
    EXPECT_NE(Dump().find("calls=\"2\""), std::string::npos);

    // Switching on again starts the tree's statistics over.
    Profile::Enable(true);
    Profile::BeginFrame();
    Scope("Frame", 1);
    Profile::EndFrame();
    EXPECT_NE(Dump().find("<call name=\"Frame\" selftime=\"0.001\" childrentime=\"0\" totaltime=\"0.001\" calls=\"1\">"),
              std::string::npos);
}

TEST_F(ProfileTest, ScopeAcrossASwitchOnLeavesTheTreeAlone)
{
    Profile::Enable(true);
    {
        // Made before any profiled frame and destroyed inside one. Its destructor has to go by
        // what its constructor did, not by the present state, or it would leave a node it never
        // entered.
        Profile outer("BeforeSwitch");
        Profile::BeginFrame();
    }
    Scope("A", 1, [&] { Scope("B", 1); });
    Scope("C", 1);
    Profile::EndFrame();

    // The outer scope entered nothing, so it leaves nothing: C is entered at
    // the root (which takes its name) and not under A.
    const std::string dump = Dump();
    EXPECT_EQ(dump.find("BeforeSwitch"), std::string::npos);
    // Top-level scopes share the root node: A and C give two calls and 1 + 1 = 2 ms of own time,
    // and B below adds 1 ms, which makes 0.003.
    EXPECT_NE(dump.find("<profile>\n<call name=\"C\" selftime=\"0.002\" childrentime=\"0.001\" totaltime=\"0.003\" "
                        "calls=\"2\">\n<call name=\"B\""),
              std::string::npos)
        << dump;
    for (const Profile::TimeInfo& info : TakeTimes())
        EXPECT_STRNE(info.name, "BeforeSwitch");
}

TEST_F(ProfileTest, ScopesBeyondThirtyTwoChildrenShareOneNode)
{
    // The flat table holds the address of each name, so these strings must outlive the reads at
    // the end. The list is also finished before the first scope, since growing it could move the
    // characters.
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i)
        names.push_back("Child" + std::to_string(i));

    static const char* const kRoot = "Root";
    Profile::Enable(true);
    Profile::BeginFrame();
    Scope(kRoot, 0, [&] {
        for (const std::string& name : names)
            Scope(name.c_str(), 1);
        // This literal has another address than names[0], but the tree matches by text, so it
        // joins the existing Child0 node although all 32 places are taken.
        Scope("Child0", 1);
    });
    Scope(kRoot, 0, [&] { Scope("Child39", 1); });
    Profile::EndFrame();

    const std::string dump = Dump();
    EXPECT_NE(dump.find("\"Child31\""), std::string::npos);
    EXPECT_EQ(dump.find("\"Child32\""), std::string::npos);
    // Child32 to Child39 make eight calls of 1 ms and the second Child39 the ninth. Root's
    // children add up to 40 + 1 + 1 = 42 ms.
    EXPECT_NE(dump.find("<call name=\"(more scopes)\" selftime=\"0.009\" childrentime=\"0\" totaltime=\"0.009\" "
                        "calls=\"9\">"),
              std::string::npos);
    EXPECT_NE(dump.find("<call name=\"Root\" selftime=\"0\" childrentime=\"0.042\" totaltime=\"0.042\" calls=\"2\">"),
              std::string::npos);
    // Every scope still reaches the flat table under its own name: the 40
    // texts, the two literals entered again and the root.
    EXPECT_EQ(TakeTimes().size(), 43u);
}

TEST_F(ProfileTest, ScopeOverItsLimitIsCountedAndTheProgramGoesOn)
{
    Profile::Enable(true);
    Profile::BeginFrame();
    {
        // The second argument is a limit in milliseconds. Using up exactly 5 ms is still within
        // it, and a limit of 0 means none.
        Profile within("Within", 5);
        clock.Advance(5);
    }
    {
        Profile unlimited("Unlimited", 0);
        clock.Advance(500);
    }
    EXPECT_EQ(Profile::GetOverrunCount(), 0u);
    {
        Profile over("Over", 5);
        // One microsecond past the limit. The count is read after the block because the scope's
        // time is known only once it ends.
        clock.AdvanceMicroseconds(5001);
    }
    Profile::EndFrame();
    EXPECT_EQ(Profile::GetOverrunCount(), 1u);
}

TEST_F(ProfileTest, CycleCountMeasuresTicks)
{
    uint64_t count = 0;
    // The count is kept in the caller's variable and needs neither Enable nor a frame. At the fake
    // rate one microsecond is one tick.
    Profile::StartCycleCount(count);
    clock.AdvanceMicroseconds(1234);
    Profile::EndCycleCount(count);
    EXPECT_EQ(count, 1234u);
    EXPECT_EQ(Profile::GetTicksPerSecond(), 1000000u);
}

TEST_F(ProfileTest, UnwritableDumpIsSkipped)
{
    Profile::Enable(true);
    Profile::BeginFrame();
    Scope("A", 1);
    Profile::EndFrame();
    // The parent folders do not exist and the dump must not create them; the call simply returns.
    Profile::DumpToFile(Path("missing/folder/Profile.xml"));
    EXPECT_FALSE(std::filesystem::exists(Path("missing/folder/Profile.xml")));
}

} // namespace
} // namespace GAME
