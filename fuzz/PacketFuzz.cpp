// Packet buffers and object references: the first bytes choose a sequence of
// reads, the rest is a received packet (header and payload). Reads never
// leave the packet; once a read fails, the buffer stays invalid.
#include "Engine/Math/Vec3.h"
#include "Engine/Net/Packets/NetPacket.h"
#include "Engine/Net/Packets/NetPacketInBuffer.h"
#include "Engine/Net/Packets/SmartObjectId.h"
#include "Engine/World/WorldCoords.h"
#include "FuzzSupport.h"
#include "PacketFuzzSupport.h"

using namespace GAME;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::SetUpPacketWorld();
    Fuzz::Input input(data, size);
    // The remainder keeps the count between 0 and 23: a first byte of 50 gives two reads.
    const size_t opCount = input.Byte() % 24;
    std::vector<uint8_t> ops;
    for (size_t i = 0; i < opCount; ++i)
        ops.push_back(input.Byte());

    NetPacketHeader header;
    // Built only after the op bytes are consumed, so the packet is whatever they leave of the
    // input.
    NetPacketInBuffer in(&header, input.Rest(), static_cast<int>(input.RestSize()));
    bool wasValid = in.IsValid();
    // Each op reads into a fresh local that is dropped at once; the check is on the buffer's
    // validity, not on the value.
    for (uint8_t op : ops) {
        switch (op % 14) {
        case 0: { unsigned v; in.Remove(&v); break; }
        case 1: { int v; in.Remove(&v); break; }
        case 2: { float v; in.Remove(&v); break; }
        case 3: { bool v; in.Remove(&v); break; }
        case 4: { char v; in.Remove(&v); break; }
        case 5: { Vec3 v; in.Remove(&v); break; }
        case 6: { std::u16string v; in.Remove(v); break; }
        case 7: { std::string v; in.Remove(v); break; }
        case 8: { WorldVec3 v; in.Remove(&v); break; }
        case 9: { WorldCoords v; in.Remove(&v); break; }
        case 10: { std::vector<uint8_t> v; in.Remove(&v); break; }
        case 11: { SmartObjectId v(nullptr); in.Remove(&v); break; }
        case 12: { SmartObjectIdList v(nullptr); in.Remove(v); break; }
        // The quotient is the section argument: op 41 lands here and passes 2, and the largest op
        // that does, 251, passes 17.
        case 13: { NetPacketInBuffer section = in.TakeSection(op / 14u); unsigned v; section.Remove(&v); break; }
        }
        if (!wasValid)
            FUZZ_CHECK(!in.IsValid());
        wasValid = in.IsValid();
    }
    // The object manager is a singleton that outlives this call, so pending objects are destroyed
    // here and not carried into the next input.
    Singleton<ObjectManager>::Get()->DestroyPendingObjects(0xffffffffu);
    return 0;
}
