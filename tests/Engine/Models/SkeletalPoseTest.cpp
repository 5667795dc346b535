/*
 * Exercises SkeletalPose, a table of bone transforms looked up by Name. Bones go in as raw
 * AffineParts through SetBone or as Coords through SetBoneCoords and are read back through the
 * matching getters, so the conversion between both forms is covered too. Blending and the binary
 * form work on whole poses: one pose is written with WriteData and another reads the bytes with
 * ReadData. Each test builds its own poses, so the order of the tests does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Models/SkeletalPose.h"

namespace GAME {
namespace {

// Sets the digest directly instead of deriving it from text, so a test can choose the slot where
// the search for a name begins.
Name NameWithFirstWord(uint32_t word, uint32_t tag = 7)
{
    const uint32_t digest[4] = {word, tag, 0, 0};
    Name name;
    name.SetDigest(digest);
    return name;
}

// Only the translation is set; rotation, scale and u stay as a default AffineParts has them.
SkeletalPose::AffineParts Moved(float x, float y = 0.0f, float z = 0.0f)
{
    SkeletalPose::AffineParts parts;
    parts.t[0] = x;
    parts.t[1] = y;
    parts.t[2] = z;
    return parts;
}

// Rows 0 to 2 in a failure message are the x, y and z axes, row 3 is the origin.
void ExpectCoordsNear(const Coords& expected, const Coords& actual, float tolerance = 1e-5f)
{
    const Vec3 e[4] = {expected.xAxis, expected.yAxis, expected.zAxis, expected.origin};
    const Vec3 a[4] = {actual.xAxis, actual.yAxis, actual.zAxis, actual.origin};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(e[i].x, a[i].x, tolerance) << "row " << i;
        EXPECT_NEAR(e[i].y, a[i].y, tolerance) << "row " << i;
        EXPECT_NEAR(e[i].z, a[i].z, tolerance) << "row " << i;
    }
}

TEST(SkeletalPoseTest, NamesThatCollideOnTheFirstProbeAreBothKept)
{
    SkeletalPose pose;
    EXPECT_TRUE(pose.IsEmpty());
    EXPECT_FALSE(pose.ContainsBone(NameWithFirstWord(5)));
    const Name first = NameWithFirstWord(5);
    // The table has 251 slots, and (5 + 251) % 251 = 5, so both names start probing at slot 5.
    const Name second = NameWithFirstWord(5 + 251);
    pose.SetBone(first, Moved(1.0f));
    pose.SetBone(second, Moved(2.0f));
    EXPECT_FLOAT_EQ(1.0f, pose.GetBone(first).t[0]);
    EXPECT_FLOAT_EQ(2.0f, pose.GetBone(second).t[0]);
    // The first word hashes; the other words still tell the keys apart.
    EXPECT_FALSE(pose.ContainsBone(NameWithFirstWord(5 + 2 * 251)));
    // The first name holds slot 5 and the second had to move on to a later one, so 5 is the lowest
    // slot in use.
    EXPECT_EQ(5, pose.GetFirstSlot());
}

TEST(SkeletalPoseTest, AFullTableDropsNewNamesButStillUpdatesKnownOnes)
{
    SkeletalPose pose;
    // 251 is prime and no multiple of 3, so the 251 words 1, 4, 7 up to 751 all differ modulo 251
    // and fill every slot.
    for (uint32_t i = 0; i < 251; ++i)
        pose.SetBone(NameWithFirstWord(i * 3 + 1), Moved(static_cast<float>(i)));
    // 9999 is above the largest stored word, so this name is new. The search for it has to end
    // although no slot is vacant.
    const Name extra = NameWithFirstWord(9999);
    pose.SetBone(extra, Moved(5.0f));
    EXPECT_FALSE(pose.ContainsBone(extra));
    pose.SetBone(NameWithFirstWord(1), Moved(42.0f));
    EXPECT_FLOAT_EQ(42.0f, pose.GetBone(NameWithFirstWord(1)).t[0]);
    int count = 0;
    // A slot number of kMaxBones or more marks the end of the walk. Counting the slots also shows
    // that updating the known name took no second one.
    for (int s = pose.GetFirstSlot(); s < SkeletalPose::kMaxBones; s = pose.GetNextSlot(s))
        ++count;
    EXPECT_EQ(251, count);
}

TEST(SkeletalPoseTest, TheEmptyNameIsNeverStored)
{
    SkeletalPose pose;
    // SetBone drops this key silently, and looking it up in the empty pose must not report a match
    // either.
    pose.SetBone(Name::noName, Moved(1.0f));
    EXPECT_TRUE(pose.IsEmpty());
    EXPECT_FALSE(pose.ContainsBone(Name::noName));
}

TEST(SkeletalPoseTest, MissingBonesReadAsIdentity)
{
    SkeletalPose pose;
    const SkeletalPose::AffineParts parts = pose.GetBone(Name::Create("hand"));
    // q[3] is the scalar part of the quaternion, so 1 there together with scale 1 is the identity.
    EXPECT_FLOAT_EQ(1.0f, parts.q[3]);
    EXPECT_FLOAT_EQ(1.0f, parts.k[0]);
    ExpectCoordsNear(Coords(), pose.GetBoneCoords(Name::Create("hand")));
}

TEST(SkeletalPoseTest, CoordsSurviveDecompositionIncludingAMirroredYAxis)
{
    const Coords turned = Coords::FromAxisAngle(Vec3(0.0f, 0.0f, 1.0f), 0.5f);
    // The axis has unit length already: 0.36 + 0.64 = 1.
    const Coords tilted = Coords::FromAxisAngle(Vec3(0.6f, 0.0f, 0.8f), -1.2f);
    Coords mirrored;
    // Negating a single axis turns the basis left-handed, which no rotation can express. The sign
    // therefore has to travel in k[1], which is why this case expects -1 there.
    mirrored.yAxis = Vec3(0.0f, -1.0f, 0.0f);
    const struct
    {
        const char* label;
        Coords coords;
        float ky;
    } cases[] = {
        {"turned", Coords(turned.xAxis, turned.yAxis, turned.zAxis, Vec3(1.0f, 2.0f, 3.0f)), 1.0f},
        {"tilted", Coords(tilted.xAxis, tilted.yAxis, tilted.zAxis, Vec3(-4.0f, 0.0f, 0.5f)), 1.0f},
        {"mirrored", Coords(mirrored.xAxis, mirrored.yAxis, mirrored.zAxis, Vec3(0.0f, 1.0f, 0.0f)), -1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        SkeletalPose pose;
        const Name bone = Name::Create("bone");
        pose.SetBoneCoords(bone, c.coords);
        const SkeletalPose::AffineParts parts = pose.GetBone(bone);
        EXPECT_FLOAT_EQ(1.0f, parts.k[0]);
        EXPECT_FLOAT_EQ(c.ky, parts.k[1]);
        EXPECT_FLOAT_EQ(1.0f, parts.k[2]);
        ExpectCoordsNear(c.coords, pose.GetBoneCoords(bone));
    }
}

TEST(SkeletalPoseTest, ScaleOtherThanTheMirrorIsDropped)
{
    SkeletalPose pose;
    const Name bone = Name::Create("bone");
    // The axes have lengths 2, 3 and 4. They come back with length 1, while the origin is kept as
    // given.
    pose.SetBoneCoords(bone, Coords(Vec3(2, 0, 0), Vec3(0, 3, 0), Vec3(0, 0, 4), Vec3(1, 1, 1)));
    ExpectCoordsNear(Coords::FromOrigin(Vec3(1, 1, 1)), pose.GetBoneCoords(bone));
}

TEST(SkeletalPoseTest, BlendEndsKeepOrTakeTheOtherPose)
{
    const Name shared = Name::Create("shared");
    const Name mine = Name::Create("mine");
    const Name theirs = Name::Create("theirs");
    SkeletalPose a;
    a.SetBoneCoords(shared, Coords::FromAxisAngle(Vec3(1, 0, 0), 0.3f));
    a.SetBone(mine, Moved(3.0f));
    SkeletalPose b;
    // Differs from the shared bone of the first pose in rotation, in y and in z scale, so each
    // part of the blend shows.
    SkeletalPose::AffineParts far = Moved(0.0f, 5.0f);
    far.k[2] = 2.0f;
    b.SetBone(shared, far);
    Coords theirsCoords = Coords::FromAxisAngle(Vec3(0, 1, 0), 2.0f);
    theirsCoords.origin = Vec3(0, 0, 7);
    b.SetBoneCoords(theirs, theirsCoords);

    SkeletalPose kept = a;
    // At weight 0 a bone known only to the other pose is still added, but it starts from identity
    // and so reads as identity.
    kept.Blend(b, 0.0f);
    ExpectCoordsNear(a.GetBoneCoords(shared), kept.GetBoneCoords(shared));
    EXPECT_FLOAT_EQ(3.0f, kept.GetBone(mine).t[0]);
    ASSERT_TRUE(kept.ContainsBone(theirs));
    ExpectCoordsNear(Coords(), kept.GetBoneCoords(theirs));

    SkeletalPose taken = a;
    // At weight 1 shared and new bones match the other pose, while a bone the other pose lacks
    // keeps its own value.
    taken.Blend(b, 1.0f);
    ExpectCoordsNear(b.GetBoneCoords(shared), taken.GetBoneCoords(shared));
    ExpectCoordsNear(b.GetBoneCoords(theirs), taken.GetBoneCoords(theirs));
    EXPECT_FLOAT_EQ(3.0f, taken.GetBone(mine).t[0]);

    SkeletalPose half = a;
    half.Blend(b, 0.5f);
    // Halfway between y 0 and 5 is 2.5, and halfway between z scale 1 and 2 is 1.5.
    EXPECT_FLOAT_EQ(2.5f, half.GetBone(shared).t[1]);
    EXPECT_FLOAT_EQ(1.5f, half.GetBone(shared).k[2]);
}

TEST(SkeletalPoseTest, PackedQuaternionsKeepTheirEndsAndShiftZero)
{
    SkeletalPose pose;
    const Name bone = Name::Create("bone");
    SkeletalPose::AffineParts parts = Moved(1.5f, -2.0f, 0.25f);
    // Not a unit quaternion: it puts both ends of the packed range and zero into one value. Each
    // component is packed by itself, so normalising on the way would break the checks below.
    parts.q[0] = -1.0f;
    parts.q[1] = 1.0f;
    parts.q[2] = 0.0f;
    parts.q[3] = 0.0f;
    parts.k[1] = 3.0f;
    parts.u[0] = 1.0f;
    parts.u[3] = 0.0f;
    pose.SetBone(bone, parts);

    for (const bool withScale : {false, true})
    {
        SCOPED_TRACE(withScale ? "with scale" : "without scale");
        BinaryWriter writer(64);
        pose.WriteData(writer, withScale);
        // The 8 bytes are count and flag. A bone takes 16 for the key, 12 for the translation and
        // 4 for the rotation, and the scale flag adds 16 for k and u.
        EXPECT_EQ(withScale ? 8u + 48u : 8u + 32u, writer.GetSize());
        const std::vector<uint8_t> bytes = writer.GetBytes();
        BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
        SkeletalPose read;
        ASSERT_TRUE(read.ReadData(reader));
        const SkeletalPose::AffineParts got = read.GetBone(bone);
        EXPECT_FLOAT_EQ(1.5f, got.t[0]);
        EXPECT_FLOAT_EQ(-2.0f, got.t[1]);
        EXPECT_FLOAT_EQ(-1.0f, got.q[0]);
        EXPECT_FLOAT_EQ(1.0f, got.q[1]);
        // 0 lies halfway between bytes 127 and 128 and is rounded up.
        EXPECT_NEAR(128.0f * (2.0f / 255.0f) - 1.0f, got.q[2], 1e-6f);
        // 128 * 2 / 255 - 1 = 1 / 255, about 0.0039.
        EXPECT_NEAR(0.004f, got.q[2], 1e-4f);
        // Without the flag the scale of 3 is not stored, and the reader falls back to 1 for k and
        // 0 for u.
        EXPECT_FLOAT_EQ(withScale ? 3.0f : 1.0f, got.k[1]);
        EXPECT_FLOAT_EQ(withScale ? 1.0f : 0.0f, got.u[0]);
        EXPECT_NEAR(withScale ? 0.004f : 0.0f, got.u[3], 1e-4f);
    }
}

TEST(SkeletalPoseTest, EveryPackedByteSurvivesLoadAndSaveUnchanged)
{
    // A saved pose of one bone; its packed rotation (x in the lowest byte)
    // follows the count, the flag, the 16-byte key and the translation.
    SkeletalPose original;
    original.SetBone(Name::Create("bone"), Moved(0.5f, 1.0f, -2.0f));
    BinaryWriter first(64);
    original.WriteData(first, false);
    std::vector<uint8_t> saved = first.GetBytes();
    constexpr size_t kRotation = 4 + 4 + 16 + 12;
    ASSERT_EQ(saved.size(), kRotation + 4);

    // Most of these quaternions are far from unit length, so the test also fails if loading or
    // saving normalises them.
    for (int b = 0; b < 256; ++b)
    {
        // Each component a different byte, so all four positions see every value.
        for (int i = 0; i < 4; ++i)
            saved[kRotation + i] = static_cast<uint8_t>((b + 64 * i) % 256);
        // The output of each round feeds the next one, so even a small drift would build up and
        // show.
        std::vector<uint8_t> bytes = saved;
        // Three rounds of load and save: the bytes never move.
        for (int round = 0; round < 3; ++round)
        {
            BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
            SkeletalPose loaded;
            ASSERT_TRUE(loaded.ReadData(reader));
            BinaryWriter writer(64);
            loaded.WriteData(writer, false);
            bytes = writer.GetBytes();
            ASSERT_EQ(bytes, saved) << "byte " << b << ", round " << round;
        }
    }
}

TEST(SkeletalPoseTest, ReadingAddsToTheBonesPresentAndRefusesShortData)
{
    SkeletalPose source;
    source.SetBone(Name::Create("arm"), Moved(1.0f));
    BinaryWriter writer(64);
    source.WriteData(writer, false);
    std::vector<uint8_t> bytes = writer.GetBytes();

    // Starts with a bone the data does not contain, to show that reading merges instead of
    // replacing.
    SkeletalPose target;
    target.SetBone(Name::Create("leg"), Moved(2.0f));
    BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
    ASSERT_TRUE(target.ReadData(reader));
    EXPECT_TRUE(target.ContainsBone(Name::Create("leg")));
    EXPECT_FLOAT_EQ(1.0f, target.GetBone(Name::Create("arm")).t[0]);

    // A count beyond the data reads nothing.
    bytes[0] = 200;
    // 200 bones of 32 bytes would need 6400, but only 32 bytes follow the header. The refusal has
    // to come before the first bone is added, so even the one complete record is not kept.
    BinaryReader lying(bytes.data(), static_cast<uint32_t>(bytes.size()));
    SkeletalPose empty;
    EXPECT_FALSE(empty.ReadData(lying));
    EXPECT_TRUE(empty.IsEmpty());
}

} // namespace
} // namespace GAME
