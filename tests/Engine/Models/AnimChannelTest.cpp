/*
 * Tests how an animation channel blends, queues, fires callbacks, stops and turns root movement
 * into motion. Each test builds small clips in memory by writing keys to bytes and loading them
 * back, plays them on a channel, then steps it by fixed milliseconds and checks the pose, motion
 * and callbacks after a step. At 30 frames a second a 100 ms step covers 3 frames, and most
 * expected values follow from that. Clips and listeners are declared before the channel that uses
 * them, so they are destroyed after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Models/AnimChannel.h"
#include "Engine/Models/GraphicsAnim.h"
#include "Engine/Models/SkeletalPose.h"
#include "Engine/World/Entity.h"
#include "Writers/AnmWriter.h"

namespace GAME {
namespace {

// Keeps the callbacks it receives; may stop the channel on one of them.
class Listener : public Entity
{
public:
    void AnimationCallback(int channel, const Name& event) override
    {
        // Recorded before the stop check, so the event that stops the channel still shows up in
        // the list.
        events.push_back(event);
        channels.push_back(channel);
        if (stopOn == event && channel_ != nullptr)
            channel_->StopAnimation();
    }

    int Count(const char* text) const
    {
        int n = 0;
        for (const Name& event : events)
            n += event == Name::Create(text) ? 1 : 0;
        return n;
    }

    std::vector<Name> events;
    // Filled in step with events, but the tests clear only events, so the indexes stop matching
    // after the first clear.
    std::vector<int> channels;
    Name stopOn;
    // Not owned. While it is null the listener only records, whatever stopOn holds.
    AnimChannel* channel_ = nullptr;
};

// Frames whose bone "arm" sits at x = armX and whose root travels rootStep
// a frame along x.
std::unique_ptr<GraphicsAnim> MakeAnim(const char* file, int frames, int rate, float armX, float rootStep,
                                       const std::string& text = "")
{
    AnmTrack root{"root", {}};
    AnmTrack arm{"arm", {}};
    for (int f = 0; f < frames; ++f)
    {
        AnmKey key;
        // With rootStep 0.1 the root is at 0.3 on frame 3; with 0 it stays put.
        key.t[0] = rootStep * static_cast<float>(f);
        root.keys.push_back(key);
        AnmKey armKey;
        armKey.t[0] = armX;
        arm.keys.push_back(armKey);
    }
    auto anim = std::make_unique<GraphicsAnim>(nullptr, file);
    const std::vector<uint8_t> bytes = WriteAnm(AnmFile{{root, arm}, rate, -1, -1, text});
    // EXPECT rather than ASSERT, because ASSERT macros return without a value and this function
    // returns a pointer.
    EXPECT_EQ(Resource::InitResultSuccess, anim->Initialize(bytes.data(), static_cast<int>(bytes.size())));
    return anim;
}

// These must match the track names MakeAnim writes, since the tests look bones up by them.
const Name kRoot = Name::Create("root");
const Name kArm = Name::Create("arm");

TEST(AnimChannelTest, BlendsWeighTheOldPoseDownAndQueueLaterRequests)
{
    auto idle = MakeAnim("idle.anm", 2, 30, 0.0f, 0.0f);
    auto wave = MakeAnim("wave.anm", 2, 30, 1.0f, 0.0f);
    auto bow = MakeAnim("bow.anm", 2, 30, 3.0f, 0.0f);
    AnimChannel channel;
    EXPECT_FALSE(channel.IsValid());
    EXPECT_EQ("(none)", channel.GetCurrentAnimationName());
    SkeletalPose pose;
    Vec3 motion;
    EXPECT_FALSE(channel.Update(50, kRoot, pose, motion, false));

    // Nothing to blend from: it plays at once and only the counter runs.
    channel.PlayAnimation(idle.get(), true, 1.0f, 100);
    EXPECT_EQ(nullptr, channel.GetPreviousState().anim);
    ASSERT_TRUE(channel.Update(50, kRoot, pose, motion, false));
    EXPECT_FLOAT_EQ(0.5f, channel.GetBlendAmount());
    EXPECT_EQ("idle.anm", channel.GetCurrentAnimationName());

    // Idle has run only 50 of its 100 ms, but with no previous animation the wave starts at once.
    // Only the bow, requested during a real blend, has to wait.
    channel.PlayAnimation(wave.get(), true, 1.0f, 200);
    channel.PlayAnimation(bow.get(), true, 1.0f, 100);
    EXPECT_EQ(1u, channel.GetNumPending());
    const float armX[] = {0.25f, 0.5f, 0.75f, 1.0f};
    for (float x : armX)
    {
        // A fresh pose for each step, so no bone value carries over from the step before.
        SkeletalPose step;
        channel.Update(50, kRoot, step, motion, false);
        // Idle holds the arm at 0 and the wave at 1, so x equals the share of the blend done: 50
        // of 200 ms gives 0.25.
        EXPECT_NEAR(x, step.GetBone(kArm).t[0], 1e-5f) << "old pose weighs " << 1.0f - x;
        EXPECT_EQ(wave.get(), channel.GetCurrentState().anim);
        // This stays at 1 throughout the blend, so it does not tell how far the old pose has
        // faded.
        EXPECT_FLOAT_EQ(1.0f, channel.GetBlendAmount());
    }
    // 250 > 200: the waiting request starts, blending from the wave.
    SkeletalPose fifth;
    channel.Update(50, kRoot, fifth, motion, false);
    EXPECT_EQ(bow.get(), channel.GetCurrentState().anim);
    EXPECT_EQ(wave.get(), channel.GetPreviousState().anim);
    EXPECT_EQ(0u, channel.GetNumPending());
    // The bow's blend starts from zero in this step. Had the 50 ms overshoot counted towards its
    // 100 ms, the arm would be halfway between 1 and 3, at 2.
    EXPECT_NEAR(1.0f, fifth.GetBone(kArm).t[0], 1e-5f);

    // With nothing waiting, the end of a blend leaves the new pose alone.
    for (int i = 0; i < 3; ++i)
        channel.Update(50, kRoot, pose, motion, false);
    // The bow's blend reaches 50, 100 and then 150 ms. It takes the third step because a blend
    // ends only once its time is exceeded, not when it is met.
    EXPECT_EQ(nullptr, channel.GetPreviousState().anim);
    SkeletalPose settled;
    channel.Update(50, kRoot, settled, motion, false);
    EXPECT_NEAR(3.0f, settled.GetBone(kArm).t[0], 1e-5f);

    channel.StopAnimation();
    EXPECT_FALSE(channel.IsValid());
}

TEST(AnimChannelTest, LoopingCallbacksFireOncePerPass)
{
    auto run = MakeAnim("run.anm", 30, 30, 0.0f, 0.0f,
                        "CallbackPoint { name = Zero frame = 0 }\nCallbackPoint { name = A frame = 27 }\n"
                        "CallbackPoint { name = B frame = 28 }\nCallbackPoint { name = C frame = 29 }\n");
    Listener listener;
    AnimChannel channel;
    channel.SetEntity(3, &listener);
    channel.PlayAnimation(run.get(), true, 1.0f, 0);
    SkeletalPose pose;
    Vec3 motion;
    for (int i = 0; i < 9; ++i)
        channel.Update(100, kRoot, pose, motion, false);
    // Nine steps make 900 ms, or 27 frames. Events are cleared here, so A on frame 27 must come
    // from the next step: a step includes its first frame but not its last.
    EXPECT_EQ(27, channel.GetCurrentFrame());
    listener.events.clear();

    channel.Update(100, kRoot, pose, motion, false); // frames 27 to 30, wrapped to 0
    EXPECT_EQ(std::vector<Name>({Name::Create("A"), Name::Create("B"), Name::Create("C"), Name::Create("End")}),
              listener.events);
    // The channels list was never cleared, so index 0 is the first callback of the whole test.
    EXPECT_EQ(3, listener.channels[0]);
    listener.events.clear();
    // Zero fires here and not in the wrapping step, which ended on frame 0 without covering it.
    channel.Update(100, kRoot, pose, motion, false); // frames 0 to 3
    EXPECT_EQ(std::vector<Name>({Name::Create("Zero")}), listener.events);
}

TEST(AnimChannelTest, OneShotsEndOnceAndStoppingInACallbackEndsTheStep)
{
    auto swing = MakeAnim("swing.anm", 30, 30, 0.0f, 0.0f, "CallbackPoint { name = Hit frame = 10 }\n");
    Listener listener;
    AnimChannel channel;
    channel.SetEntity(0, &listener);
    channel.PlayAnimation(swing.get(), false, 1.0f, 0);
    SkeletalPose pose;
    Vec3 motion;
    int endStep = -1;
    for (int i = 0; i < 20; ++i)
    {
        const int before = listener.Count("End");
        channel.Update(100, kRoot, pose, motion, false);
        // Comparing the count around the update ties End to a step; the later check for exactly
        // one End makes endStep the only such step.
        if (listener.Count("End") > before)
            endStep = i;
    }
    EXPECT_EQ(1, listener.Count("End"));
    EXPECT_EQ(9, endStep); // frames 27 to 30 cross frame 29
    EXPECT_EQ(1, listener.Count("Hit"));

    // The same channel and clip play again after the one-shot ended, now with the listener
    // stopping the channel from inside the callback.
    listener.events.clear();
    listener.stopOn = Name::Create("Hit");
    listener.channel_ = &channel;
    channel.PlayAnimation(swing.get(), false, 1.0f, 0);
    // Hit on frame 10 falls in the fourth step, which covers frames 9 to 12, so the loop ends with
    // the step that stops the channel. Time stays at the 300 ms reached by the first three.
    for (int i = 0; i < 4; ++i)
        channel.Update(100, kRoot, pose, motion, false);
    EXPECT_EQ(std::vector<Name>({Name::Create("Hit")}), listener.events);
    EXPECT_FLOAT_EQ(300.0f, channel.GetCurrentState().timeMs) << "the stopping step did not advance";
    EXPECT_FALSE(channel.IsValid());
}

TEST(AnimChannelTest, RootTravelBecomesMotion)
{
    auto walk = MakeAnim("walk.anm", 31, 30, 0.0f, 0.1f);
    AnimChannel channel;
    channel.PlayAnimation(walk.get(), true, 1.0f, 0);
    SkeletalPose pose;
    Vec3 motion;
    // The final true asks for the root alone, which is why the arm is missing below. Motion is a
    // speed: 0.3 of travel over 0.1 s gives 3.
    channel.Update(100, kRoot, pose, motion, true);
    EXPECT_NEAR(3.0f, motion.x, 1e-3f); // 3 frames of 0.1 in 0.1 s
    EXPECT_NEAR(0.0f, pose.GetBone(kRoot).t[0], 1e-6f) << "travel is taken out of the pose";
    EXPECT_FALSE(pose.ContainsBone(kArm)) << "root only";
    // A step of zero length must give zero motion, although speed is travel divided by time.
    channel.Update(0, kRoot, pose, motion, false);
    EXPECT_EQ(Vec3(), motion);

    // No root bone: nothing is taken out and the empty key stays free.
    SkeletalPose free;
    channel.Update(100, Name::noName, free, motion, false);
    EXPECT_EQ(Vec3(), motion);
    EXPECT_FALSE(free.ContainsBone(Name::noName));
    // With no root bone named, the travel stays in the pose, so the root is ahead of its start.
    EXPECT_GT(free.GetBone(kRoot).t[0], 0.0f);
}

} // namespace
} // namespace GAME
