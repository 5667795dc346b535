// Damage over time from the sender to the receiver: a script of attacks
// (DamageScript.h) runs on one manager, whose replicas go through the wire
// form into a fresh manager. Whatever the script, the receiver takes every
// replica and holds, entry by entry, the slots the sender holds (up to their
// last positive one), and replicates out exactly what the sender does.
#include <utility>
#include <vector>

#include "DamageScript.h"
#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "FuzzSupport.h"
#include "Game/Combat/DurationDamageManager.h"

using namespace GAME;
using namespace GAME::Fuzz;

namespace {

float FloatOf(Input& input)
{
    const uint32_t bits = input.Word();
    float value = 0.0f;
    std::memcpy(&value, &bits, 4);
    return value;
}

// The slots as a receiver gets them: runs of 0 or less do not travel, and
// the sender's slots only fall, so only a tail of them is lost.
template <class Entry>
std::vector<std::vector<float>> Travelling(const std::vector<Entry>& entries)
{
    std::vector<std::vector<float>> lists;
    for (const Entry& entry : entries)
    {
        std::vector<float> slots(entry.GetActive().begin(), entry.GetActive().end());
        while (!slots.empty() && !(slots.back() > 0.0f))
            slots.pop_back();
        if (!slots.empty())
            lists.push_back(std::move(slots));
    }
    return lists;
}

// Type and attacker of each entry, of those whose slots travel when asked.
template <class Entry>
std::vector<std::pair<int, uint32_t>> Keys(const std::vector<Entry>& entries, bool travellingOnly)
{
    std::vector<std::pair<int, uint32_t>> keys;
    for (const Entry& entry : entries)
    {
        const bool travels = !entry.GetActive().empty() && entry.GetActive().front() > 0.0f;
        if (travels || !travellingOnly)
            keys.emplace_back(entry.GetType(), entry.GetAttacker());
    }
    return keys;
}

template <class Entry>
std::vector<std::vector<float>> Held(const std::vector<Entry>& entries)
{
    std::vector<std::vector<float>> lists;
    for (const Entry& entry : entries)
        lists.emplace_back(entry.GetActive().begin(), entry.GetActive().end());
    return lists;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    Input input(data, size);
    DurationDamageManager sender;
    while (input.RestSize() > 0)
    {
        switch (static_cast<DamageCall>(input.Byte() % kDamageCallCount))
        {
        case DamageCall::SetAttacker:
            sender.SetAttacker(input.Byte());
            break;
        case DamageCall::BeginNewAttack:
            sender.BeginNewAttack(input.Byte());
            break;
        case DamageCall::AddDamage: {
            const auto type = static_cast<CombatAttributeType>(input.Byte());
            const float perSecond = FloatOf(input);
            sender.AddDamage(type, perSecond, FloatOf(input));
            break;
        }
        case DamageCall::AddFixedDamage: {
            const auto type = static_cast<CombatAttributeType>(input.Byte());
            const float value = FloatOf(input);
            sender.AddFixedDamage(type, value, FloatOf(input));
            break;
        }
        case DamageCall::EndAttack:
            sender.EndAttack();
            break;
        case DamageCall::Update: {
            const int low = input.Byte();
            sender.Update(low | input.Byte() << 8);
            break;
        }
        }
    }
    for (const auto& slots : Held(sender.GetDurationEntries()))
        FUZZ_CHECK(slots.size() <= DurationDamageManager::kMaxReplicaSlots);
    for (const auto& slots : Held(sender.GetFixedEntries()))
        FUZZ_CHECK(slots.size() <= DurationDamageManager::kMaxReplicaSlots);

    std::vector<DurationDamageReplication> durations;
    std::vector<FixedDurationDamageReplication> fixed;
    sender.GetDamageReplica(durations);
    sender.GetFixedDamageReplica(fixed);
    BinaryWriter writer(1024u);
    for (const DurationDamageReplication& replica : durations)
        WriteDamageReplica(writer, replica);
    for (const FixedDurationDamageReplication& replica : fixed)
        WriteFixedDamageReplica(writer, replica);
    FUZZ_CHECK(writer.IsValid());
    const std::vector<uint8_t> bytes = writer.GetBytes();
    BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
    std::vector<DurationDamageReplication> durationsIn(durations.size());
    std::vector<FixedDurationDamageReplication> fixedIn(fixed.size());
    for (DurationDamageReplication& replica : durationsIn)
        FUZZ_CHECK(ReadDamageReplica(reader, replica));
    for (FixedDurationDamageReplication& replica : fixedIn)
        FUZZ_CHECK(ReadFixedDamageReplica(reader, replica));
    FUZZ_CHECK(reader.IsAtEnd());
    FUZZ_CHECK(durationsIn == durations && fixedIn == fixed);

    DurationDamageManager receiver;
    FUZZ_CHECK(receiver.SetDamageReplica(durationsIn));
    FUZZ_CHECK(receiver.SetFixedDamageReplica(fixedIn));
    FUZZ_CHECK(Held(receiver.GetDurationEntries()) == Travelling(sender.GetDurationEntries()));
    FUZZ_CHECK(Held(receiver.GetFixedEntries()) == Travelling(sender.GetFixedEntries()));
    FUZZ_CHECK(Keys(receiver.GetDurationEntries(), false) == Keys(sender.GetDurationEntries(), true));
    FUZZ_CHECK(Keys(receiver.GetFixedEntries(), false) == Keys(sender.GetFixedEntries(), true));

    std::vector<DurationDamageReplication> durationsBack;
    std::vector<FixedDurationDamageReplication> fixedBack;
    receiver.GetDamageReplica(durationsBack);
    receiver.GetFixedDamageReplica(fixedBack);
    FUZZ_CHECK(durationsBack == durations && fixedBack == fixed);
    return 0;
}
