/*
 * Keeps the damage and the states that last beyond the hit that caused them, as queues of values,
 * one per slot of 100 ms. During an attack the additions gather in pending slots, and EndAttack
 * merges them into the active ones. Update then counts the slots that have fallen due, applies
 * them to the parent together with their effects and speed changes, and removes them, in that
 * order. Active slots can also be packed into run-length replicas, written, read and appended on
 * another machine, within bounds that keep a bad message from growing the queues.
 */
#include "Game/Combat/DurationDamageManager.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Attributes/AttributeMath.h"
#include "Game/Attributes/Bonus.h"
#include "Game/Characters/Character.h"
#include "Game/Combat/CombatManager.h"

namespace GAME {

namespace {

// SlotsOf and DurationDamageEntry::Add have this length built in as the factors 10 and 0.1, so the
// three must change together.
constexpr int kSlotMs = 100;

// Above 0 and finite: what an addition must be to add anything.
bool IsPositive(float value)
{
    // NaN fails the comparison, and infinity is caught by the second test.
    return value > 0.0f && std::isfinite(value);
}

// The involuntary states by priority: the first in force shows.
constexpr CombatAttributeType kInvoluntaryPriority[] = {
    CombatAttributeType_Immobilize, CombatAttributeType_Petrify, CombatAttributeType_Freeze,
    CombatAttributeType_Trap,       CombatAttributeType_Sleep,   CombatAttributeType_Stun,
};

// An addition lasts at most as long as a replica may carry (ten minutes), so
// that every machine holds and can be sent the same slots.
std::size_t SlotsOf(float seconds)
{
    // A part of a slot is dropped: 2.55 seconds give 25 slots, and less than a tenth of a second
    // gives none.
    const int n = TruncateToInt(seconds * 10.0f);
    return n > 0 ? std::min(static_cast<std::size_t>(n), DurationDamageManager::kMaxReplicaSlots) : 0u;
}

// Sums saturate at the largest float: a replica carries finite values only.
float AddSaturating(float slot, float value)
{
    // When the sum overflows to infinity, the minimum brings it back to the largest finite float.
    return std::min(slot + value, std::numeric_limits<float>::max());
}

// Consecutive equal slots as {value, run}, no run longer than a receiver
// takes; runs of 0 or less are dropped.
std::vector<DurationDamageInfo> RunLengths(const std::list<float>& slots)
{
    std::vector<DurationDamageInfo> infos;
    auto it = slots.begin();
    while (it != slots.end())
    {
        const float value = *it;
        float run = 0.0f;
        do
        {
            // Slots 5, 5, 3 become {5, 2} and {3, 1}. A run that reaches the limit ends there, and
            // the same value goes on in a new info.
            run += 1.0f;
            ++it;
        } while (it != slots.end() && *it == value && run < DurationDamageManager::kMaxReplicaRun);
        if (value > 0.0f)
            infos.push_back({value, run});
    }
    return infos;
}

// One replica per kMaxReplicaInfos infos, all of the same key: the receiver
// appends them in order, as it would one.
template <class Replica, class Out>
void AppendReplicas(Replica replica, std::vector<DurationDamageInfo> infos, Out& out)
{
    // The replica is this function's own copy: its key stays and its infos are replaced on each
    // round. Without infos nothing is added to the output.
    for (std::size_t first = 0; first < infos.size(); first += DurationDamageManager::kMaxReplicaInfos)
    {
        const std::size_t last = std::min(infos.size(), first + DurationDamageManager::kMaxReplicaInfos);
        replica.infos.assign(infos.begin() + static_cast<std::ptrdiff_t>(first),
                             infos.begin() + static_cast<std::ptrdiff_t>(last));
        out.push_back(replica);
    }
}

// The slots a replica's infos append, or -1 when an info passes the bounds.
long long ReplicaSlots(const std::vector<DurationDamageInfo>& infos)
{
    if (infos.size() > DurationDamageManager::kMaxReplicaInfos)
        return -1;
    long long slots = 0;
    for (const DurationDamageInfo& info : infos)
    {
        // The finite test comes first because a NaN run would pass both range comparisons.
        if (!std::isfinite(info.first) || !std::isfinite(info.second) || info.second < 0.0f ||
            info.second > DurationDamageManager::kMaxReplicaRun)
            return -1;
        // Truncated just as in AppendRuns, so the count matches the slots that will really be
        // appended.
        slots += TruncateToInt(info.second);
    }
    return slots;
}

// Appends straight to the active slots, without the merge an attack goes through. It relies on
// ApplyReplicas having checked the runs.
void AppendRuns(DurationDamageEntry& entry, const std::vector<DurationDamageInfo>& infos)
{
    for (const DurationDamageInfo& info : infos)
        for (int i = TruncateToInt(info.second); i > 0; --i)
            entry.AppendActive(info.first);
}

// Checks every replica against the bounds, counting the slots each entry
// would hold afterwards, then appends them all, or nothing.
template <class Entry, class Replica, class Find, class Make>
bool ApplyReplicas(std::vector<Entry>& entries, const std::vector<Replica>& replicas, Find find, Make make)
{
    // Runs parallel to the entries by index. That holds because the checking pass does not change
    // the entries.
    std::vector<std::size_t> added(entries.size(), 0);
    std::vector<const Replica*> fresh;
    std::vector<std::size_t> freshSlots;
    for (const Replica& replica : replicas)
    {
        const long long slots = ReplicaSlots(replica.infos);
        if (slots < 0)
            return false;
        std::size_t total = 0;
        const auto existing = find(entries, replica);
        if (existing != entries.end())
        {
            const std::size_t index = static_cast<std::size_t>(std::distance(entries.begin(), existing));
            added[index] += static_cast<std::size_t>(slots);
            // The slots already held count as well, so a series of replicas cannot push an entry
            // past the limit.
            total = existing->GetActive().size() + added[index];
        }
        else
        {
            // A later replica of the same key joins the first fresh one.
            std::size_t i = 0;
            while (i < fresh.size() && !(fresh[i]->type == replica.type && find.SameKey(*fresh[i], replica)))
                ++i;
            if (i == fresh.size())
            {
                // Pointers into the caller's replicas, which stay in place for the whole call.
                fresh.push_back(&replica);
                freshSlots.push_back(0);
            }
            freshSlots[i] += static_cast<std::size_t>(slots);
            total = freshSlots[i];
        }
        if (total > DurationDamageManager::kMaxReplicaSlots)
            return false;
    }
    for (const Replica& replica : replicas)
    {
        // Searched anew for each replica: an earlier one may have created the entry, and push_back
        // may have moved them all.
        auto it = find(entries, replica);
        if (it == entries.end())
        {
            entries.push_back(make(replica));
            it = std::prev(entries.end());
        }
        AppendRuns(*it, replica.infos);
    }
    return true;
}

// Damage over time is keyed by type and attacker, so each attacker's damage keeps a queue of its
// own.
struct FindDuration
{
    auto operator()(std::vector<DurationDamageEntry>& entries, const DurationDamageReplication& replica) const
    {
        return std::find_if(entries.begin(), entries.end(), [&replica](const DurationDamageEntry& entry) {
            return entry.GetType() == replica.type && entry.GetAttacker() == replica.attacker;
        });
    }
    bool SameKey(const DurationDamageReplication& a, const DurationDamageReplication& b) const
    {
        return a.attacker == b.attacker;
    }
};

// Fixed entries are keyed by type alone, whoever caused them.
struct FindFixed
{
    auto operator()(std::vector<FixedDamageEntry>& entries, const FixedDurationDamageReplication& replica) const
    {
        return std::find_if(entries.begin(), entries.end(),
                            [&replica](const FixedDamageEntry& entry) { return entry.GetType() == replica.type; });
    }
    // The caller has already compared the types, and a fixed entry has no other key.
    bool SameKey(const FixedDurationDamageReplication&, const FixedDurationDamageReplication&) const { return true; }
};

} // namespace

// ---- Entries ----

void DurationDamageEntry::GrowPending(std::size_t n)
{
    // Only lengthens the queue; a shorter addition leaves the later slots as they are.
    while (pending.size() < n)
        pending.push_back(0.0f);
}

// Spreads a rate per second over the slots: 30 per second for 2 seconds puts 3 into each of 20
// slots. Additions within one attack add up slot by slot.
void DurationDamageEntry::Add(const DurationDamageInfo& info)
{
    const std::size_t n = SlotsOf(info.second);
    GrowPending(n);
    auto it = pending.begin();
    for (std::size_t i = 0; i < n; ++i, ++it)
        *it = AddSaturating(*it, info.first * 0.1f);
}

// Each slot carries the full value, not a tenth of it, since the value is a strength that holds
// for the time and not an amount to be shared out.
void FixedDamageEntry::Add(const DurationDamageInfo& info)
{
    const std::size_t n = SlotsOf(info.second);
    GrowPending(n);
    auto it = pending.begin();
    for (std::size_t i = 0; i < n; ++i, ++it)
        *it = AddSaturating(*it, info.first);
}

// Sums the slots that the last Tick made due and leaves them in place, so it has to be read
// between Tick and RemoveDueSlots.
float DurationDamageEntry::GetDamage() const
{
    float sum = 0.0f;
    int i = 0;
    for (auto it = active.begin(); it != active.end() && i < due; ++it, ++i)
        sum += *it;
    return sum;
}

// Between attacks the stronger value wins in each slot instead of adding up: active 5, 5 with
// pending 3, 3, 3, 3 becomes 5, 5, 3, 3. A weaker but longer addition therefore only prolongs the
// effect.
void DurationDamageEntry::MergePending()
{
    if (active.empty())
    {
        active = pending;
    }
    else
    {
        // Lengthened first, so that each pending value has an active slot to meet in the loop
        // below.
        while (active.size() < pending.size())
            active.push_back(0.0f);
        auto slot = active.begin();
        for (float value : pending)
        {
            *slot = std::max(*slot, value);
            ++slot;
        }
    }
    // Emptied so that the next attack starts from nothing and these values are not merged twice.
    pending.clear();
}

// Time short of a slot is carried over: 250 ms make 2 slots due and leave 50. Exactly 100 still
// waits, so 60 and then 40 give nothing, and another 30 gives one slot with 30 left.
void DurationDamageEntry::Tick(int elapsedMs)
{
    remainder += elapsedMs;
    if (remainder <= kSlotMs)
    {
        // Takes back the count of the previous tick, or its slots would be counted and removed
        // again.
        due = 0;
        return;
    }
    due = remainder / kSlotMs;
    remainder %= kSlotMs;
}

// The due count stays until the next Tick, so this may run only once for each. It stops early when
// fewer slots are left than are due.
void DurationDamageEntry::RemoveDueSlots()
{
    for (int i = 0; i < due && !active.empty(); ++i)
        active.pop_front();
}

// ---- Manager ----

void DurationDamageManager::BeginNewAttack(int style)
{
    // These two styles leave a sleeper asleep; an attack of another style ends the Sleep at once,
    // including its remaining slots.
    if (style == 3 || style == 4)
        return;
    std::erase_if(fixedEntries, [](const FixedDamageEntry& entry) { return entry.GetType() == CombatAttributeType_Sleep; });
}

// Fills pending slots only, so the damage starts to count after EndAttack, while its effect starts
// right away. An invincible parent takes nothing, and neither do values or times that are not
// positive and finite.
void DurationDamageManager::AddDamage(CombatAttributeType type, float damagePerSecond, float seconds)
{
    if ((parent != nullptr && parent->IsInvincible()) || !IsPositive(damagePerSecond) || !IsPositive(seconds))
        return;
    AddDamageEffect(type);
    bool found = false;
    for (DurationDamageEntry& entry : durationEntries)
    {
        // The same type from another attacker gets its own entry, so both run side by side and
        // each leech goes back to its own source.
        if (entry.GetType() == type && entry.GetAttacker() == currentAttacker)
        {
            entry.Add({damagePerSecond, seconds});
            found = true;
        }
    }
    if (!found)
    {
        durationEntries.emplace_back(currentAttacker, type);
        durationEntries.back().Add({damagePerSecond, seconds});
    }
}

// All attackers share one entry per type. No effect is started here; UpdateFxAndInfluence starts
// it once it finds the entry.
void DurationDamageManager::AddFixedDamage(CombatAttributeType type, float value, float seconds)
{
    if ((parent != nullptr && parent->IsInvincible()) || !IsPositive(value) || !IsPositive(seconds))
        return;
    bool found = false;
    for (FixedDamageEntry& entry : fixedEntries)
    {
        if (entry.GetType() == type)
        {
            entry.Add({value, seconds});
            found = true;
        }
    }
    if (!found)
    {
        fixedEntries.emplace_back(type);
        fixedEntries.back().Add({value, seconds});
    }
}

void DurationDamageManager::EndAttack()
{
    for (DurationDamageEntry& entry : durationEntries)
        entry.MergePending();
    for (FixedDamageEntry& entry : fixedEntries)
        entry.MergePending();
}

// The steps depend on their order: Tick sets which slots are due, the speed values and
// ExecuteDamage read them, and only then are they removed.
void DurationDamageManager::Update(int elapsedMs)
{
    for (DurationDamageEntry& entry : durationEntries)
        entry.Tick(elapsedMs);
    for (FixedDamageEntry& entry : fixedEntries)
        entry.Tick(elapsedMs);

    // Both flags tell of a change in this update only, so they have to be read before the next
    // one.
    attackSpeedChanged = false;
    runSpeedChanged = false;
    const float attack = GetFixedDamage(CombatAttributeType_AttackSpeed);
    const float run = GetFixedDamage(CombatAttributeType_RunSpeed);
    if (attack != attackSpeedReduction)
    {
        attackSpeedReduction = attack;
        attackSpeedChanged = true;
    }
    if (run != runSpeedReduction)
    {
        runSpeedReduction = run;
        runSpeedChanged = true;
    }

    ExecuteDamage();

    for (DurationDamageEntry& entry : durationEntries)
        entry.RemoveDueSlots();
    for (FixedDamageEntry& entry : fixedEntries)
        entry.RemoveDueSlots();
    // An entry with nothing but pending slots goes too, so additions must have reached EndAttack
    // before an update runs.
    std::erase_if(durationEntries, [](const DurationDamageEntry& entry) { return entry.GetActive().empty(); });
    std::erase_if(fixedEntries, [](const FixedDamageEntry& entry) { return entry.GetActive().empty(); });
}

void DurationDamageManager::ExecuteDamage()
{
    UpdateFxAndInfluence();
    // By index, copying what an entry holds before calling out: damage may
    // kill the parent, whose dying empties the lists.
    for (std::size_t i = 0; i < durationEntries.size(); ++i)
    {
        const float x = durationEntries[i].GetDamage();
        // Written as a negation so that NaN is skipped along with zero and negative sums.
        if (!(x > 0.0f) || parent == nullptr)
            continue;
        const uint32_t attacker = durationEntries[i].GetAttacker();
        const CombatAttributeType type = durationEntries[i].GetType();
        if (type == CombatAttributeType_ManaLeach)
        {
            // Mana ends at 0, not below.
            const float taken = std::min(x, std::max(parent->GetCurrentMana(), 0.0f));
            parent->GetCharacterBio().AddManaFast(-taken);
            // The attacker gains just what was taken: with 10 due and 4 mana left, 4 are lost and
            // 4 are given.
            GiveBonusBack(attacker, 0.0f, taken);
            continue;
        }
        // Read before the damage so that the leech is capped by the life there was: 30 damage to a
        // parent with 12 life gives back 12.
        const float lifeBefore = parent->GetCurrentLife();
        // Set for each entry before its damage, since entries may come from different attackers.
        if (combatManager != nullptr)
            combatManager->SetAttackerId(attacker);
        const bool applied = parent->ApplyDamage(x, PlayStatsDamageType{1, type}, type);
        if (type == CombatAttributeType_LifeLeach && applied)
            GiveBonusBack(attacker, std::min(x, lifeBefore), 0.0f);
    }
    if (parent != nullptr && (GetSpeedUpdate() || parent->GetSkillManager().IsSpeedUpdateNeeded()))
        parent->ForceSpeedUpdate();
}

// An attacker that no longer exists receives nothing, though the parent has still lost the life or
// mana.
void DurationDamageManager::GiveBonusBack(uint32_t attacker, float life, float mana) const
{
    ObjectManager* objects = ObjectManager::Get();
    Character* receiver = objects != nullptr ? objects->GetObject<Character>(attacker) : nullptr;
    if (receiver == nullptr)
        return;
    Bonus bonus;
    bonus.lifePoints = life;
    bonus.manaPoints = mana;
    receiver->TakeBonus(bonus, false, static_cast<PlayStatsLifeType>(0));
}

// Brings the parent into line with the entries: first the one involuntary state, then confusion or
// fear, which act only without such a state, and last the visible effects. The parent is called
// only where something changed.
void DurationDamageManager::UpdateFxAndInfluence()
{
    CombatAttributeType state = CombatAttributeType_Unknown;
    for (CombatAttributeType candidate : kInvoluntaryPriority)
    {
        if (GetFixedDamage(candidate) > 0.0f)
        {
            state = candidate;
            break;
        }
    }
    if (state != involuntaryState)
    {
        const CombatAttributeType old = involuntaryState;
        involuntaryState = state;
        // Forgotten on each change of state, so that confusion or fear still in force is exerted
        // anew once the state ends.
        influence = CombatAttributeType_Unknown;
        if (parent != nullptr)
        {
            parent->StopInvoluntaryEffect(old);
            parent->StartInvoluntaryEffect(state);
        }
    }

    if (involuntaryState == CombatAttributeType_Unknown)
    {
        if (GetFixedDamage(CombatAttributeType_Confusion) > 0.0f)
        {
            // Exerted once, when it begins, with the duration it has at that time; later updates
            // leave it running. Confusion goes before fear when both are in force.
            if (influence != CombatAttributeType_Confusion)
            {
                influence = CombatAttributeType_Confusion;
                if (parent != nullptr)
                    parent->CombatExertInfluenceConfusion(GetFixedDamageDuration(CombatAttributeType_Confusion));
            }
        }
        else if (GetFixedDamage(CombatAttributeType_Fear) > 0.0f)
        {
            if (influence != CombatAttributeType_Fear)
            {
                influence = CombatAttributeType_Fear;
                if (parent != nullptr)
                    parent->CombatExertInfluenceFear(GetFixedDamageDuration(CombatAttributeType_Fear));
            }
        }
        else
        {
            influence = CombatAttributeType_Unknown;
        }
    }

    // Every effect is first presumed over. Those that still have an entry are unmarked below, and
    // what stays marked is stopped.
    for (auto& effect : damageEffects)
        effect.second = true;
    // Keeps a running effect without restarting it, and starts one that has an entry but was not
    // yet known.
    const auto mark = [this](CombatAttributeType type) {
        const auto it = damageEffects.find(type);
        if (it != damageEffects.end())
        {
            it->second = false;
            return;
        }
        damageEffects.emplace(type, false);
        if (parent != nullptr)
            parent->StartDamageEffect(type);
    };
    for (const FixedDamageEntry& entry : fixedEntries)
        mark(entry.GetType());
    for (const DurationDamageEntry& entry : durationEntries)
        mark(entry.GetType());
    for (auto it = damageEffects.begin(); it != damageEffects.end();)
    {
        if (!it->second)
        {
            ++it;
            continue;
        }
        // Copied first, because erasing the element destroys its key.
        const CombatAttributeType type = it->first;
        it = damageEffects.erase(it);
        if (parent != nullptr)
            parent->StopDamageEffect(type);
    }
}

// A type whose effect already runs is left alone, so repeated hits do not restart it.
void DurationDamageManager::AddDamageEffect(CombatAttributeType type)
{
    if (damageEffects.count(type) != 0)
        return;
    damageEffects.emplace(type, false);
    if (parent != nullptr)
        parent->StartDamageEffect(type);
}

// The first match is enough, since additions and replicas both join an existing entry of their
// type.
float DurationDamageManager::GetFixedDamage(CombatAttributeType type) const
{
    for (const FixedDamageEntry& entry : fixedEntries)
        if (entry.GetType() == type)
            return entry.GetDamage();
    return 0.0f;
}

int DurationDamageManager::GetFixedDamageDuration(CombatAttributeType type) const
{
    int longest = 0;
    for (const FixedDamageEntry& entry : fixedEntries)
        if (entry.GetType() == type)
            longest = std::max(longest, entry.GetDuration());
    return longest;
}

bool DurationDamageManager::IsPoisoned() const
{
    return std::any_of(durationEntries.begin(), durationEntries.end(),
                       [](const DurationDamageEntry& entry) { return entry.GetType() == CombatAttributeType_Poison; });
}

// Drops the active and the pending slots together. It may be reached from inside ExecuteDamage,
// whose loop goes by index and tests the size again, and so ends after it.
void DurationDamageManager::ImDead()
{
    UpdateFxAndInfluence();
    durationEntries.clear();
    fixedEntries.clear();
    influence = CombatAttributeType_Unknown;
    involuntaryState = CombatAttributeType_Unknown;
    damageEffects.clear();
}

// Only active slots are sent; what an unfinished attack has pending is left out. The output is
// appended to, not cleared.
void DurationDamageManager::GetDamageReplica(std::vector<DurationDamageReplication>& out) const
{
    for (const DurationDamageEntry& entry : durationEntries)
        AppendReplicas(DurationDamageReplication{entry.GetType(), entry.GetAttacker(), {}}, RunLengths(entry.GetActive()),
                       out);
}

void DurationDamageManager::GetFixedDamageReplica(std::vector<FixedDurationDamageReplication>& out) const
{
    for (const FixedDamageEntry& entry : fixedEntries)
        AppendReplicas(FixedDurationDamageReplication{entry.GetType(), {}}, RunLengths(entry.GetActive()), out);
}

// Adds the slots to the end of what the entries already hold rather than replacing it. On false
// nothing has been changed.
bool DurationDamageManager::SetDamageReplica(const std::vector<DurationDamageReplication>& replicas)
{
    return ApplyReplicas(durationEntries, replicas, FindDuration{}, [](const DurationDamageReplication& replica) {
        return DurationDamageEntry(replica.attacker, replica.type);
    });
}

bool DurationDamageManager::SetFixedDamageReplica(const std::vector<FixedDurationDamageReplication>& replicas)
{
    return ApplyReplicas(fixedEntries, replicas, FindFixed{},
                         [](const FixedDurationDamageReplication& replica) { return FixedDamageEntry(replica.type); });
}

std::size_t DurationDamageManager::CalculateAllocatedMemory() const
{
    // An estimate: 8 bytes are counted for each effect and only the floats for the slots, not the
    // list nodes around them.
    std::size_t bytes = durationEntries.capacity() * sizeof(DurationDamageEntry) +
                        fixedEntries.capacity() * sizeof(FixedDamageEntry) + damageEffects.size() * 8;
    for (const DurationDamageEntry& entry : durationEntries)
        bytes += (entry.GetActive().size() + entry.GetPending().size()) * sizeof(float);
    for (const FixedDamageEntry& entry : fixedEntries)
        bytes += (entry.GetActive().size() + entry.GetPending().size()) * sizeof(float);
    return bytes;
}

// ---- Wire forms ----

namespace {

// The count comes first, then two floats for each info, which is the 8 bytes per element that
// ReadInfos checks for.
void WriteInfos(BinaryWriter& writer, const std::vector<DurationDamageInfo>& infos)
{
    writer.WriteUInt32(static_cast<uint32_t>(infos.size()));
    for (const DurationDamageInfo& info : infos)
    {
        writer.WriteFloat(info.first);
        writer.WriteFloat(info.second);
    }
}

bool ReadInfos(BinaryReader& reader, std::vector<DurationDamageInfo>& infos)
{
    const uint32_t count = reader.ReadUInt32();
    // The count is checked against the limit and the remaining data before memory is reserved, so
    // a false count cannot cause a huge allocation.
    if (!reader.IsValid() || count > DurationDamageManager::kMaxReplicaInfos || !reader.CanReadElements(count, 8))
    {
        reader.SetFailed();
        return false;
    }
    infos.clear();
    infos.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        DurationDamageInfo info;
        info.first = reader.ReadFloat();
        info.second = reader.ReadFloat();
        infos.push_back(info);
    }
    // Only the reading is checked here; the values and runs are tested when the replica is
    // applied.
    return reader.IsValid();
}

} // namespace

// The order of type, attacker and infos has to match ReadDamageReplica.
void WriteDamageReplica(BinaryWriter& writer, const DurationDamageReplication& replica)
{
    writer.WriteInt32(replica.type);
    writer.WriteUInt32(replica.attacker);
    WriteInfos(writer, replica.infos);
}

void WriteFixedDamageReplica(BinaryWriter& writer, const FixedDurationDamageReplication& replica)
{
    writer.WriteInt32(replica.type);
    WriteInfos(writer, replica.infos);
}

// The first two reads need no check of their own, because ReadInfos returns false when the reader
// has already failed. The replica may then be partly filled and must not be used.
bool ReadDamageReplica(BinaryReader& reader, DurationDamageReplication& replica)
{
    replica.type = static_cast<CombatAttributeType>(reader.ReadInt32());
    replica.attacker = reader.ReadUInt32();
    return ReadInfos(reader, replica.infos);
}

// The fixed form carries no attacker, so the two forms cannot be read in place of each other.
bool ReadFixedDamageReplica(BinaryReader& reader, FixedDurationDamageReplication& replica)
{
    replica.type = static_cast<CombatAttributeType>(reader.ReadInt32());
    return ReadInfos(reader, replica.infos);
}

} // namespace GAME
