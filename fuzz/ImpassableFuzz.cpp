// Impassable data: whatever the bytes, a load either fails leaving nothing or
// keeps flags that cover exactly the cells; what loaded saves and reads back
// the same.
#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Levels/ImpassableData.h"
#include "FuzzSupport.h"

using namespace GAME;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BinaryReader reader(data, static_cast<uint32_t>(size));
    ImpassableData loaded;
    if (!loaded.Load(reader)) {
        FUZZ_CHECK(loaded.GetImpassableBuffer().empty());
        FUZZ_CHECK(loaded.GetTokBufferLength() == 0);
        return 0;
    }
    const auto& flags = loaded.GetImpassableBuffer();
    FUZZ_CHECK(flags.empty() || flags.size() == static_cast<uint64_t>(loaded.GetCellCountX()) * loaded.GetCellCountZ());
    loaded.GetHeight(-1, loaded.GetCellCountZ() + 1);
    loaded.GetImpassable(loaded.GetCellCountX() - 1, 0);
    loaded.MirrorX();
    loaded.MirrorZ();

    BinaryWriter writer(64u);
    loaded.Save(writer);
    BinaryReader written(writer.GetBuffer(), writer.GetSize());
    ImpassableData copy;
    FUZZ_CHECK(copy.Load(written));
    FUZZ_CHECK(copy.GetImpassableBuffer() == flags);
    FUZZ_CHECK(copy.GetTokBufferLength() == loaded.GetTokBufferLength());
    return 0;
}
