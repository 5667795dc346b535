/*
 * Keeps a table of enemies with an anger value each for one character and picks its target from
 * it. AddAnger and SubtractAnger change the values, Update refreshes the measured distance, level,
 * attack time and life and lets anger decay, and GetNewTarget ranks the enemies by those stored
 * figures. ShouldRemoveEnemy is the shared test for whether an enemy may stay. A forced target
 * goes before the table, and mostHated remembers the last ranked pick so that it weighs more next
 * time.
 */
#include "Game/Control/AngerManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Math/Color.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/DebugRenderManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Creatures/DynamicBarrier.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/TeamManager.h"

namespace GAME {

bool AngerManager::m_sbShowCurrentEnemy = false;

namespace {

// Enemies farther than this from the monster leave its table.
constexpr float kAngerManagerForgetDistance = 50.0f;

// Enemies are held by id and looked up on each use, so a result of null for id 0 or a vanished
// object has to be expected.
Character* AngerCharacter(uint32_t id)
{
    return id != 0 ? ObjectManager::Get()->GetObject<Character>(id) : nullptr;
}

// A player in the sleep state does not count as sleeping here, so ignoreSleeping spares only other
// characters.
bool AngerIsSleepingNonPlayer(const Character& character)
{
    return DynamicCast<Player>(&character) == nullptr && character.GetActionState() == Character_ActionStateSleep;
}

// Quest pets are left out, so ignorePets does not hide them.
bool AngerIsClientPet(const Character& character)
{
    return character.IsOwnedByClient() && !character.IsQuestPet();
}

} // namespace

void AngerManager::Clear()
{
    table.clear();
    forcedTarget = 0;
}

float AngerManager::GetAnger(uint32_t id) const
{
    const auto it = table.find(id);
    return it != table.end() ? it->second.anger : 0.0f;
}

// Change since the last Update noted the value: the decay of that update plus whatever was added
// or taken afterwards. An enemy at 10 that decayed by 1 and then gained 5 gives 4.
float AngerManager::GetAngerDiff(uint32_t id) const
{
    const auto it = table.find(id);
    return it != table.end() ? it->second.anger - it->second.angerBeforeDecay : 0.0f;
}

// Looking up with operator[] creates an entry for an unknown id, which the caller must erase if it
// is not wanted. The distance is the stored one, so it is only as fresh as the last measurement in
// Update.
bool AngerManager::ShouldRemoveEnemy(uint32_t id, bool ignoreSleeping)
{
    const Entry& entry = table[id];
    Character* enemy = AngerCharacter(id);
    if (enemy == nullptr)
        return true;
    // A barrier may stay in the table even though it causes no anger.
    if (!enemy->CausesAnger() && DynamicCast<DynamicBarrier>(enemy) == nullptr)
        return true;
    if (!enemy->IsAlive())
        return true;
    if (ignoreSleeping && AngerIsSleepingNonPlayer(*enemy))
        return true;
    // Without the owner, team, world and distance cannot be compared, so the entry stays.
    Character* own = AngerCharacter(owner);
    if (own == nullptr)
        return false;
    TeamManager* teams = gGameEngine != nullptr ? gGameEngine->GetTeamManager() : nullptr;
    if (teams != nullptr && teams->IsFriend(own->GetTeam(), enemy->GetTeam()))
        return true;
    if (!own->IsInWorld() || !enemy->IsInWorld())
        return true;
    return entry.distance > kAngerManagerForgetDistance;
}

void AngerManager::AddAnger(uint32_t id, float amount, bool ignoreSleeping)
{
    if (ShouldRemoveEnemy(id, ignoreSleeping)) {
        // The removal test made an entry to look at; it does not belong.
        table.erase(id);
        return;
    }
    const Character* enemy = AngerCharacter(id);
    // The removal test above returns true for a missing enemy, so the pointer is set here.
    amount *= enemy->GetAngerMultiplier();
    Entry& entry = table[id];
    entry.anger = std::min(entry.anger + amount, kMaxAnger);
    if (table.size() >= 2) {
        // The size counts the enemy just angered too. With an amount of 30 and three entries, each
        // of the other two loses 30 / 3 * 0.7 = 7. They may fall below 0 and then leave at the
        // next Update.
        const float share = amount / static_cast<float>(table.size()) * 0.7f;
        for (auto& [otherId, other] : table)
            if (otherId != id)
                other.anger -= share;
    }
}

void AngerManager::SubtractAnger(uint32_t id, float amount, bool ignoreSleeping)
{
    if (ShouldRemoveEnemy(id, ignoreSleeping)) {
        table.erase(id);
        return;
    }
    Entry& entry = table[id];
    entry.anger -= amount;
    // An entry used up here goes at once, and mostHated is cleared with it so that it does not
    // name an enemy no longer listed.
    if (entry.anger <= 0.0f) {
        if (mostHated == id)
            mostHated = 0;
        table.erase(id);
    }
}

void AngerManager::Update(int ms, float rate, bool ignorePets, bool ignoreSleeping)
{
    Character* own = AngerCharacter(owner);
    if (own == nullptr)
        return;
    // A forced target that fails the removal test is released. One that passes without having had
    // an entry loses the one the test made, so being forced alone does not list it with the ranked
    // enemies.
    if (forcedTarget != 0) {
        const bool hadEntry = table.count(forcedTarget) != 0;
        if (ShouldRemoveEnemy(forcedTarget, ignoreSleeping))
            forcedTarget = 0;
        else if (!hadEntry)
            table.erase(forcedTarget);
    }
    // The removal test may add an entry for the forced target; the ids are
    // walked from a copy so the table can change underneath.
    std::vector<uint32_t> ids;
    ids.reserve(table.size());
    for (const auto& [id, entry] : table)
        ids.push_back(id);
    World* world = own->GetRegion() != nullptr ? own->GetRegion()->GetWorld() : nullptr;
    for (const uint32_t id : ids) {
        Entry& entry = table[id];
        Character* enemy = AngerCharacter(id);
        // Measured before the removal test, so an enemy that was far when
        // its anger came leaves at this update, not the one after.
        if (enemy != nullptr && world != nullptr)
            entry.distance = world->GetDistance(enemy->GetCoords().GetOrigin(), own->GetCoords().GetOrigin());
        // Runs before the decay, so an entry that decays below 0 stays until the next update.
        // Exactly 0 is kept.
        if (ShouldRemoveEnemy(id, ignoreSleeping) || entry.anger < 0.0f) {
            if (mostHated == id)
                mostHated = 0;
            table.erase(id);
            continue;
        }
        entry.angerBeforeDecay = entry.anger;
        entry.level = static_cast<int>(enemy->GetConvertLevel());
        entry.lastAttackTime = static_cast<int>(enemy->GetLastAttackTime());
        const float maxLife = enemy->GetTotalCharAttribute(CharAttributeType_Life);
        entry.lifePercent = maxLife > 0.0f ? enemy->GetCurrentLife() / maxLife * 100.0f : 0.0f;
        // The rate is anger per second: 500 ms at a rate of 2 takes off 1.
        entry.anger -= static_cast<float>(ms) * 0.001f * rate;
        // The entry itself stays; the enemy only loses the double weight of the last pick.
        if (mostHated == id &&
            ((ignorePets && AngerIsClientPet(*enemy)) || (ignoreSleeping && AngerIsSleepingNonPlayer(*enemy))))
            mostHated = 0;
    }
}

Character* AngerManager::GetNewTarget(float tolerance, bool ignoreSleeping, bool ignorePets, int levelRange,
                                      bool leastAttackedFirst, bool greatestHealthFirst)
{
    // The forced target skips the tolerance, level and sleep tests and leaves mostHated unchanged.
    // If it is missing or an ignored pet, the table decides.
    if (forcedTarget != 0) {
        Character* forced = AngerCharacter(forcedTarget);
        if (forced != nullptr && !(ignorePets && AngerIsClientPet(*forced)))
            return forced;
    }
    Character* own = AngerCharacter(owner);
    if (own == nullptr)
        return nullptr;
    const int ownLevel = static_cast<int>(own->GetConvertLevel());

    struct Candidate
    {
        uint32_t id;
        // Points into the table, so entries must stay in place while the walk below erases others.
        const Entry* entry;
    };
    std::vector<Candidate> candidates;
    for (auto it = table.begin(); it != table.end();) {
        Character* enemy = AngerCharacter(it->first);
        if (enemy == nullptr || !enemy->IsAlive()) {
            it = table.erase(it);
            continue;
        }
        Entry& entry = it->second;
        // Doubling the last pick keeps the target from flipping between close rivals: at 30 it
        // counts as 60, so an enemy at 59 does not displace it. The tolerance is compared with the
        // doubled value too.
        entry.weight = it->first == mostHated ? 2.0f : 1.0f;
        const bool awake = !ignoreSleeping || !AngerIsSleepingNonPlayer(*enemy);
        const bool notPet = !ignorePets || !AngerIsClientPet(*enemy);
        const bool inLevelRange = std::abs(ownLevel - entry.level) <= levelRange;
        if (awake && notPet && inLevelRange && entry.weight * entry.anger >= tolerance)
            candidates.push_back({it->first, &entry});
        ++it;
    }
    if (candidates.empty())
        return nullptr;
    // Stable: equal keys keep the ascending id order, the lower id first.
    std::stable_sort(candidates.begin(), candidates.end(), [&](const Candidate& a, const Candidate& b) {
        // Each flag puts its key ahead of anger. With both set, life decides only between equal
        // attack times, and weighted anger only when life is equal too.
        if (leastAttackedFirst && a.entry->lastAttackTime != b.entry->lastAttackTime)
            return a.entry->lastAttackTime < b.entry->lastAttackTime;
        if (greatestHealthFirst && a.entry->lifePercent != b.entry->lifePercent)
            return a.entry->lifePercent > b.entry->lifePercent;
        return a.entry->weight * a.entry->anger > b.entry->weight * b.entry->anger;
    });
    mostHated = candidates.front().id;
    return AngerCharacter(mostHated);
}

// Sets the forced target, not mostHated, and drops its entry; later anger can list it again. An id
// of 0 ends the forcing.
void AngerManager::SetMostHatedEnemy(uint32_t id)
{
    forcedTarget = id;
    table.erase(id);
}

// Replaces the receiver's table rather than merging; its mostHated stays as it was.
void AngerManager::TransferAnger(AngerManager& other) const
{
    other.forcedTarget = forcedTarget;
    other.table = table;
}

void AngerManager::ShowAngerLevels() const
{
    if (gEngine == nullptr)
        return;
    const auto graph = [](const Character& enemy, float anger) {
        // Colour runs from green at 0 to red at 100; an anger of 25 gives 0.25 red and 0.75 green.
        gEngine->AddStatisticGraph(enemy.GetObjectName(), anger,
                                   Color(anger * 0.01f, 1.0f - anger * 0.01f, 0.0f, 1.0f));
    };
    if (const Character* forced = AngerCharacter(forcedTarget); forced != nullptr)
        graph(*forced, kMaxAnger);
    for (const auto& [id, entry] : table)
        if (const Character* enemy = AngerCharacter(id); enemy != nullptr)
            graph(*enemy, entry.anger);
}

void AngerManager::DebugRender() const
{
    const Character* own = AngerCharacter(owner);
    const Character* target = AngerCharacter(mostHated);
    DebugRenderManager* debug = DebugRenderManager::Get();
    if (own == nullptr || target == nullptr || debug == nullptr || own->GetRegion() == nullptr)
        return;
    GraphicsEngine* graphics = gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
    const WorldVec3 from = own->GetCoords().GetOrigin();
    const Vec3 start = from.GetRegionPosition();
    // Adding the offset between the two to the start keeps both ends in the coordinates of the
    // owner's region, which the line is drawn in.
    const Vec3 end = start + (target->GetCoords().GetOrigin() - from);
    debug->RenderLine(own->GetRegion(), start, end,
                      Color(0.8f, 0.0f, 0.0f, 1.0f), graphics != nullptr ? graphics->GetBasicShader() : nullptr);
}

} // namespace GAME
