// The data tool's compilers on sources the tests write: what they make, and a
// clear refusal of what they cannot understand.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "DataBuilder/AnimationCompiler.h"
#include "DataBuilder/DemoDataBuilder.h"
#include "DataBuilder/MeshCompiler.h"
#include "DataBuilder/RecordCompiler.h"
#include "DataBuilder/ShaderCompiler.h"
#include "DataBuilder/SourceText.h"
#include "DataBuilder/TextureCompiler.h"
#include "DataBuilder/WorldCompiler.h"
#include "Engine/Core/BinaryReader.h"
#include "Engine/Levels/InstanceGroup.h"
#include "Engine/Models/GraphicsAnim.h"
#include "Engine/Models/SkeletalPose.h"
#include "Engine/Levels/InstanceGroupManager.h"
#include "Engine/World/WorldFile.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/LoadTableBinary.h"
#include "Support/TempFolder.h"

namespace GAME {
namespace {

// The colour of texel i of a DXT1 block, decoded as a reader does.
std::array<int, 3> DecodeTexel(const std::vector<uint8_t>& block, int i)
{
    // The end colours are stored low byte first, so bytes 0xE0 0xFF would read back as 0xFFE0.
    const uint16_t c0 = static_cast<uint16_t>(block[0] | (block[1] << 8));
    const uint16_t c1 = static_cast<uint16_t>(block[2] | (block[3] << 8));
    // Sixteen two-bit indices, with texel 0 in the lowest bits. The last byte is widened before
    // its shift, because a value of 128 or more moved up 24 places would not fit a signed int.
    const uint32_t indices = block[4] | (block[5] << 8) | (block[6] << 16) | (static_cast<uint32_t>(block[7]) << 24);
    // Repeats the top bits of a channel in the bits its shift leaves free, so that the ends of the
    // range stay exact: a red of 31 gives 248 | 7 = 255, a green of 63 gives 252 | 3 = 255, and 0
    // stays 0.
    auto expand = [](uint16_t c) {
        const int r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
        return std::array<int, 3>{(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
    };
    const std::array<int, 3> e0 = expand(c0), e1 = expand(c1);
    // Texels run row by row, four to a row: texel 5, the second of the second row, has its index
    // in bits 10 and 11.
    const int index = (indices >> (2 * i)) & 3;
    std::array<int, 3> out{};
    // Indices 0 and 1 are the end colours themselves; 2 and 3 lie a third of the way in from the
    // nearer end. Between 255 and 0 they give 170 and 85, so a texel given the wrong index cannot
    // pass for black or white.
    for (int k = 0; k < 3; ++k)
        out[k] = index == 0 ? e0[k] : index == 1 ? e1[k] : index == 2 ? (2 * e0[k] + e1[k]) / 3 : (e0[k] + 2 * e1[k]) / 3;
    return out;
}

TEST(DataBuilderTest, Dxt1KeepsATwoColourBlockExactly)
{
    // Pure black and white are exact in 5:6:5; a checker of them must come back.
    std::vector<uint8_t> rgba;
    for (int i = 0; i < 16; ++i)
    {
        // Column plus row, odd or even, makes the checker: texels 0 and 5 are white, 1 and 4
        // black. Rows that all began alike would give stripes and would not catch rows that were
        // mixed up.
        const uint8_t v = ((i % 4 + i / 4) % 2 == 0) ? 255 : 0;
        rgba.insert(rgba.end(), {v, v, v, 255});
    }
    // A 4 by 4 image is a single block: two 16-bit end colours and four bytes of indices make the
    // 8 bytes.
    const std::vector<uint8_t> block = TextureCompiler::EncodeDxt1(rgba, 4, 4);
    ASSERT_EQ(block.size(), 8u);
    // The texels are grey, so the red channel speaks for all three.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(DecodeTexel(block, i)[0], rgba[i * 4]) << i;

    // A one-colour block needs its first end colour only.
    std::vector<uint8_t> flat;
    for (int i = 0; i < 16; ++i)
        flat.insert(flat.end(), {255, 0, 0, 255});
    const std::vector<uint8_t> red = TextureCompiler::EncodeDxt1(flat, 4, 4);
    // Compares all three channels, so a swap of red and blue shows here, which the grey checker
    // could not reveal.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(DecodeTexel(red, i), (std::array<int, 3>{255, 0, 0})) << i;
}

// Takes a record the whole way round: source text to archive bytes, the archive loaded from them,
// and the record read back as a table. The getters reveal the stored type, since one that asks for
// another type returns the default passed to it.
TEST(DataBuilderTest, RecordFieldsTakeTheNarrowestTypeAllTheirValuesFit)
{
    RecordCompiler records;
    std::string error;
    // One value can widen a whole field: 2.5 makes the 1 beside it a float, and x turns the 1
    // beside it into text.
    ASSERT_TRUE(records.Add("Records/A.dbr", "Class,Thing,\ncount,3;4,\nscale,1;2.5,\nflag,true;false,\nmixed,1;x,\nempty,,\n", error))
        << error;
    const std::vector<uint8_t> bytes = records.Build();
    DatabaseArchive archive;
    ASSERT_TRUE(archive.Load(bytes.data(), static_cast<uint32_t>(bytes.size()), false));
    LoadTableBinary table(&archive);
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    // Asked for in lower case although it was added as "Records/A.dbr": both spellings must lead
    // to the same record.
    ASSERT_TRUE(archive.GetRecord("records/a.dbr", data, size));
    BinaryReader reader(data, size);
    table.Deserialize(reader);
    EXPECT_STREQ(table.GetValue("Class", ""), "Thing");
    EXPECT_EQ(table.GetInt("count", 0), 3);
    // The first value is written as a plain 1, so getting it as a float shows that the type was
    // chosen from the whole array.
    EXPECT_FLOAT_EQ(table.GetFloat("scale", 0.0f), 1.0f);
    EXPECT_TRUE(table.GetBool("flag", false));
    EXPECT_EQ(table.GetInt("flag", -1), -1) << "each getter takes one type";
    EXPECT_STREQ(table.GetValue("mixed", "?"), "1") << "texts, the first of the array";
    EXPECT_EQ(table.GetInt("mixed", -1), -1);
    // An empty text instead of the "?" default shows that a field without a value is still kept in
    // the record.
    EXPECT_STREQ(table.GetValue("empty", "?"), "");
}

// Runs each compiler on a source with one fault and checks that it fails with a message beginning
// with the place of that fault. To cover a new refusal, add a row whose earlier lines are valid,
// or the compiler stops before it reaches the line meant.
TEST(DataBuilderTest, BadSourcesAreRefusedWithTheirFileAndLine)
{
    // A file reader that finds nothing, for shader sources whose program files do not exist.
    const auto readNothing = [](const std::string&, std::string&) { return false; };
    const struct
    {
        const char* label;
        std::function<bool(std::string&)> compile;
        // What the message must begin with: the source's name and the line, counted from 1, or the
        // name alone where the fault belongs to the source as a whole, such as an animation that
        // never gives its frames.
        const char* where;
    } cases[] = {
        {"record line without a value",
         [](std::string& e) { RecordCompiler r; return r.Add("R.dbr", "Class,Thing,\nbroken\n", e); }, "R.dbr:2"},
        {"record field given twice",
         [](std::string& e) { RecordCompiler r; return r.Add("R.dbr", "a,1,\na,2,\n", e); }, "R.dbr:2"},
        {"texture statement unknown",
         [](std::string& e) { std::vector<uint8_t> b; return TextureCompiler::Compile("T", "size 4 4\nblur 3\n", b, e); },
         "T:2"},
        {"texture painted before its size",
         [](std::string& e) { std::vector<uint8_t> b; return TextureCompiler::Compile("T", "fill FFFFFFFF\n", b, e); },
         "T:1"},
        {"DXT1 of a side not a multiple of 4",
         [](std::string& e) { std::vector<uint8_t> b; return TextureCompiler::Compile("T", "format dxt1\nsize 6 4\n", b, e); },
         "T"},
        {"grid with a colour never named",
         [](std::string& e) {
             // The place is the row that uses z, the fourth line, not the grid statement above it.
             std::vector<uint8_t> b;
             return TextureCompiler::Compile("T", "size 2 2\ncolour . 00000000\ngrid 1\n.z\nend\n", b, e);
         },
         "T:4"},
        {"grid without its end",
         [](std::string& e) { std::vector<uint8_t> b; return TextureCompiler::Compile("T", "size 2 2\ngrid 1\n", b, e); },
         "T:2"},
        {"animation statement unknown",
         [](std::string& e) { std::vector<uint8_t> b; return AnimationCompiler::Compile("A", "frames 10\nbones 3\n", b, e); },
         "A:2"},
        {"animation event past its last frame",
         [](std::string& e) { std::vector<uint8_t> b; return AnimationCompiler::Compile("A", "frames 10\nevent Hit 10\n", b, e); },
         "A:2"},
        {"animation without frames",
         [](std::string& e) { std::vector<uint8_t> b; return AnimationCompiler::Compile("A", "event Hit 0\n", b, e); },
         "A"},
        {"mesh box of no size",
         [](std::string& e) { std::vector<uint8_t> b; return MeshCompiler::Compile("M", "shader S\nbox 0 0 0 1 0 1\n", b, e); },
         "M:2"},
        {"mesh attach point named but short of its point",
         [](std::string& e) {
             // A point's name may hold a space, so "L Hand" is the name here and just two of the
             // three coordinates follow it.
             std::vector<uint8_t> b;
             return MeshCompiler::Compile("M", "shader S\nbox 0 0 0 1 1 1\nattach L Hand 1 2\n", b, e);
         },
         "M:3"},
        {"shader program whose file is missing",
         [&](std::string& e) {
             std::vector<uint8_t> b;
             return ShaderCompiler::Compile("S", "program p vertex p.vert\n", readNothing, b, e);
         },
         "S:1"},
        {"shader binding to an undeclared parameter",
         [](std::string& e) {
             std::vector<uint8_t> b;
             const auto readAny = [](const std::string&, std::string& t) { t = "code"; return true; };
             return ShaderCompiler::Compile("S", "program p vertex p.vert\nbind p 0 1 nothing\n", readAny, b, e);
         },
         "S:2"},
        {"shader default on a parameter that is not a whole number",
         [&](std::string& e) {
             std::vector<uint8_t> b;
             return ShaderCompiler::Compile("S", "parameter c float4 default 1\n", readNothing, b, e);
         },
         "S:1"},
        {"world entity before any region",
         [](std::string& e) { WorldCompiler::Output o; return WorldCompiler::Compile("W", "entity R.dbr 0 0 0\n", o, e); },
         "W:1"},
        {"world spawn in a region not given",
         [](std::string& e) {
             // Spawns name their region by number, counted from 0: with A alone there is no region
             // 1.
             WorldCompiler::Output o;
             return WorldCompiler::Compile("W", "region A offset 0 0 0 centre 0 0 0 half 1 1 1\nspawn 1 0 0 0\n", o, e);
         },
         "W:2"},
        {"world fill of a sector not given",
         [](std::string& e) {
             WorldCompiler::Output o;
             return WorldCompiler::Compile("W", "region A offset 0 0 0 centre 0 0 0 half 1 1 1\nfill S\n", o, e);
         },
         "W:2"},
        {"world sector named twice",
         [](std::string& e) {
             // The two statements are of different kinds, a name and an ambient, yet the second S
             // is refused: sectors of all kinds share one set of names.
             WorldCompiler::Output o;
             return WorldCompiler::Compile("W", "sector name S tagA\nsector ambient S - - -\n", o, e);
         },
         "W:2"},
        {"world sector of an unknown kind",
         [](std::string& e) { WorldCompiler::Output o; return WorldCompiler::Compile("W", "sector fog S 1\n", o, e); },
         "W:1"},
        {"world water layer of a type not given",
         [](std::string& e) {
             WorldCompiler::Output o;
             return WorldCompiler::Compile("W", "region A offset 0 0 0 centre 0 0 0 half 1 1 1\nterrain 17 0\n"
                                                "waterlayer Lake 1\n", o, e);
         },
         "W:3"},
        {"world water type field unknown",
         [](std::string& e) {
             WorldCompiler::Output o;
             return WorldCompiler::Compile("W", "region A offset 0 0 0 centre 0 0 0 half 1 1 1\n"
                                                "watertype Lake Colour 1 1 1\n", o, e);
         },
         "W:2"},
        {"world pool before a water layer",
         [](std::string& e) {
             WorldCompiler::Output o;
             return WorldCompiler::Compile("W", "region A offset 0 0 0 centre 0 0 0 half 1 1 1\npool 1 1 1\n", o, e);
         },
         "W:2"},
        {"world control point before a path or waves",
         [](std::string& e) {
             WorldCompiler::Output o;
             return WorldCompiler::Compile("W", "region A offset 0 0 0 centre 0 0 0 half 1 1 1\npoint 0 0 1 0 1\n", o, e);
         },
         "W:2"},
        {"world entity in a group not given",
         [](std::string& e) {
             // The word after an entity's position is its group, which must have been declared
             // before it.
             WorldCompiler::Output o;
             return WorldCompiler::Compile("W", "region A offset 0 0 0 centre 0 0 0 half 1 1 1\n"
                                                "entity R.dbr 0 0 0 G\n", o, e);
         },
         "W:2"},
        {"world group under a parent not given",
         [](std::string& e) {
             WorldCompiler::Output o;
             return WorldCompiler::Compile("W", "group G Patrollers P\n", o, e);
         },
         "W:1"},
        {"world within a region not given",
         [](std::string& e) {
             WorldCompiler::Output o;
             return WorldCompiler::Compile("W", "region A offset 0 0 0 centre 0 0 0 half 1 1 1\nwithin B\n", o, e);
         },
         "W:2"},
    };
    for (const auto& c : cases)
    {
        // A fresh text for each case, so that a message left by the one before cannot satisfy the
        // check.
        std::string error;
        EXPECT_FALSE(c.compile(error)) << c.label;
        // Searching backwards from position 0 can match only at the very start, so this is a test
        // for a prefix; the wording after the place is free to change.
        EXPECT_EQ(error.rfind(std::string(c.where), 0), 0u) << c.label << ": " << error;
    }
}

// Groups keep their members by the ids the level gives its entities; a
// child group hangs under its parent.
TEST(DataBuilderTest, WorldGroupsNameTheirMembersAndChildren)
{
    WorldCompiler::Output output;
    std::string error;
    // The parent is declared before its child, and the groups before the entities that join them,
    // as the compiler looks names up among those already given. The last entity names no group and
    // must be counted in none.
    ASSERT_TRUE(WorldCompiler::Compile("W",
                                       "region A offset 0 0 0 centre 0 0 0 half 8 8 8\n"
                                       "group Walkers Patrollers\n"
                                       "group Route Patrol_Points Walkers\n"
                                       "entity M.dbr 1 0 1 Walkers\n"
                                       "entity P.dbr 2 0 2 Route\n"
                                       "entity P.dbr 3 0 3 Route\n"
                                       "entity C.dbr 4 0 4\n",
                                       output, error))
            << error;
    WorldFile world;
    BinaryReader reader(output.world.data(), output.world.size());
    ASSERT_TRUE(world.Read(reader));
    ASSERT_NE(world.GetInstanceData(), nullptr);
    // The groups travel inside the world file as a block of their own, which the group manager
    // reads separately from the regions.
    BinaryReader groupsReader(world.GetInstanceData(), world.GetInstanceDataSize());
    InstanceGroupManager* groups = InstanceGroupManager::Get();
    ASSERT_TRUE(groups->Load(groupsReader, false));
    ASSERT_EQ(groups->GetNumGroups(), 2);
    // Groups keep the order of the source: Walkers is 0 and Route is 1.
    const InstanceGroup* walkers = groups->GetGroup(0);
    const InstanceGroup* route = groups->GetGroup(1);
    EXPECT_EQ(walkers->GetTypeString(), "Patrollers");
    // Spaces separate the words of a statement, so a type of two words is written with an
    // underscore and comes out with a space.
    EXPECT_EQ(route->GetTypeString(), "Patrol Points");
    ASSERT_EQ(walkers->GetNumChildren(), 1);
    EXPECT_TRUE(walkers->GetChildId(0) == route->GetGroupID());
    EXPECT_EQ(walkers->GetNumID(), 1);
    ASSERT_EQ(route->GetNumID(), 2);
    // Both entities come from the same record, P.dbr, so their ids must tell the placements apart
    // and not the records.
    EXPECT_FALSE(route->GetID(0) == route->GetID(1));
    EXPECT_FALSE(route->GetID(0) == walkers->GetID(0));
    // The manager is shared by the whole process, so its groups are dropped here lest a later test
    // find them.
    InstanceGroupManager::Destroy();
}

// A figure without bones still keeps time: the animation lasts its frames
// and calls its events where they were put, as the engine reads it.
TEST(DataBuilderTest, AnAnimationHoldsItsLengthRateAndEvents)
{
    std::vector<uint8_t> bytes;
    std::string error;
    // The events are given out of frame order on purpose: the checks below expect them in the
    // order of the source, Pickup at 12 before Sound at 0. The first line is a comment and must be
    // skipped.
    ASSERT_TRUE(AnimationCompiler::Compile("A", "# stooping\nframes 24\nrate 20\nevent Pickup 12\nevent Sound 0\n", bytes, error))
        << error;
    GraphicsAnim anim(nullptr, "Stoop.anm");
    ASSERT_EQ(anim.Initialize(bytes.data(), static_cast<int>(bytes.size())), Resource::InitResultSuccess);
    EXPECT_EQ(anim.GetNumBones(), 1u) << "a still track, so that the figure playing it is drawn";
    EXPECT_EQ(anim.GetLength(), 24u);
    EXPECT_EQ(anim.GetFrameRate(), 20);
    ASSERT_EQ(anim.GetNumCallbackPoints(), 2u);
    EXPECT_EQ(anim.GetCallbackPoint(0).text, "Pickup");
    EXPECT_EQ(anim.GetCallbackPoint(0).frame, 12);
    EXPECT_EQ(anim.GetCallbackPoint(1).text, "Sound");
    EXPECT_EQ(anim.GetCallbackPoint(1).frame, 0);
}

// A stride swings the root forth and back over the animation: the figure's
// root motion has one speed all the way round the loop, with no jump at its seam.
TEST(DataBuilderTest, AStrideSwingsTheRootForthAndBack)
{
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(AnimationCompiler::Compile("Run", "frames 20\nrate 20\nstride 2\n", bytes, error)) << error;
    GraphicsAnim anim(nullptr, "Run.anm");
    ASSERT_EQ(anim.Initialize(bytes.data(), static_cast<int>(bytes.size())), Resource::InitResultSuccess);
    const Name root = Name::Create("Root");
    // A stride of 2 goes out over ten frames and back over the other ten, 0.2 a frame. Frame 19 is
    // therefore at 2 - 9 x 0.2 = 0.2, one step short of frame 0, where the loop starts again.
    const struct
    {
        int frame;
        float z;
    } cases[] = {{0, 0.0f}, {5, 1.0f}, {10, 2.0f}, {15, 1.0f}, {19, 0.2f}};
    for (const auto& c : cases) {
        SkeletalPose pose;
        // The pose is asked for by time in milliseconds: at 20 frames a second a frame lasts 50,
        // so frame 5 is at 250.
        anim.GetPose(pose, static_cast<float>(c.frame) * 50.0f, true);
        ASSERT_TRUE(pose.ContainsBone(root)) << c.frame;
        EXPECT_NEAR(pose.GetBoneCoords(root).origin.z, c.z, 1e-4f) << c.frame;
    }
}

TEST(DataBuilderTest, TextsMustBeUtf8)
{
    std::u16string out;
    // One character each of one, two and four bytes. The last, U+1F642, lies beyond 16 bits and
    // becomes a pair: 0xF642 is left after taking off 0x10000, its upper ten bits give 0xD83D and
    // its lower ten 0xDE42.
    EXPECT_TRUE(SourceText::Utf8ToUtf16("a\xC3\xA9\xF0\x9F\x99\x82", out));
    EXPECT_EQ(out, (std::u16string{u'a', u'\u00E9', 0xD83D, 0xDE42}));
    // In order: a lead byte with nothing after it, a slash spelt in two bytes where one is enough,
    // half of a surrogate pair, a code just past U+10FFFF, and a continuation byte with no lead.
    for (const char* bad : {"\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\x80"})
        EXPECT_FALSE(SourceText::Utf8ToUtf16(bad, out)) << bad;
}

TEST(DataBuilderTest, TheGameEngineRecordGainsTheSkillTierLevelsOnlyWhenItLacksThem)
{
    const std::string tiers = "skillMasteryTierLevel,1;4;10;16;24;32;40,\n";
    // The rows cover a source whose last line is not ended, which must be ended before the field
    // is added; an empty one, which must gain no blank line; one with tiers of its own, which stay
    // as they are; and a longer field name that merely contains this one and must not count as it.
    const struct
    {
        std::string source;
        std::string built;
    } cases[] = {
        {"meleeRange,0.4,\n", "meleeRange,0.4,\n" + tiers},
        {"meleeRange,0.4,", "meleeRange,0.4,\n" + tiers},
        {"", tiers},
        {"a,1,\nskillMasteryTierLevel,2;3,\nb,2,\n", "a,1,\nskillMasteryTierLevel,2;3,\nb,2,\n"},
        {"xskillMasteryTierLevel,5,\n", "xskillMasteryTierLevel,5,\n" + tiers},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DemoDataBuilder::CompleteGameEngineRecord(c.source), c.built) << c.source;
}

TEST(DataBuilderTest, AFailedBuildNamesTheSourceAndKeepsFilesOfARun)
{
    TempFolder folder;
    folder.WriteFile("source/Records/A.dbr", std::string("Class,Thing,\n"));
    folder.WriteFile("source/Resources/UI/Bad.tex.txt", std::string("size 4 4\nsmudge\n"));
    folder.WriteFile("out/PerfLog.txt", std::string("kept"));
    DemoDataBuilder builder;
    std::string error;
    // The record is valid and the texture is not, so the failure comes from the second line of the
    // texture's source.
    EXPECT_FALSE(builder.Build(folder.Path("source"), folder.Path("out"), error));
    // The source is named by its path below Resources, without the folders the build was given.
    EXPECT_EQ(error.rfind("UI/Bad.tex.txt:2", 0), 0u) << error;
    // Four bytes are the whole of "kept": a build must not clear away files in the output folder
    // that it did not make.
    EXPECT_EQ(folder.ReadFile("out/PerfLog.txt").size(), 4u);
}

} // namespace
} // namespace GAME
