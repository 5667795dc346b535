// A hero's saved body, its quest-token file and the skills' block of the
// body from property streams: the first byte picks the reader. Whatever was
// read writes out and reads back alike, and a damaged count never reads past
// the bytes.
#include <vector>

#include "Engine/Files/IOStreamRead.h"
#include "Engine/Files/IOStreamWrite.h"
#include "FuzzSupport.h"
#include "Game/Items/Player.h"
#include "Game/Skills/SkillManager.h"

using namespace GAME;

namespace {

std::vector<uint8_t> Written(IOStreamWrite& stream)
{
    return std::vector<uint8_t>(stream.GetFileBuffer(), stream.GetFileBuffer() + stream.GetFileLength());
}

template <class Stream>
std::vector<uint8_t> WriteBack(Player& player, Stream stream)
{
    IOStreamWrite out(nullptr, IOStream::IOStreamTypeDiskPath, 0);
    stream(player, &out);
    return Written(out);
}

template <class Stream>
void CheckRoundTrip(const uint8_t* data, size_t size, Stream stream)
{
    Player first;
    IOStreamRead in(reinterpret_cast<const char*>(data), IOStream::IOStreamTypeMemory, static_cast<int>(size));
    stream(first, &in);
    FUZZ_CHECK(in.GetPosition() <= in.GetFileLength());
    const std::vector<uint8_t> once = WriteBack(first, stream);

    Player second;
    IOStreamRead again(reinterpret_cast<const char*>(once.data()), IOStream::IOStreamTypeMemory,
                       static_cast<int>(once.size()));
    stream(second, &again);
    FUZZ_CHECK(WriteBack(second, stream) == once);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    switch (data[0] % 3) {
    case 0:
        CheckRoundTrip(data + 1, size - 1, [](Player& player, IOStream* stream) { player.StreamProperties(stream); });
        break;
    case 1:
        CheckRoundTrip(data + 1, size - 1,
                       [](Player& player, IOStream* stream) { player.StreamPropertiesQuestTokens(stream); });
        break;
    default:
        // The block alone, on a hero without skills: every name is one it
        // lacks, so only the counts come back.
        CheckRoundTrip(data + 1, size - 1,
                       [](Player& player, IOStream* stream) { player.GetSkillManager().StreamProperties(stream); });
        break;
    }
    return 0;
}
