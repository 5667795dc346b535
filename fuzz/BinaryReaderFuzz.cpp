// The bounded binary reader: the first bytes choose a sequence of reads over
// the rest. No read leaves the block; a failed reader stays failed, a
// position never passes the size and a refused string changes nothing but
// the cursor.
#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/UniqueId.h"
#include "Engine/Math/Coords.h"
#include "FuzzSupport.h"

using namespace GAME;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Input input(data, size);
    const size_t opCount = input.Byte() % 32;
    std::vector<uint8_t> ops;
    for (size_t i = 0; i < opCount; ++i)
        ops.push_back(input.Byte());
    BinaryReader reader(input.Rest(), static_cast<uint32_t>(input.RestSize()));
    std::vector<BinaryReader> subReaders;
    subReaders.reserve(ops.size());  // `r` below must stay put
    bool failed = false;
    for (uint8_t op : ops) {
        BinaryReader& r = subReaders.empty() ? reader : subReaders.back();
        switch (op % 16) {
        case 0: r.ReadUInt8(); break;
        case 1: r.ReadUInt16(); break;
        case 2: r.ReadUInt32(); break;
        case 3: r.ReadInt32(); break;
        case 4: r.ReadFloat(); break;
        case 5: r.ReadBool(); break;
        case 6: r.ReadVec3(); break;
        case 7: r.ReadCoords(); break;
        case 8: r.ReadUniqueId(); break;
        case 9: {
            // A refused string is left as it was, the cursor just past its
            // length word (or the reader failed when that word was missing).
            std::string text = "kept";
            const uint32_t before = r.GetPosition();
            if (!r.ReadString(text)) {
                FUZZ_CHECK(text == "kept");
                FUZZ_CHECK(r.Failed() || r.GetPosition() == before + 4);
            }
            break;
        }
        case 10: { std::u16string text; r.ReadWideString(text); break; }
        case 11: { uint8_t bytes[48]; r.ReadBytes(bytes, op / 16u * 3u); break; }
        case 12: r.Skip(op / 16u); break;
        case 13: r.SetPosition(op / 8u); break;
        case 14: subReaders.push_back(r.ReadSubReader(op / 16u * 2u)); break;
        case 15: r.CanReadElements(op, 4u); break;
        }
        FUZZ_CHECK(r.GetPosition() <= r.GetSize());
        if (&r == &reader) {
            FUZZ_CHECK(!failed || reader.Failed());
            failed = reader.Failed();
        }
    }
    return 0;
}
