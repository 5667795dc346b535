/*
 * Feeds animation files built in memory to GraphicsAnim and checks what it parses and the poses it
 * samples. AnmWriter turns an AnmFile of tracks, frame rate, counts and text into bytes, Load
 * passes them to Initialize, and the tests read the counts or ask for a pose at a time or frame.
 * No engine is started, and only the memory test gives the animation a resource manager.
 */
#include <gtest/gtest.h>

#include <string>

#include "Engine/Models/GraphicsAnim.h"
#include "Support/TestResource.h"
#include "Writers/AnmWriter.h"

namespace GAME {
namespace {

Resource::InitResult Load(GraphicsAnim& anim, const std::vector<uint8_t>& bytes)
{
    return anim.Initialize(bytes.data(), static_cast<int>(bytes.size()));
}

// x grows by `step` a key and y alternates between 0 and 1. In a sampled pose x thus tells how far
// the walk has come, while y tells an even key from an odd one, with 0.5 halfway between two keys.
AnmTrack Walk(int keys, float step)
{
    AnmTrack track{"root", {}};
    for (int i = 0; i < keys; ++i)
    {
        AnmKey key;
        key.t[0] = step * static_cast<float>(i);
        key.t[1] = static_cast<float>(i % 2);
        track.keys.push_back(key);
    }
    return track;
}

TEST(GraphicsAnimTest, HeaderChoosesTheForm)
{
    AnmKey key;
    key.t[2] = 4.0f;
    // With q[3] this makes a unit quaternion, as 0.36 + 0.64 = 1, so normalising it would not
    // change the expected numbers.
    key.q[0] = 0.6f;
    key.q[3] = 0.8f;
    key.k[1] = 2.0f;
    key.u[2] = 1.0f;
    key.u[3] = 0.0f;
    const AnmFile file{{{"spine", {key}}}, 15, -1, -1, ""};
    const struct
    {
        const char* label;
        std::vector<uint8_t> bytes;
        Resource::InitResult result;
        // Also marks the form: the same key with scale 2 is written each time, but the headerless
        // form is expected to give 1. The rotation `u` is checked only where the scale came
        // through as 2.
        float scaleY;
    } cases[] = {
        {"form 2", WriteAnm(file), Resource::InitResultSuccess, 2.0f},
        {"headerless form 1", WriteHeaderlessAnm(file), Resource::InitResultSuccess, 1.0f},
        {"version 1", WriteAnm(file, 1), Resource::InitResultFailed, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        GraphicsAnim anim(nullptr, "a.anm");
        ASSERT_EQ(c.result, Load(anim, c.bytes));
        if (c.result != Resource::InitResultSuccess)
            continue;
        ASSERT_EQ(1u, anim.GetNumBones());
        EXPECT_EQ("spine", anim.GetBoneName(0));
        EXPECT_EQ(1u, anim.GetLength());
        EXPECT_EQ(15, anim.GetFrameRate());
        SkeletalPose pose;
        // Asks by frame number and not by milliseconds, so frame 0 is the one key itself with no
        // blending.
        anim.GetFramePose(pose, 0.0f, false);
        const SkeletalPose::AffineParts parts = pose.GetBone(Name::Create("spine"));
        EXPECT_FLOAT_EQ(4.0f, parts.t[2]);
        // Rotations are stored conjugated.
        EXPECT_FLOAT_EQ(-0.6f, parts.q[0]);
        EXPECT_FLOAT_EQ(0.8f, parts.q[3]);
        EXPECT_FLOAT_EQ(c.scaleY, parts.k[1]);
        if (c.scaleY == 2.0f)
        {
            EXPECT_FLOAT_EQ(-1.0f, parts.u[2]);
        }
    }
}

TEST(GraphicsAnimTest, LoadedBytesAreChargedToTheManagerUntilDestroyed)
{
    TestResourceLog log;
    // Declared before the animations, so it is still there when their destructors give the memory
    // back.
    TestResourceManager manager(nullptr, &log);
    const std::vector<uint8_t> bytes = WriteAnm(AnmFile{{Walk(3, 1.0f)}, 30, -1, -1, ""});
    {
        GraphicsAnim anim(&manager, "a.anm");
        ASSERT_EQ(Resource::InitResultSuccess, Load(anim, bytes));
        EXPECT_EQ(manager.GetMemoryUsage(), bytes.size());
        // The charge must be returned exactly once: the animation is still alive after this, and
        // its destructor runs later on.
        anim.Destroy();
        EXPECT_EQ(manager.GetMemoryUsage(), 0u);
        // Loaded again, and given back when the animation goes.
        ASSERT_EQ(Resource::InitResultSuccess, Load(anim, bytes));
        EXPECT_EQ(manager.GetMemoryUsage(), bytes.size());
    }
    EXPECT_EQ(manager.GetMemoryUsage(), 0u);

    // Data that does not load charges nothing.
    GraphicsAnim bad(&manager, "bad.anm");
    ASSERT_EQ(Resource::InitResultFailed, Load(bad, WriteAnm(AnmFile{{Walk(3, 1.0f)}, 30, -1, -1, ""}, 1)));
    EXPECT_EQ(manager.GetMemoryUsage(), 0u);
}

TEST(GraphicsAnimTest, SamplingLoopsAccumulateAndOneShotsHoldTheLastKey)
{
    GraphicsAnim anim(nullptr, "walk.anm");
    // Eleven keys at 10 a second make ten intervals of 100 ms, so one pass lasts 1000 ms and moves
    // x from 0 to 1.
    ASSERT_EQ(Resource::InitResultSuccess, Load(anim, WriteAnm(AnmFile{{Walk(11, 0.1f)}, 10, -1, -1, ""})));
    EXPECT_FLOAT_EQ(1.1f, anim.GetAnimSpeed());
    const Name root = Name::Create("root");
    const struct
    {
        const char* label;
        float timeMs;
        bool loop;
        float x;
        float y;
    } cases[] = {
        {"looping, third pass", 2500.0f, true, 0.5f + 2.0f, 1.0f},
        {"looping, between keys", 250.0f, true, 0.25f, 0.5f},
        {"looping, end of a pass is the start", 1000.0f, true, 1.0f, 0.0f},
        {"one-shot past the end", 1400.0f, false, 1.0f, 0.0f},
        {"one-shot between the last keys", 950.0f, false, 0.95f, 0.5f},
        {"before the start", -10.0f, true, 0.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        SkeletalPose pose;
        // Each full pass of a loop adds its whole distance: 2500 ms is two passes, worth 2.0, plus
        // 500 ms, which is key 5 with x 0.5 and an odd y of 1. At 250 ms the pose lies halfway
        // between keys 2 and 3, giving 0.25 and 0.5. Without looping, 1400 ms stays on key 10, and
        // 950 ms blends keys 9 and 10 to 0.95.
        anim.GetPose(pose, c.timeMs, c.loop);
        const SkeletalPose::AffineParts parts = pose.GetBone(root);
        EXPECT_NEAR(c.x, parts.t[0], 1e-5f);
        EXPECT_NEAR(c.y, parts.t[1], 1e-5f);
    }
}

TEST(GraphicsAnimTest, OddTracksStillGiveAPose)
{
    AnmTrack single = Walk(1, 0.0f);
    single.keys[0].t[0] = 9.0f;
    GraphicsAnim still(nullptr, "still.anm");
    ASSERT_EQ(Resource::InitResultSuccess, Load(still, WriteAnm(AnmFile{{single}, 30, -1, -1, ""})));
    SkeletalPose pose;
    // One key spans no interval, so looping has no pass length to divide by; the key must hold at
    // any time.
    still.GetPose(pose, 5000.0f, true);
    EXPECT_FLOAT_EQ(9.0f, pose.GetBone(Name::Create("root")).t[0]);

    GraphicsAnim empty(nullptr, "empty.anm");
    ASSERT_EQ(Resource::InitResultSuccess, Load(empty, WriteAnm(AnmFile{{AnmTrack{"root", {}}}, 30, -1, -1, ""})));
    SkeletalPose emptyPose;
    // A track without keys gives the identity, with rotation w 1 and no translation, instead of
    // leaving the bone out or failing to load.
    empty.GetPose(emptyPose, 100.0f, true);
    EXPECT_FLOAT_EQ(1.0f, emptyPose.GetBone(Name::Create("root")).q[3]);
    EXPECT_FLOAT_EQ(0.0f, emptyPose.GetBone(Name::Create("root")).t[0]);
}

TEST(GraphicsAnimTest, SingleBonePoseSamplesOnlyThatTrack)
{
    AnmTrack other = Walk(3, 1.0f);
    other.bone = "head";
    GraphicsAnim anim(nullptr, "a.anm");
    ASSERT_EQ(Resource::InitResultSuccess, Load(anim, WriteAnm(AnmFile{{Walk(3, 1.0f), other}, 10, -1, -1, ""})));
    SkeletalPose pose;
    anim.GetPose(pose, 100.0f, false, Name::Create("head"));
    EXPECT_TRUE(pose.ContainsBone(Name::Create("head")));
    EXPECT_FALSE(pose.ContainsBone(Name::Create("root")));
    // The pose is reused on purpose of the check below: a name without a track must add no bone to
    // it.
    anim.GetPose(pose, 100.0f, false, Name::Create("tail"));
    EXPECT_FALSE(pose.ContainsBone(Name::Create("tail")));
}

TEST(GraphicsAnimTest, TracksMustLieWithinTheData)
{
    // In an AnmFile the third value sets the frame count and the fourth the bone count that the
    // file claims; -1 leaves the count of what is really written. Both forms must refuse a claim
    // the data cannot back.
    const struct
    {
        const char* label;
        AnmFile file;
    } cases[] = {
        {"more bones than written", AnmFile{{Walk(2, 1.0f)}, 10, -1, 3, ""}},
        {"more frames than written", AnmFile{{Walk(2, 1.0f)}, 10, 1000000, -1, ""}},
        {"huge frame count", AnmFile{{Walk(2, 1.0f)}, 10, 0xFFFFFFFFll, -1, ""}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        GraphicsAnim anim(nullptr, "a.anm");
        EXPECT_EQ(Resource::InitResultFailed, Load(anim, WriteAnm(c.file)));
        GraphicsAnim headerless(nullptr, "b.anm");
        EXPECT_EQ(Resource::InitResultFailed, Load(headerless, WriteHeaderlessAnm(c.file)));
    }
    GraphicsAnim shortest(nullptr, "c.anm");
    // Ends two bytes after the form byte, too short for the counts that follow in a complete file.
    const std::vector<uint8_t> stub = {'A', 'N', 'M', 2, 1, 0};
    EXPECT_EQ(Resource::InitResultFailed, Load(shortest, stub));
}

TEST(GraphicsAnimTest, TextBlocks)
{
    const struct
    {
        const char* label;
        const char* text;
        bool loads;
        unsigned callbacks;
        unsigned creates;
    } cases[] = {
        {"callback", "CallbackPoint { name = \"Step\" frame = 4 }", true, 1, 0},
        {"callback without name", "CallbackPoint { frame = 4 }", true, 0, 0},
        {"create entity", "CreateEntity { frame = 2 entity = \"fx/dust.dbr\" attach = hand }", true, 0, 1},
        {"create entity without frame", "CreateEntity { entity = \"fx/dust.dbr\" }", true, 0, 0},
        {"stray tokens", "junk 12 CallbackPoint { name = a }", true, 1, 0},
        {"end of text inside a block", "CallbackPoint { name = \"Step\"", true, 1, 0},
        {"no brace", "CallbackPoint name = \"Step\" }", false, 0, 0},
        {"unknown key with value", "CallbackPoint { colour = red }", false, 0, 0},
        {"missing equals", "CreateEntity { frame 3 }", false, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        GraphicsAnim anim(nullptr, "a.anm");
        const auto result = Load(anim, WriteAnm(AnmFile{{Walk(2, 1.0f)}, 10, -1, -1, c.text}));
        EXPECT_EQ(c.loads ? Resource::InitResultSuccess : Resource::InitResultFailed, result);
        // The counts of a file that failed to load are not looked at.
        if (!c.loads)
            continue;
        EXPECT_EQ(c.callbacks, anim.GetNumCallbackPoints());
        EXPECT_EQ(c.creates, anim.GetNumCreateEntity());
    }

    GraphicsAnim anim(nullptr, "a.anm");
    ASSERT_EQ(Resource::InitResultSuccess,
              Load(anim, WriteAnm(AnmFile{{Walk(2, 1.0f)}, 10, -1, -1,
                                          "CallbackPoint { name = \"Step\" frame = -3 }\n"
                                          "CreateEntity { frame = 2 entity = \"fx/dust.dbr\" attach = hand }\n"
                                          "RagDollData { effectType = Fire direction = Sideways elevation = Upward "
                                          "push = Left }"})));
    EXPECT_EQ("Step", anim.GetCallbackPoint(0).text);
    EXPECT_EQ(Name::Create("Step"), anim.GetCallbackPoint(0).name);
    // A frame before the start is kept as written, not raised to 0.
    EXPECT_EQ(-3, anim.GetCallbackPoint(0).frame);
    EXPECT_EQ(2, anim.GetCreateEntity(0).frame);
    EXPECT_EQ("fx/dust.dbr", anim.GetCreateEntity(0).entity);
    EXPECT_EQ("hand", anim.GetCreateEntity(0).attach);
    EXPECT_EQ("Fire", anim.GetRagDollEffectType());
    // An illegal word is kept as it is.
    EXPECT_EQ("Sideways", anim.GetRagDollDirection());
    EXPECT_EQ("Upward", anim.GetRagDollElevation());
    EXPECT_EQ("Left", anim.GetRagDollPush());

    // Unloading keeps the rag-doll words.
    anim.Destroy();
    EXPECT_EQ(0u, anim.GetNumBones());
    EXPECT_EQ(0u, anim.GetNumCallbackPoints());
    EXPECT_EQ("Sideways", anim.GetRagDollDirection());
}

} // namespace
} // namespace GAME
