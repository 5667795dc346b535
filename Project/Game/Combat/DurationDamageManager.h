#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <vector>

#include "Game/Attributes/Combat/CombatAttributeType.h"

namespace GAME {

class BinaryReader;
class BinaryWriter;
class Character;
class CombatManager;

// As an addition {damage per second or fixed value, seconds}; in replication
// {value per slot, number of slots}.
struct DurationDamageInfo
{
    float first = 0.0f;
    float second = 0.0f;
    bool operator==(const DurationDamageInfo&) const = default;
};

// The damage over time of one attacker and type, in slots of 100 ms: what
// the current attack adds (pending) and what runs (active, the first slot
// being the current one).
class DurationDamageEntry
{
public:
    DurationDamageEntry(uint32_t attacker, CombatAttributeType type) : attacker(attacker), type(type) {}
    virtual ~DurationDamageEntry() = default;
    DurationDamageEntry(const DurationDamageEntry&) = default;
    DurationDamageEntry& operator=(const DurationDamageEntry&) = default;

    // seconds × 10 slots each gain a tenth of the damage per second; the
    // additions of one attack sum.
    virtual void Add(const DurationDamageInfo& info);
    // The sum of the slots due in this update.
    virtual float GetDamage() const;
    // Milliseconds of active slots.
    virtual int GetDuration() const { return static_cast<int>(active.size()) * 100; }

    // Between attacks the larger value of each slot wins.
    void MergePending();
    // The slots this update applies: a remainder of exactly 100 ms is not yet one.
    void Tick(int elapsedMs);
    void RemoveDueSlots();
    void AppendActive(float value) { active.push_back(value); }

    uint32_t GetAttacker() const { return attacker; }
    CombatAttributeType GetType() const { return type; }
    const std::list<float>& GetActive() const { return active; }
    const std::list<float>& GetPending() const { return pending; }
    int GetDue() const { return due; }

protected:
    // The first n pending slots, extended with 0 where there are fewer.
    void GrowPending(std::size_t n);

    uint32_t attacker;
    CombatAttributeType type;
    std::list<float> pending;
    std::list<float> active;
    int32_t remainder = 0;
    int32_t due = 0;
};

// A timed fixed value of one type (slows, reductions, involuntary states,
// fear, confusion): the values of one attack add up, the current slot is the
// value in force.
class FixedDamageEntry : public DurationDamageEntry
{
public:
    explicit FixedDamageEntry(CombatAttributeType type) : DurationDamageEntry(0, type) {}
    void Add(const DurationDamageInfo& info) override;
    float GetDamage() const override { return active.empty() ? 0.0f : active.front(); }
};

struct DurationDamageReplication
{
    CombatAttributeType type = CombatAttributeType_Unknown;
    uint32_t attacker = 0;
    std::vector<DurationDamageInfo> infos;
    bool operator==(const DurationDamageReplication&) const = default;
};

struct FixedDurationDamageReplication
{
    CombatAttributeType type = CombatAttributeType_Unknown;
    std::vector<DurationDamageInfo> infos;
    bool operator==(const FixedDurationDamageReplication&) const = default;
};

// What attacks leave behind on a character for some time: damage over time
// (burning, poison, bleeding, leech) per attacker and type, and timed fixed
// values per type. It starts and stops the character's damage effects and
// involuntary states, answers the fixed values to the rest of combat and
// gives a compact copy of itself for replication.
class DurationDamageManager
{
public:
    // Bounds of a received replica: past any of them the whole replica is
    // refused (a slot list is memory on the receiving machine).
    static constexpr uint32_t kMaxReplicaInfos = 256;
    static constexpr float kMaxReplicaRun = 600.0f;
    static constexpr std::size_t kMaxReplicaSlots = 6000;

    DurationDamageManager() = default;
    virtual ~DurationDamageManager() = default;
    DurationDamageManager(const DurationDamageManager&) = delete;
    DurationDamageManager& operator=(const DurationDamageManager&) = delete;

    void AssignParents(Character* character, CombatManager* manager)
    {
        parent = character;
        combatManager = manager;
    }
    // The attacker of the additions that follow.
    void SetAttacker(unsigned id) { currentAttacker = id; }
    // Any attack but styles 3 and 4 ends sleep at once.
    void BeginNewAttack(int style);
    // Nothing for an invincible parent or a value or duration of 0 or less or
    // not finite; an addition lasts at most kMaxReplicaSlots slots.
    virtual void AddDamage(CombatAttributeType type, float damagePerSecond, float seconds);
    virtual void AddFixedDamage(CombatAttributeType type, float value, float seconds);
    // This attack's additions merge into what runs.
    void EndAttack();
    virtual void Update(int elapsedMs);
    virtual float GetFixedDamage(CombatAttributeType type) const;
    virtual int GetFixedDamageDuration(CombatAttributeType type) const;
    bool GetSpeedUpdate() const { return attackSpeedChanged || runSpeedChanged; }
    bool IsPoisoned() const;
    // Ends everything without stopping effects or states.
    void ImDead();

    // Within the bounds below, so that a receiver takes everything sent: runs
    // longer than kMaxReplicaRun are split, and an entry with more than
    // kMaxReplicaInfos runs goes as several replicas of the same key.
    void GetDamageReplica(std::vector<DurationDamageReplication>& out) const;
    void GetFixedDamageReplica(std::vector<FixedDurationDamageReplication>& out) const;
    // False, with nothing applied, when a replica passes the bounds above or
    // carries a value that is not finite.
    bool SetDamageReplica(const std::vector<DurationDamageReplication>& replicas);
    bool SetFixedDamageReplica(const std::vector<FixedDurationDamageReplication>& replicas);

    std::size_t CalculateAllocatedMemory() const;

    const std::vector<DurationDamageEntry>& GetDurationEntries() const { return durationEntries; }
    const std::vector<FixedDamageEntry>& GetFixedEntries() const { return fixedEntries; }
    CombatAttributeType GetInvoluntaryState() const { return involuntaryState; }
    CombatAttributeType GetInfluence() const { return influence; }
    bool HasDamageEffect(CombatAttributeType type) const { return damageEffects.count(type) != 0; }

private:
    void ExecuteDamage();
    void UpdateFxAndInfluence();
    void AddDamageEffect(CombatAttributeType type);
    // Hands a leech's return to the attacker when it still exists.
    void GiveBonusBack(uint32_t attacker, float life, float mana) const;

    Character* parent = nullptr;
    CombatManager* combatManager = nullptr;
    float attackSpeedReduction = 0.0f;
    float runSpeedReduction = 0.0f;
    bool attackSpeedChanged = false;
    bool runSpeedChanged = false;
    uint32_t currentAttacker = 0;
    CombatAttributeType involuntaryState = CombatAttributeType_Unknown;
    // Type → stale mark.
    std::map<CombatAttributeType, bool> damageEffects;
    CombatAttributeType influence = CombatAttributeType_Unknown;
    std::vector<DurationDamageEntry> durationEntries;
    std::vector<FixedDamageEntry> fixedEntries;
};

// The wire forms inside a character's replication data: little-endian words,
// type, attacker (duration replicas only), the number of infos, then each
// info's two floats. A read refuses a count above the replica bound before
// reading on, and fails on data that ends early.
void WriteDamageReplica(BinaryWriter& writer, const DurationDamageReplication& replica);
void WriteFixedDamageReplica(BinaryWriter& writer, const FixedDurationDamageReplication& replica);
bool ReadDamageReplica(BinaryReader& reader, DurationDamageReplication& replica);
bool ReadFixedDamageReplica(BinaryReader& reader, FixedDurationDamageReplication& replica);

} // namespace GAME
