// A character bio's saved state: the first byte picks the form, the rest is
// either the property block of its five base values or its replicated state.
// Whatever is read is written again and reads back alike.
#include <cstring>
#include <string>
#include <vector>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Files/IOStreamRead.h"
#include "Engine/Files/IOStreamWrite.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Text/TextParser.h"
#include "FuzzSupport.h"
#include "Game/Attributes/CharacterBio.h"

using namespace GAME;

namespace {

// The attributes whose base values BaseBits compares after a round trip.
constexpr CharAttributeType kSaved[] = {CharAttributeType_Strength, CharAttributeType_Dexterity,
                                        CharAttributeType_Intelligence, CharAttributeType_Life,
                                        CharAttributeType_Mana};

// Gives a bio fixed starting values. Both bios of a round trip go through here, so a difference
// between them afterwards comes from the streamed bytes and not from the start.
void LoadStore(CharacterBio& bio)
{
    static const std::string text = "characterStrength,10,\ncharacterLife,100,\ncharacterMana,40,\n";
    LoadTable table;
    BasicTextParser<char> parser(text.c_str(), static_cast<unsigned>(text.size()));
    table.Deserialize(parser);
    bio.Load(table);
}

// Returns the base values as raw bit patterns, since comparing floats would mislead: a NaN never
// equals itself, and 0.0 equals -0.0 although their bits are 0x00000000 and 0x80000000.
std::vector<uint32_t> BaseBits(const CharacterBio& bio)
{
    std::vector<uint32_t> bits;
    for (CharAttributeType type : kSaved) {
        const float value = bio.GetStore().GetBaseValue(type);
        uint32_t word = 0;
        std::memcpy(&word, &value, sizeof word);
        bits.push_back(word);
    }
    return bits;
}

// Streams the input into one bio, writes that bio out, streams the result into a second and
// compares the base values of the two. The input itself is not compared with the written block, as
// it may be damaged or incomplete.
void Properties(const uint8_t* data, size_t size)
{
    CharacterBio bio;
    LoadStore(bio);
    IOStreamRead reader(reinterpret_cast<const char*>(data), IOStream::IOStreamTypeMemory, static_cast<int>(size));
    bio.StreamProperties(reader);

    char start[16] = {};
    IOStreamWrite writer(start, IOStream::IOStreamTypeMemory, sizeof start);
    bio.StreamProperties(writer);
    // Length and data come from the writer, so nothing here assumes that the block fits the 16
    // bytes of `start`.
    const std::vector<uint8_t> bytes(writer.GetFileBuffer(), writer.GetFileBuffer() + writer.GetFileLength());
    CharacterBio again;
    LoadStore(again);
    IOStreamRead rereader(reinterpret_cast<const char*>(bytes.data()), IOStream::IOStreamTypeMemory,
                          static_cast<int>(bytes.size()));
    again.StreamProperties(rereader);
    FUZZ_CHECK(BaseBits(again) == BaseBits(bio));
}

void Replica(const uint8_t* data, size_t size)
{
    BinaryReader reader(data, static_cast<uint32_t>(size));
    CharacterBioReplicaInfo info;
    if (!info.Read(reader)) {
        // A failed read must leave the default state, with no field kept from the part that was
        // read.
        FUZZ_CHECK(info == CharacterBioReplicaInfo{});
        return;
    }
    BinaryWriter writer(64u);
    info.Write(writer);
    BinaryReader again(writer.GetBuffer(), writer.GetSize());
    CharacterBioReplicaInfo copy;
    // The read has to stay on the left: it fills `copy` before the comparison looks at it.
    FUZZ_CHECK(copy.Read(again) && copy == info);

    CharacterBio bio;
    LoadStore(bio);
    bio.RestoreCurrentBioStats(info, true);
    FUZZ_CHECK(bio.IsRestorationHeld() == info.tainted);
    // A NaN fails these checks too, because any ordered comparison with it is false.
    FUZZ_CHECK(bio.GetCurrentLife() >= 0.0f && bio.GetCurrentMana() >= 0.0f);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte is read below, so empty input has to leave here. The shift binds before the
    // comparison: 65536 bytes still run, 65537 do not.
    if (size == 0 || size > 1 << 16)
        return 0;
    if (data[0] % 2 == 0)
        Properties(data + 1, size - 1);
    else
        Replica(data + 1, size - 1);
    return 0;
}
