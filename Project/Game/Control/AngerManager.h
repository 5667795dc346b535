#pragma once

#include <cstdint>
#include <map>

namespace GAME {

class Character;

// A monster's threat table: anger between 0 and 100 for each enemy. Sight,
// attacks and taunts add anger, time takes it away, and adding anger for
// one enemy takes a little from the others. The target is the enemy with
// the most weighted anger above a tolerance; the one hated most counts
// double, so it is not dropped for a newcomer at once. Characters are
// looked up by id on every use: one that is gone leaves the table.
class AngerManager
{
public:
    struct Entry
    {
        float anger = 0.0f;
        float angerBeforeDecay = 0.0f;
        float weight = 0.0f;
        float distance = 0.0f;
        int level = 0;
        int lastAttackTime = 0;
        float lifePercent = 0.0f;
    };

    static constexpr float kMaxAnger = 100.0f;

    AngerManager() = default;

    void SetParent(uint32_t id) { owner = id; }
    uint32_t GetParent() const { return owner; }
    // Empties the table and drops the forced target; the most hated stays.
    void Clear();
    float GetAnger(uint32_t id) const;
    float GetAngerDiff(uint32_t id) const;
    static float GetMaxAnger() { return kMaxAnger; }

    void AddAnger(uint32_t id, float amount, bool ignoreSleeping);
    void SubtractAnger(uint32_t id, float amount, bool ignoreSleeping);
    // Decay by `rate` per second, fresh distances and facts, and the enemies
    // that no longer belong removed.
    void Update(int ms, float rate, bool ignorePets, bool ignoreSleeping);
    Character* GetNewTarget(float tolerance, bool ignoreSleeping, bool ignorePets, int levelRange,
                            bool leastAttackedFirst, bool greatestHealthFirst);
    // The forced target wins regardless of anger; its entry goes.
    void SetMostHatedEnemy(uint32_t id);
    uint32_t GetForcedTarget() const { return forcedTarget; }
    // The target the last GetNewTarget chose; 0 for none.
    uint32_t GetCurrentTargetNotMostHated() const { return mostHated; }
    // The forced target and the whole table into the other manager.
    void TransferAnger(AngerManager& other) const;

    const std::map<uint32_t, Entry>& GetEntries() const { return table; }

    // ---- Debug ----
    void ShowAngerLevels() const;
    void DebugRender() const;
    static void ShowCurrentEnemyToggle() { m_sbShowCurrentEnemy = !m_sbShowCurrentEnemy; }
    static bool GetShowCurrentEnemy() { return m_sbShowCurrentEnemy; }

    // Off at start.
    static bool m_sbShowCurrentEnemy;

private:
    bool ShouldRemoveEnemy(uint32_t id, bool ignoreSleeping);

    uint32_t owner = 0;
    std::map<uint32_t, Entry> table;
    uint32_t forcedTarget = 0;
    uint32_t mostHated = 0;
};

} // namespace GAME
