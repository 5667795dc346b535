#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/UniqueId.h"
#include "Engine/Math/Vec3.h"

namespace GAME {

// Writes stored instance groups of any version (0, 1 or 2), for the groups
// list that the world map keeps.
struct InstanceGroupWriter
{
    struct Member
    {
        UniqueId id;
        uint32_t region[4] = {0, 0, 0, 0};
        Vec3 position;
    };
    struct Group
    {
        uint32_t version = 1;
        std::string name;
        std::string type;
        std::vector<Member> members;
        UniqueId groupId;              // version 2
        std::vector<UniqueId> children; // version 2
    };

    std::vector<Group> groups;

    // The groups list: u32 0, the count, then each group.
    std::vector<uint8_t> Build() const;
    static std::vector<uint8_t> BuildGroup(const Group& group);
};

} // namespace GAME
