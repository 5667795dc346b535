/*
 * Exercises the data behind particle effects: one emitter's defaults, copying and looping, then a
 * whole effect's binary form, its editing by index and its files. Two independent sources of bytes
 * meet here. Written takes them from the engine's own Write, while WriteEffectFile and
 * WriteEmitterBlock build them from test tables, so damaged or older layouts can be made that the
 * engine would not write. Load feeds either kind to BufferLoad, and the tests then look at the
 * emitter count, the names and the values that came through. Where reading stops matters as much
 * as what was read, so many files carry a further emitter behind the interesting one.
 */
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/BinaryWriter.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Render/Particles/EffectData.h"
#include "Engine/Render/Particles/EmitterData.h"
#include <filesystem>

#include "Support/TempFolder.h"
#include "Writers/EffectFileWriter.h"

namespace GAME {
namespace {

// Serialises the effect in memory, so that a test can reload the bytes or compare two effects
// without touching a file.
std::vector<uint8_t> Written(const EffectData& effect)
{
    BinaryWriter writer(1024u);
    effect.Write(writer);
    return writer.GetBytes();
}

void Load(EffectData& effect, const std::vector<uint8_t>& bytes)
{
    effect.BufferLoad(bytes.data(), static_cast<int>(bytes.size()));
}

// The starting text is a marker: a GetName that writes nothing returns "(unset)", which keeps that
// case apart from a name that was stored as empty.
std::string NameOf(const EffectData& effect, int index)
{
    std::string name = "(unset)";
    effect.GetName(index, name);
    return name;
}

// Compares with exact equality, not a tolerance, because the values are expected to come through
// storage bit for bit. The label names the emitter or curve in a failure message.
void ExpectSameCurve(const CurveData& a, const CurveData& b, const std::string& what)
{
    EXPECT_EQ(a.GetDomain(), b.GetDomain()) << what;
    EXPECT_EQ(a.GetRange(), b.GetRange()) << what;
    // A size mismatch leaves this helper before the loop indexes both lists by the same i. It ends
    // the helper alone; the calling test carries on with its next curve.
    ASSERT_EQ(a.GetPointList().size(), b.GetPointList().size()) << what;
    for (std::size_t i = 0; i < a.GetPointList().size(); ++i)
    {
        EXPECT_EQ(a.GetPointList()[i].x, b.GetPointList()[i].x) << what;
        EXPECT_EQ(a.GetPointList()[i].y, b.GetPointList()[i].y) << what;
    }
}

TEST(EmitterDataTest, DefaultsAreFlatLinesAtTheirValuesAndMatchAnIndependentlyWrittenBlock)
{
    const EmitterData data;
    EXPECT_EQ(data.GetTextureName(), "Effects/Default/particletest.tex");
    EXPECT_EQ(data.GetShaderName(), "Shaders/Particle/ParticleAdditive.ssh");
    EXPECT_TRUE(data.GetEnabled());
    EXPECT_TRUE(data.GetDebugLines());
    EXPECT_EQ(data.GetFloat(EmitterData::kLifetimeFloat), 10.0f);

    // One expected default curve: its index, its vertical range, the y of its first and last
    // points, and its graph settings.
    struct Case
    {
        int curve;
        float range, first, last;
        bool halfGraph;
        PSColor color;
    };
    // A sample of the curves, not the full set. Equal first and last values mean a flat line, as
    // for curve 4, which stays at 360 in a range of 720. Curve 12 is the exception here and rises
    // from 0 to 1.
    const Case cases[] = {
        {0, 1, 1, 1, false, 4},     {3, 1, 0.5f, 0.5f, false, 3}, {4, 720, 360, 360, true, 1},
        {6, 200, 80, 80, false, 1}, {12, 1, 0, 1, false, 1},      {16, 50, 25, 25, true, 1},
        {21, 1, 0, 0, false, 1},    {22, 1, 0.5f, 0.5f, false, 5}, {25, 15, 5, 5, false, 1},
    };
    for (const Case& c : cases)
    {
        const CurveData& curve = data.Curve(c.curve);
        EXPECT_EQ(curve.GetRange(), c.range) << c.curve;
        EXPECT_EQ(curve.GetDomain(), 10.0f) << c.curve;
        EXPECT_EQ(curve.GetHalfGraph(), c.halfGraph) << c.curve;
        EXPECT_EQ(curve.GetColor(), c.color) << c.curve;
        // Must stop the test on failure, since front() and back() on an empty list are undefined.
        ASSERT_EQ(curve.GetPointList().size(), 2u) << c.curve;
        EXPECT_FLOAT_EQ(curve.GetPointList().front().y, c.first) << c.curve;
        EXPECT_FLOAT_EQ(curve.GetPointList().back().y, c.last) << c.curve;
    }

    // The engine's default record writes exactly the block our writer makes
    // from the tables, and the chunk length is the block less its first 12
    // bytes.
    BinaryWriter writer(1024u);
    data.BinaryWrite(writer);
    const std::vector<uint8_t> block = writer.GetBytes();
    EXPECT_EQ(block, WriteEmitterBlock(DefaultEffectEmitter()));
    // The length word sits at offset 8 and counts what follows it, so the 8 bytes before it and
    // its own 4 are left out: a 500 byte block would state 488. It is copied out with memcpy
    // because the byte buffer promises no alignment for a uint32_t.
    uint32_t length = 0;
    std::memcpy(&length, block.data() + 8, 4);
    EXPECT_EQ(length, block.size() - 12);
}

// Setting the loop flag on an emitter has to reach just those curves that IsEmitterTimeCurve
// picks, and a copy must share no curve storage with its source.
TEST(EmitterDataTest, LoopFlagsTheEmitterTimeCurvesAndCopiesAreDeep)
{
    EmitterData data;
    data.SetLoop(true);
    for (int curve = 0; curve < EmitterData::kCurveCount; ++curve)
        EXPECT_EQ(data.Curve(curve).GetLoop(), EmitterData::IsEmitterTimeCurve(curve)) << curve;
    EXPECT_TRUE(data.Curve(15).GetLoop());
    EXPECT_FALSE(data.Curve(0).GetLoop());
    // The loop above compares two answers that could be wrong together, so the number of emitter
    // time curves is pinned separately.
    int flagged = 0;
    for (int curve = 0; curve < EmitterData::kCurveCount; ++curve)
        flagged += EmitterData::IsEmitterTimeCurve(curve) ? 1 : 0;
    EXPECT_EQ(flagged, 14);

    data.SetString(EmitterData::kTextureString, "a.tex");
    data.SetInteger(EmitterData::kShapeInteger, 3);
    // The curve is changed once before the copy and again after it. If the two shared their
    // points, the copy would end at 0 instead of 0.4.
    data.GetCurve(5)->SetFirstLastY(0.1f, 0.4f);
    EmitterData copy(&data);
    data.GetCurve(5)->SetFirstLastY(0.0f, 0.0f);
    EXPECT_EQ(copy.GetTextureName(), "a.tex");
    EXPECT_EQ(copy.GetInteger(EmitterData::kShapeInteger), 3);
    EXPECT_TRUE(copy.GetLoop());
    EXPECT_TRUE(copy.Curve(25).GetLoop());
    EXPECT_FLOAT_EQ(copy.Curve(5).GetPointList().back().y, 0.4f);
}

// Round trip through the engine's writer and reader. The first emitter keeps its defaults apart
// from the name, while the second has a value of each kind changed, so a field that was skipped or
// read from the wrong place shows up.
TEST(EffectDataTest, AWrittenEffectReadsBackEqual)
{
    EffectData effect;
    // The effect takes the raw pointers over; the test does not delete them.
    effect.AddEmitterData(new EmitterData());
    effect.AddEmitterData(new EmitterData());
    effect.SetName(0, "sparks");
    effect.ImageLoad(1, "Effects/smoke.tex");
    effect.ShaderLoad(1, "Shaders/Particle/ParticleCombine.ssh");
    effect.SetBoolean(1, 9, true);
    effect.SetLoop(1, true);
    effect.SetInteger(1, 1, -7);
    effect.SetFloat(1, 2, 45.0f);
    // The points are replaced directly through the list's reference, so UpdateSegmentList has to
    // follow to bring what the curve derives from them into line. Three points instead of the
    // default two also test the stored point count.
    CurveData* curve = effect.GetEmitterData(1)->GetCurve(17);
    curve->GetPointList() = {Vec2(0, 0.5f), Vec2(2, 3), Vec2(10, 1)};
    curve->UpdateSegmentList();

    EffectData read;
    Load(read, Written(effect));
    ASSERT_EQ(read.GetNumEmitters(), 2);
    EXPECT_EQ(NameOf(read, 0), "sparks");
    // The second emitter was given no name, so this is the default one, saved and read like any
    // other.
    EXPECT_EQ(NameOf(read, 1), "New Emitter");
    for (int e = 0; e < 2; ++e)
    {
        const EmitterData& a = *effect.GetEmitterData(e);
        const EmitterData& b = *read.GetEmitterData(e);
        for (int i = 0; i < EmitterData::kStringCount; ++i)
            EXPECT_EQ(a.GetString(i), b.GetString(i));
        for (int i = 0; i < EmitterData::kBooleanCount; ++i)
            EXPECT_EQ(a.GetBoolean(i), b.GetBoolean(i)) << e << " boolean " << i;
        for (int i = 0; i < EmitterData::kIntegerCount; ++i)
            EXPECT_EQ(a.GetInteger(i), b.GetInteger(i));
        for (int i = 0; i < EmitterData::kFloatCount; ++i)
            EXPECT_EQ(a.GetFloat(i), b.GetFloat(i));
        for (int i = 0; i < EmitterData::kCurveCount; ++i)
        {
            ExpectSameCurve(a.Curve(i), b.Curve(i), std::to_string(e) + " curve " + std::to_string(i));
            EXPECT_EQ(a.Curve(i).GetLoop(), b.Curve(i).GetLoop());
            EXPECT_EQ(a.Curve(i).GetHalfGraph(), b.Curve(i).GetHalfGraph());
        }
    }
    // Writing the loaded effect again must give identical bytes, which also covers stored values
    // that the getters above do not compare.
    EXPECT_EQ(Written(read), Written(effect));
}

// Emitters are taken from version 101 alone. The neighbouring versions 100 and 102 and data too
// short for the version word give an empty effect, not a partly filled one.
TEST(EffectDataTest, VersionAndEmptyFiles)
{
    const EffectEmitter emitter = DefaultEffectEmitter("one");
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        int emitters;
    };
    const Case cases[] = {
        {"only the version word", WriteEffectFile({}), 0},
        {"version 100", WriteEffectFile({emitter}, 100), 0},
        {"version 102", WriteEffectFile({emitter}, 102), 0},
        {"no bytes", {}, 0},
        {"half a version word", {101, 0}, 0},
        {"version 101", WriteEffectFile({emitter, emitter}), 2},
    };
    for (const Case& c : cases)
    {
        EffectData effect;
        // Each case starts from an effect that already holds one emitter. A count of 0 therefore
        // shows that loading clears the old content even when the new bytes are rejected, and the
        // last case must give 2, not 3.
        Load(effect, WriteEffectFile({emitter}));
        Load(effect, c.bytes);
        EXPECT_EQ(effect.GetNumEmitters(), c.emitters) << c.what;
    }
}

// A name whose length cannot be honoured is dropped without its emitter: the reader resumes
// directly behind the length word and finds the block there.
TEST(EffectDataTest, ANameOverlongOrPastTheDataIsLeftEmptyAndTheBlockFollowsItsLengthWord)
{
    EffectEmitter emitter = DefaultEffectEmitter();
    emitter.strings[0] = "after.tex";
    const std::vector<uint8_t> block = WriteEmitterBlock(emitter);
    // The limit is 1048576 characters. The first length is one above it, the second is allowed but
    // longer than the data, and the third asks for a single byte more than remains.
    const struct
    {
        const char* what;
        uint32_t length;
    } cases[] = {
        {"over-long", 1048577u},
        {"longest allowed, past the data", 1048576u},
        {"one byte past the data", static_cast<uint32_t>(block.size() + 1)},
    };
    for (const auto& c : cases)
    {
        std::vector<uint8_t> bytes = WriteEffectFile({});
        // Appends the length with its lowest byte first. For 1048577 the four bytes are 1, 0, 16,
        // 0.
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(c.length >> shift));
        // The block follows the length word at once, with no name characters between, so the
        // texture name comes out right only if the reader consumed none of the block as a name.
        bytes.insert(bytes.end(), block.begin(), block.end());

        EffectData effect;
        Load(effect, bytes);
        ASSERT_EQ(effect.GetNumEmitters(), 1) << c.what;
        EXPECT_EQ(NameOf(effect, 0), "") << c.what;
        EXPECT_EQ(effect.GetEmitterData(0)->GetTextureName(), "after.tex") << c.what;
    }
}

// Blocks of the older layout hold a pair of blend numbers in place of a shader name, and loading
// turns the pair into a shader. Pairs without an entry of their own, such as 6/1 and 1/0, fall
// back to the additive shader.
TEST(EffectDataTest, OldFormBlocksPickTheShaderByBlendPair)
{
    struct Case
    {
        uint32_t source, destination;
        const char* shader;
    };
    const Case cases[] = {
        {6, 0, "Shaders/Particle/ParticleAdditive.ssh"},
        {6, 8, "Shaders/Particle/ParticleCombine.ssh"},
        {9, 0, "Shaders/Particle/ParticleAdditiveSmooth.ssh"},
        {6, 1, "Shaders/Particle/ParticleAdditive.ssh"},
        {1, 0, "Shaders/Particle/ParticleAdditive.ssh"},
    };
    for (const Case& c : cases)
    {
        EffectEmitter old = DefaultEffectEmitter("old");
        // A single string, the texture, so the shader name checked below can come from nowhere but
        // the blend pair.
        old.strings = {"old.tex"};
        old.blendSource = c.source;
        old.blendDestination = c.destination;
        // Twelve flags are stored, all on, but the first six alone are taken over. The loop below
        // expects indices 0 to 5 true and the rest false.
        old.booleans.assign(12, 1);
        old.integers = {4, 12};
        old.floats = {3.0f, 10.0f, 20.0f, 30.0f};
        // The arguments are value, range and domain, as the checks on curve 6 show: it ends at y =
        // 50 and spans 4 seconds, not the default 10.
        old.curves[6] = FlatEffectCurve(50.0f, 100.0f, 4.0f);
        EffectEmitter next = DefaultEffectEmitter("next");
        next.strings[0] = "next.tex";

        EffectData effect;
        // The last list picks the layout of each emitter: the first is written in the old form,
        // the second in the current one. Both forms may stand in one file.
        Load(effect, WriteEffectFile({old, next}, 101, {true, false}));
        ASSERT_EQ(effect.GetNumEmitters(), 2) << c.source << "/" << c.destination;
        const EmitterData& data = *effect.GetEmitterData(0);
        EXPECT_EQ(data.GetShaderName(), c.shader) << c.source << "/" << c.destination;
        EXPECT_EQ(data.GetTextureName(), "old.tex");
        for (int i = 0; i < EmitterData::kBooleanCount; ++i)
            EXPECT_EQ(data.GetBoolean(i), i < 6) << "boolean " << i;
        // The loop flag must also have been passed on to the emitter time curves, not merely
        // stored.
        EXPECT_TRUE(data.Curve(15).GetLoop());
        EXPECT_EQ(data.GetInteger(0), 4);
        EXPECT_EQ(data.GetInteger(1), 12);
        EXPECT_EQ(data.GetFloat(3), 30.0f);
        EXPECT_EQ(data.Curve(6).GetDomain(), 4.0f);
        EXPECT_EQ(data.Curve(6).GetPointList().back().y, 50.0f);
        // Reading the current block correctly after the old one proves that the reader ended the
        // old block at the right byte.
        EXPECT_EQ(effect.GetEmitterData(1)->GetTextureName(), "next.tex");
    }

    // A curve count above 26 reads no curves.
    EffectEmitter old = DefaultEffectEmitter("old");
    old.curves.clear();
    // One more than the highest count accepted. No curve data is written behind it, so a reader
    // that trusted the count would run on into nothing.
    old.statedCurveCount = 27;
    EffectData effect;
    Load(effect, WriteEffectFile({old}, 101, {true}));
    ASSERT_EQ(effect.GetNumEmitters(), 1);
    // With no curve read, each one keeps the shape its constructor gave it, which makes a fresh
    // EmitterData the expected result.
    const EmitterData defaults;
    for (int i = 0; i < EmitterData::kCurveCount; ++i)
        ExpectSameCurve(effect.GetEmitterData(0)->Curve(i), defaults.Curve(i), "curve " + std::to_string(i));
}

// Each group of values in a block carries its own count. Values beyond those the emitter knows are
// consumed and ignored, and values the block lacks keep their defaults.
TEST(EffectDataTest, ExtraCountedValuesAreReadAndDropped)
{
    // One group after another holds more than the emitter has room for. The values kept are the
    // leading ones: float 3 is 7, and the 8 behind it is dropped.
    EffectEmitter wide = DefaultEffectEmitter("wide");
    wide.strings.push_back("third string");
    wide.booleans.assign(15, 1);
    wide.integers = {1, 2, 3};
    wide.floats = {4, 5, 6, 7, 8};
    wide.curves.push_back(FlatEffectCurve(9, 10));
    // The opposite case: one string, one flag, no integers and two curves. The shader name
    // therefore stays at its default, and curve 2, the first one not stored, still ends at 0.5.
    EffectEmitter narrow = DefaultEffectEmitter("narrow");
    narrow.strings = {"only.tex"};
    narrow.booleans = {1};
    narrow.integers = {};
    narrow.curves.resize(2);
    narrow.curves[1] = FlatEffectCurve(0.3f, 1.0f);
    EffectEmitter last = DefaultEffectEmitter("last");
    last.strings[0] = "last.tex";

    EffectData effect;
    Load(effect, WriteEffectFile({wide, narrow, last}));
    ASSERT_EQ(effect.GetNumEmitters(), 3);
    const EmitterData& a = *effect.GetEmitterData(0);
    for (int i = 0; i < EmitterData::kBooleanCount; ++i)
        EXPECT_TRUE(a.GetBoolean(i));
    EXPECT_EQ(a.GetInteger(1), 2);
    EXPECT_EQ(a.GetFloat(3), 7.0f);
    const EmitterData& b = *effect.GetEmitterData(1);
    EXPECT_EQ(b.GetTextureName(), "only.tex");
    EXPECT_EQ(b.GetShaderName(), EmitterData::kDefaultShader);
    EXPECT_TRUE(b.GetLoop());
    EXPECT_FALSE(b.GetBoolean(1));
    EXPECT_FLOAT_EQ(b.Curve(1).GetPointList().back().y, 0.3f);
    EXPECT_FLOAT_EQ(b.Curve(2).GetPointList().back().y, 0.5f);
    // Neither the surplus nor the shortfall may shift the reader, or this third emitter would come
    // out garbled.
    EXPECT_EQ(NameOf(effect, 2), "last");
    EXPECT_EQ(effect.GetEmitterData(2)->GetTextureName(), "last.tex");
}

// When a block does not fit its chunk or the file, that emitter and those behind it are dropped
// while the ones already read are kept. Each file starts with a good emitter, so the expected
// count is exactly 1; several have another good one at the end, which must not be picked up
// either.
TEST(EffectDataTest, ABlockRunningPastItsChunkOrTheDataEndsTheEffectThere)
{
    const EffectEmitter good = DefaultEffectEmitter("good");
    const std::vector<uint8_t> goodFile = WriteEffectFile({good});

    EffectEmitter shortChunk = DefaultEffectEmitter("short chunk");
    shortChunk.statedChunkLength = 40;
    EffectEmitter longChunk = DefaultEffectEmitter("long chunk");
    longChunk.statedChunkLength = 100000;
    EffectEmitter manyPoints = DefaultEffectEmitter("many points");
    manyPoints.curves[3].points.resize(1);
    // The true length is the block size less 12. Taking off 8 more puts the last 8 bytes outside
    // the stated chunk, although they are present in the file.
    manyPoints.statedChunkLength = static_cast<uint32_t>(WriteEmitterBlock(manyPoints).size() - 12 - 8);
    EffectEmitter longString = DefaultEffectEmitter("long string");
    // 300 characters cannot fit in a chunk stated as 200 bytes, whatever else it holds.
    longString.strings[1] = std::string(300, 'x');
    longString.statedChunkLength = 200;

    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases = {
        {"chunk shorter than its values", WriteEffectFile({good, shortChunk, good})},
        {"chunk longer than the data", WriteEffectFile({good, longChunk})},
        {"a curve past the chunk", WriteEffectFile({good, manyPoints, good})},
        {"a string past the chunk", WriteEffectFile({good, longString, good})},
    };
    std::vector<uint8_t> cut = WriteEffectFile({good, good});
    cut.resize(cut.size() - 5);
    cases.push_back({"file cut inside the second block", cut});
    std::vector<uint8_t> cutName = goodFile;
    // A length word of 9 with just two characters behind it. The name is too long for the data, so
    // it is left empty, and the two bytes that remain cannot hold a block.
    const std::vector<uint8_t> nameOnly = {9, 0, 0, 0, 'a', 'b'};
    cutName.insert(cutName.end(), nameOnly.begin(), nameOnly.end());
    cases.push_back({"file cut inside a name", cutName});
    // Here the second emitter uses the old layout, to show that its reading path obeys the same
    // rule when the data ends early.
    std::vector<uint8_t> cutOld = WriteEffectFile({good, good}, 101, {false, true});
    cutOld.resize(cutOld.size() - 30);
    cases.push_back({"old form cut short", cutOld});
    for (const Case& c : cases)
    {
        EffectData effect;
        Load(effect, c.bytes);
        ASSERT_EQ(effect.GetNumEmitters(), 1) << c.what;
        EXPECT_EQ(NameOf(effect, 0), "good") << c.what;
    }
}

// Indices outside the list are tolerated: removal and lookup return null, a flag reads as false
// and setting one does nothing.
TEST(EffectDataTest, EditingByIndex)
{
    EffectData effect;
    effect.AddEmitterData(new EmitterData());
    effect.AddEmitterData(new EmitterData());
    effect.SetName(0, "first");
    effect.SetName(1, "second");
    EXPECT_EQ(effect.RemoveEmitterData(5), nullptr);
    EXPECT_EQ(effect.GetNumEmitters(), 2);
    // Ownership of the removed emitter passes to the caller through the unique_ptr. The list
    // closes up, so the emitter named "second" moves from index 1 to index 0.
    const std::unique_ptr<EmitterData> removed = effect.RemoveEmitterData(0);
    EXPECT_NE(removed, nullptr);
    ASSERT_EQ(effect.GetNumEmitters(), 1);
    EXPECT_EQ(NameOf(effect, 0), "second");
    EXPECT_FALSE(effect.GetBoolean(7, 0));
    effect.SetBoolean(7, 0, true);
    EXPECT_EQ(effect.GetEmitterData(7), nullptr);
    EXPECT_GT(effect.GetAllocatedSize(), 1520u);
}

// The same data through a real folder: saved, loaded into a fresh effect, then both failures with
// the messages they print.
TEST(EffectDataTest, LoadAndSaveThroughTheFileSystem)
{
    TempFolder folder;
    // The folder has to exist before it is added as a source of the file system.
    std::filesystem::create_directories(folder.Path("data"));
    FileSystem fileSystem;
    ASSERT_TRUE(fileSystem.AddSource(FileSystem::PartitionBase, folder.Path("data"), nullptr, false, false, false));

    EffectData effect;
    effect.AddEmitterData(new EmitterData());
    effect.SetName(0, "saved");
    ASSERT_TRUE(effect.Save("fx.pfx", &fileSystem));
    EffectData read;
    ASSERT_TRUE(read.Load("fx.pfx", &fileSystem));
    ASSERT_EQ(read.GetNumEmitters(), 1);
    EXPECT_EQ(NameOf(read, 0), "saved");

    // Capture has to begin before the failing calls and be fetched after them, so that both
    // messages land in one string.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(read.Load("missing.pfx", &fileSystem));
    // A file system to which no source was added has nowhere to write, which makes Save fail.
    FileSystem noSources;
    EXPECT_FALSE(effect.Save("nowhere/fx.pfx", &noSources));
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find("ERROR: Could not open: missing.pfx  for loading."), std::string::npos) << shown;
    EXPECT_NE(shown.find("ERROR: Could not open: nowhere/fx.pfx  for saving."), std::string::npos) << shown;
    // A file that cannot be opened leaves the effect as it was, unlike rejected bytes, which empty
    // it.
    EXPECT_EQ(read.GetNumEmitters(), 1);
}

} // namespace
} // namespace GAME
