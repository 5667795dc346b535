// Instance groups: whatever the bytes, the groups that loaded save and load
// again as the same groups.
#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/ChunkedBinaryWriter.h"
#include "Engine/Levels/InstanceGroupManager.h"
#include "FuzzSupport.h"

using namespace GAME;

// Runs load, save and load again through the one shared manager, then compares the group count and
// looks up each listed member id.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InstanceGroupManager& manager = *InstanceGroupManager::Get();
    BinaryReader reader(data, static_cast<uint32_t>(size));
    // The result is ignored: a refused load may still leave groups behind, and whatever remains
    // has to survive the round trip.
    manager.Load(reader, false);
    const int count = manager.GetNumGroups();
    ChunkedBinaryWriter writer;
    manager.Save(writer);
    const std::vector<uint8_t> saved = writer.GetBytes();
    BinaryReader again(saved.data(), static_cast<uint32_t>(saved.size()));
    FUZZ_CHECK(manager.Load(again, false));
    FUZZ_CHECK(manager.GetNumGroups() == count);
    for (int i = 0; i < count; ++i) {
        const InstanceGroup* group = manager.GetGroup(i);
        for (int k = 0; k < group->GetNumID(); ++k)
            FUZZ_CHECK(group->GetEntityData(group->GetID(k)) != nullptr);
    }
    // Groups left in the shared manager would carry over into the next input.
    InstanceGroupManager::Destroy();
    return 0;
}
