// Serializer records, fast and verbose: read registered variables from the
// bytes; write what was read against an empty record and read it back into
// fresh variables: the same values come back.
#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Records/Serializer.h"
#include "Engine/Records/LoadTable.h"
#include "FuzzSupport.h"

#include <cmath>

using namespace GAME;

namespace {

struct Values
{
    std::string name;
    int level = 0;
    unsigned gold = 0;
    float speed = 0.0f;
    bool hostile = false;

    void RegisterWith(Serializer& serializer)
    {
        serializer.Register("name", name);
        serializer.Register("level", level);
        serializer.Register("gold", gold);
        serializer.Register("speed", speed);
        serializer.Register("hostile", hostile);
    }
    bool operator==(const Values& other) const
    {
        return name == other.name && level == other.level && gold == other.gold &&
               (speed == other.speed || (std::isnan(speed) && std::isnan(other.speed))) && hostile == other.hostile;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Input input(data, size);
    const bool fast = (input.Byte() & 1) != 0;
    Values read;
    {
        Serializer serializer;
        read.RegisterWith(serializer);
        BinaryReader reader(input.Rest(), static_cast<uint32_t>(input.RestSize()));
        serializer.Deserialize(&reader, fast);
    }

    const LoadTable empty;
    BinaryWriter writer(64u);
    {
        Serializer serializer;
        read.RegisterWith(serializer);
        serializer.Serialize(empty, &writer, fast);
    }
    Values back;
    {
        Serializer serializer;
        back.RegisterWith(serializer);
        BinaryReader reader(writer.GetBuffer(), writer.GetSize());
        FUZZ_CHECK(serializer.Deserialize(&reader, fast));
    }
    // Values equal to the empty record's defaults are not written, so they
    // come back as the fresh variables' defaults, which are the same here.
    FUZZ_CHECK(back == read);
    return 0;
}
