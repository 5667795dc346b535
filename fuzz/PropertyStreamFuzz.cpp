// Property streams: read a save-shaped set of properties from the bytes, write
// what was read, and read that back: the second writing is byte for byte the
// first (every value read survives a save).
#include "Engine/Files/IOStreamRead.h"
#include "Engine/Files/IOStreamWrite.h"
#include "FuzzSupport.h"
#include "PropertyState.h"

using namespace GAME;

namespace {

using Fuzz::State;

State ReadState(const uint8_t* data, size_t size)
{
    State state;
    IOStreamRead stream(reinterpret_cast<const char*>(data), IOStream::IOStreamTypeMemory, static_cast<int>(size));
    state.Stream(stream);
    stream.Shutdown();
    return state;
}

std::vector<uint8_t> WriteState(State state)
{
    IOStreamWrite stream(nullptr, IOStream::IOStreamTypeDiskPath, 0);
    state.Stream(stream);
    return std::vector<uint8_t>(stream.GetFileBuffer(), stream.GetFileBuffer() + stream.GetFileLength());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::vector<uint8_t> first = WriteState(ReadState(data, size));
    const std::vector<uint8_t> second = WriteState(ReadState(first.data(), first.size()));
    FUZZ_CHECK(first == second);
    return 0;
}
