// A mesh instance's saved state: untrusted bytes either restore a pose and a
// box with the reader still in bounds, or fail and leave the instance as it
// was.
#include "FuzzSupport.h"
#include "Engine/Core/BinaryReader.h"
#include "Engine/Models/GraphicsMeshInstance.h"

using namespace GAME;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    GraphicsMeshInstance instance;
    BinaryReader reader(data, static_cast<uint32_t>(size));
    const bool restored = instance.RestoreState(reader);
    FUZZ_CHECK(reader.GetPosition() <= reader.GetSize());
    if (!restored) {
        FUZZ_CHECK(instance.GetSkeletalPose().IsEmpty());
        FUZZ_CHECK(instance.GetObjectSpaceBoundingBox().halfExtents == Vec3());
    }
    return 0;
}
