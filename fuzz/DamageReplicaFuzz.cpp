// Damage-over-time replicas as a character's replication data carries them:
// the first byte picks duration (even) or fixed (odd) replicas, the rest is
// their words one after another. A replica past the bounds is refused whole;
// what is accepted never gives an entry more than the bound of slots, runs
// its updates without a character, and replicates out again within bounds.
#include <cmath>
#include <vector>

#include "Engine/Core/BinaryReader.h"
#include "FuzzSupport.h"
#include "Game/Combat/DurationDamageManager.h"

using namespace GAME;

namespace {

template <class Entry>
std::vector<std::size_t> Sizes(const std::vector<Entry>& entries)
{
    std::vector<std::size_t> sizes;
    for (const Entry& entry : entries)
        sizes.push_back(entry.GetActive().size());
    return sizes;
}

template <class Replica>
void CheckOut(const std::vector<Replica>& replicas)
{
    for (const Replica& replica : replicas)
    {
        FUZZ_CHECK(!replica.infos.empty());
        for (const DurationDamageInfo& info : replica.infos)
        {
            FUZZ_CHECK(info.first > 0.0f);
            FUZZ_CHECK(info.second >= 1.0f && info.second <= DurationDamageManager::kMaxReplicaSlots);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 1 << 16)
        return 0;
    const bool fixed = (data[0] & 1) != 0;
    BinaryReader reader(data + 1, static_cast<uint32_t>(size - 1));
    DurationDamageManager manager;
    std::vector<DurationDamageReplication> durations;
    std::vector<FixedDurationDamageReplication> fixedOnes;
    while (!reader.IsAtEnd() && reader.IsValid())
    {
        if (fixed)
        {
            FixedDurationDamageReplication replica;
            if (!ReadFixedDamageReplica(reader, replica))
                break;
            FUZZ_CHECK(replica.infos.size() <= DurationDamageManager::kMaxReplicaInfos);
            fixedOnes.push_back(replica);
        }
        else
        {
            DurationDamageReplication replica;
            if (!ReadDamageReplica(reader, replica))
                break;
            FUZZ_CHECK(replica.infos.size() <= DurationDamageManager::kMaxReplicaInfos);
            durations.push_back(replica);
        }
    }

    // Once as one batch, then each on its own: a refusal changes nothing.
    for (int pass = 0; pass < 2; ++pass)
    {
        const std::size_t batches = pass == 0 ? 1 : (fixed ? fixedOnes.size() : durations.size());
        for (std::size_t i = 0; i < batches; ++i)
        {
            const auto durationsBefore = Sizes(manager.GetDurationEntries());
            const auto fixedBefore = Sizes(manager.GetFixedEntries());
            bool accepted = false;
            if (fixed)
                accepted = manager.SetFixedDamageReplica(
                    pass == 0 ? fixedOnes : std::vector<FixedDurationDamageReplication>{fixedOnes[i]});
            else
                accepted = manager.SetDamageReplica(
                    pass == 0 ? durations : std::vector<DurationDamageReplication>{durations[i]});
            if (!accepted)
            {
                FUZZ_CHECK(Sizes(manager.GetDurationEntries()) == durationsBefore);
                FUZZ_CHECK(Sizes(manager.GetFixedEntries()) == fixedBefore);
            }
            for (std::size_t slots : Sizes(manager.GetDurationEntries()))
                FUZZ_CHECK(slots <= DurationDamageManager::kMaxReplicaSlots);
            for (std::size_t slots : Sizes(manager.GetFixedEntries()))
                FUZZ_CHECK(slots <= DurationDamageManager::kMaxReplicaSlots);
        }
    }

    std::vector<DurationDamageReplication> durationsOut;
    std::vector<FixedDurationDamageReplication> fixedOut;
    manager.GetDamageReplica(durationsOut);
    manager.GetFixedDamageReplica(fixedOut);
    CheckOut(durationsOut);
    CheckOut(fixedOut);

    for (int ms : {100, 250, 1000, 600000})
        manager.Update(ms);
    FUZZ_CHECK(manager.GetDurationEntries().empty() && manager.GetFixedEntries().empty());
    return 0;
}
