// A skill's replicated state: the first byte picks the form, the rest is the
// binary words of its level state or of its active state, or the property
// block of both. Whatever is read is written again and reads back alike.
#include <cstdint>
#include <vector>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Files/IOStreamRead.h"
#include "Engine/Files/IOStreamWrite.h"
#include "FuzzSupport.h"
#include "Game/Skills/SkillState.h"

using namespace GAME;

namespace {

template <class State>
void Binary(const uint8_t* data, size_t size)
{
    BinaryReader reader(data, static_cast<uint32_t>(size));
    State state;
    if (!state.RestoreState(reader)) {
        FUZZ_CHECK(state == State{});
        return;
    }
    BinaryWriter writer(16u);
    state.SaveState(writer);
    BinaryReader again(writer.GetBuffer(), writer.GetSize());
    State copy;
    FUZZ_CHECK(copy.RestoreState(again) && copy == state && again.IsAtEnd());
}

void Properties(const uint8_t* data, size_t size)
{
    IOStreamRead reader(reinterpret_cast<const char*>(data), IOStream::IOStreamTypeMemory, static_cast<int>(size));
    SkillState state;
    SkillActiveState active;
    state.StreamProperties(&reader);
    active.StreamProperties(&reader);

    IOStreamWrite writer(nullptr, IOStream::IOStreamTypeDiskPath, 0);
    state.StreamProperties(&writer);
    active.StreamProperties(&writer);
    const std::vector<char> bytes(writer.GetFileBuffer(), writer.GetFileBuffer() + writer.GetFileLength());
    IOStreamRead rereader(bytes.data(), IOStream::IOStreamTypeMemory, static_cast<int>(bytes.size()));
    SkillState stateAgain;
    SkillActiveState activeAgain;
    stateAgain.StreamProperties(&rereader);
    activeAgain.StreamProperties(&rereader);
    FUZZ_CHECK(stateAgain == state && activeAgain == active);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 1 << 16)
        return 0;
    switch (data[0] % 3) {
    case 0: Binary<SkillState>(data + 1, size - 1); break;
    case 1: Binary<SkillActiveState>(data + 1, size - 1); break;
    default: Properties(data + 1, size - 1); break;
    }
    return 0;
}
