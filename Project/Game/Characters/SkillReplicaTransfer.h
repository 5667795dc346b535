#pragma once

#include <vector>

#include "Game/Skills/SkillManager.h"

namespace GAME {

class NetPacketInBuffer;
class NetPacketOutBuffer;

// A character's skills and buffs as they travel in its replication data to
// a machine that learns of it, kept from reading until applying. Monsters
// send each skill's level and sub level in 16 bits with a flag byte and
// count in a byte; players send the two states as 8 raw bytes each and
// count in 32 bits. A buff ends with its caster id; its copy has no time to
// live of its own, since only the controlling machine removes buffs.
class SkillReplicaTransfer
{
public:
    enum Form { FormMonster, FormPlayer };

    static void Write(NetPacketOutBuffer& buffer, const SkillManager& skills, Form form);
    // The skills' and buffs' replicas as they stand, to write.
    void TakeFrom(const SkillManager& manager);
    void WriteTo(NetPacketOutBuffer& buffer, Form form) const;
    // Keeps what it reads in place of anything pending; data that runs short
    // keeps nothing and answers false.
    bool Read(NetPacketInBuffer& buffer, Form form);
    // Hands what was read to the skills (levels first, then the buffs) and
    // forgets it; nothing when nothing is pending.
    void Apply(SkillManager& skills);
    bool IsPending() const { return pending; }

    std::vector<SkillManager::SkillReplica> skills;
    std::vector<SkillManager::SkillBuffReplica> buffs;

private:
    bool pending = false;
};

} // namespace GAME
