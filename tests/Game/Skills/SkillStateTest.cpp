/*
 * Checks the two saved forms of a skill's state: a run of 32-bit words and a stream of named
 * properties. Both state types, one with a level and a flag and one with a level and two flags,
 * are written, read back and compared. Two helpers turn words into bytes and back, so the binary
 * cases can be given as word lists.
 */
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Files/IOStreamRead.h"
#include "Engine/Files/IOStreamWrite.h"
#include "Game/Skills/SkillState.h"

namespace GAME {
namespace {

std::vector<uint32_t> Words(const BinaryWriter& writer)
{
    std::vector<uint32_t> words(writer.GetSize() / 4);
    BinaryReader reader(writer.GetBuffer(), writer.GetSize());
    for (uint32_t& word : words)
        word = reader.ReadUInt32();
    return words;
}

// The bytes go into the caller's vector because the reader is made from a pointer to them; keep
// that vector alive and unchanged while reading.
BinaryReader ReaderOf(const std::vector<uint32_t>& words, std::vector<uint8_t>& bytes)
{
    BinaryWriter writer(64u);
    for (uint32_t word : words)
        writer.WriteUInt32(word);
    bytes.assign(writer.GetBuffer(), writer.GetBuffer() + writer.GetSize());
    return BinaryReader(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

TEST(SkillStateTest, BinaryFormIsLittleEndianWords)
{
    BinaryWriter writer(16u);
    SkillState(7, true).SaveState(writer);
    EXPECT_EQ(Words(writer), (std::vector<uint32_t>{7, 1}));
    BinaryWriter active(16u);
    SkillActiveState(-3, false, true).SaveState(active);
    // The level is signed, so -3 is written in two's complement as 0xFFFFFFFD.
    EXPECT_EQ(Words(active), (std::vector<uint32_t>{0xFFFFFFFDu, 0, 1}));

    struct Case
    {
        std::vector<uint32_t> words;
        bool read;
        SkillState state;
    };
    // A nonzero word reads as true, as 5 does. When the words run out, the read fails and the
    // state keeps its old value: the 9 of the third row is not taken over.
    const Case cases[] = {
        {{7, 5}, true, {7, true}},
        {{2, 0}, true, {2, false}},
        {{9}, false, {1, true}},
        {{}, false, {1, true}},
    };
    for (const Case& row : cases) {
        std::vector<uint8_t> bytes;
        BinaryReader reader = ReaderOf(row.words, bytes);
        SkillState state(1, true);
        EXPECT_EQ(state.RestoreState(reader), row.read);
        EXPECT_EQ(state, row.state);
    }

    std::vector<uint8_t> bytes;
    // The last word, 0x100, has a low byte of 0, so it reads as true only if the whole word is
    // tested.
    BinaryReader reader = ReaderOf({4, 0, 0x100}, bytes);
    SkillActiveState state;
    EXPECT_TRUE(state.RestoreState(reader));
    EXPECT_EQ(state, SkillActiveState(4, false, true));
    BinaryReader shorter = ReaderOf({4, 1}, bytes);
    EXPECT_FALSE(state.RestoreState(shorter));
    EXPECT_EQ(state, SkillActiveState(4, false, true));
}

TEST(SkillStateTest, PropertyFormRoundTrips)
{
    IOStreamWrite out(nullptr, IOStream::IOStreamTypeDiskPath, 0);
    SkillState(12, true).StreamProperties(&out);
    SkillActiveState(3, true, false).StreamProperties(&out);
    const std::vector<char> bytes(out.GetFileBuffer(), out.GetFileBuffer() + out.GetFileLength());
    // The keys are written as the saved skill block names them.
    const std::string text(bytes.begin(), bytes.end());
    for (const char* key : {"skillLevel", "skillEnabled", "skillSubLevel", "skillActive", "skillTransition"})
        EXPECT_NE(text.find(key), std::string::npos) << key;

    IOStreamRead in(bytes.data(), IOStream::IOStreamTypeMemory, static_cast<int>(bytes.size()));
    SkillState state;
    SkillActiveState active;
    // The states are read in the order they were written.
    state.StreamProperties(&in);
    active.StreamProperties(&in);
    EXPECT_EQ(state, SkillState(12, true));
    EXPECT_EQ(active, SkillActiveState(3, true, false));
}

} // namespace
} // namespace GAME
