/*
 * Turns game events into numbers, messages and permissions: experience for kills, penalties and
 * refunds for deaths, damage shares, the end-of-game unlock and which action may interrupt
 * another. The experience methods first store their inputs in members and in variablePlayerInfo,
 * which GetDesignerVariable exposes by name, and then evaluate a configured equation. Damage is
 * booked per victim under the attacker's master while a creature lives, and its entry is dropped
 * when OnCreatureDeath has passed on the bonus. The damage methods do nothing, or return 0, unless
 * IsServerOrSingle holds. InitializeActionMatrix has to run before CheckPlayerAction can give
 * meaningful answers.
 */
#include <algorithm>
#include <cstring>

#include "Engine/Core/EventManager.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Characters/Character.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/GameEngineClientServicesModule.h"
#include "Game/Protocol/GameEngineNetworkInterface.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Protocol/PlayerManagerServer.h"
#include "Game/Rules/GameEngine.h"

#include "Game/Items/ItemSet.h"
#include "Game/Rules/GameStrings.h"
#include "Game/Rules/GameUIInterface.h"
#include "Game/Rules/PartyManager.h"

namespace GAME {

namespace {

// max(value, 0) + 0.5, truncated: a formula's result as a whole amount.
unsigned RoundedNonNegative(float value)
{
    // Adding 0.5 before truncation rounds to the nearest whole number: 12.4 becomes 12.9 and gives
    // 12, 2.5 becomes 3.0 and gives 3, and -4 is raised to 0 and gives 0. A NaN passes through
    // std::max here because it compares false.
    const float clamped = std::max(value, 0.0f) + 0.5f;
    // Written as a negated "less than" so that NaN enters the branch too. 4294967296 is 2^32, the
    // first value a 32-bit unsigned cannot hold; converting it or anything larger would be
    // undefined, so such results saturate instead.
    if (!(clamped < 4294967296.0f))
        return clamped >= 4294967296.0f ? 0xFFFFFFFFu : 0u; // NaN gives nothing
    return static_cast<unsigned>(clamped);
}

} // namespace

// Looks a variable up by exact, case-sensitive name. An unknown or null name returns false and
// leaves value at 0, so a caller that ignores the result still reads a defined number.
bool GameEngine::GetDesignerVariable(const char* name, float& value)
{
    value = 0.0f;
    if (name == nullptr)
        return false;
    // Each row sets exactly one of the two member pointers: member for a field of the engine
    // itself, info for a field of variablePlayerInfo. The lookup relies on this, since it
    // dereferences info whenever member is null. Two names, playerLevel and currentPlayerLevel,
    // share one field.
    const struct
    {
        const char* name;
        unsigned GameEngine::*member;
        unsigned PlayerInfo::*info;
    } variables[] = {
        {"averagePlayerLevel", nullptr, &PlayerInfo::averagePlayerLevel},
        {"minPlayerLevel", nullptr, &PlayerInfo::minPlayerLevel},
        {"maxPlayerLevel", nullptr, &PlayerInfo::maxPlayerLevel},
        {"numberOfPlayers", nullptr, &PlayerInfo::numberOfPlayers},
        {"playerLevel", &GameEngine::playerLevel, nullptr},
        {"marketItemCost", &GameEngine::marketItemCost, nullptr},
        {"gameDifficultyDV", nullptr, &PlayerInfo::difficulty},
        {"monsterLevel", &GameEngine::monsterLevel, nullptr},
        {"monsterExperience", &GameEngine::monsterExperience, nullptr},
        {"averagePartyLevel", &GameEngine::averagePartyLevel, nullptr},
        {"currentPlayerLevel", &GameEngine::playerLevel, nullptr},
    };
    for (const auto& variable : variables) {
        if (std::strcmp(variable.name, name) != 0)
            continue;
        const unsigned stored = variable.member != nullptr ? this->*variable.member : variablePlayerInfo.*variable.info;
        value = static_cast<float>(stored);
        return true;
    }
    return false;
}

// The level is stored before the event goes out, so a listener that asks the engine during Send
// already finds the new value.
void GameEngine::SetGameBalanceLevel(int level)
{
    gameBalanceLevel = static_cast<unsigned>(level);
    GameEvent_GameBalance event;
    event.level = level;
    EventManager::Get()->Send(&event, kGameBalanceEventId);
}

// Describes a game of one player, whose level therefore serves as average, minimum and maximum
// alike. The initialiser is positional and depends on the field order of PlayerInfo.
void GameEngine::ImplantStatisticRunGameInfo(unsigned difficulty, unsigned level)
{
    statisticOverride = true;
    statisticPlayerInfo = PlayerInfo{level, level, level, 1, difficulty};
}

// The inputs are stored before the equation runs, because it takes no arguments. Without an
// equation the monster's own experience is returned unchanged.
unsigned GameEngine::CalculateExperienceReward(unsigned newMonsterLevel, uint32_t player, unsigned newMonsterExperience)
{
    const PlayerManagerClient* players = GetPlayerManagerClient();
    averagePartyLevel = players != nullptr ? players->GetAveragePartyLevel(player) : 0;
    monsterLevel = newMonsterLevel;
    monsterExperience = newMonsterExperience;
    GetPlayerInfo(variablePlayerInfo);
    if (experienceEquation == nullptr)
        return newMonsterExperience;
    return RoundedNonNegative((*experienceEquation)());
}

unsigned GameEngine::GetPlayerDeathExperiencePenalty(Player* player, uint32_t killerId)
{
    // Reset first, so that a killer that is not a Character, or no longer exists, does not leave
    // the values of an earlier calculation behind.
    monsterLevel = 0;
    monsterExperience = 0;
    if (const Character* killer = ObjectManager::Get()->GetObject<Character>(killerId)) {
        monsterLevel = killer->GetCharLevel();
        monsterExperience = killer->GetExperiencePoints();
    }
    playerLevel = player != nullptr ? player->GetCharLevel() : 0;
    GetPlayerInfo(variablePlayerInfo);
    // A missing equation starts from 0, yet the clamp below can still raise that to
    // deathPenaltyMin. The upper bound is never below the lower one, which std::clamp requires:
    // with a minimum of 10 and a maximum of 5 the range is 10 to 10.
    const unsigned penalty = deathPenaltyEquation != nullptr ? RoundedNonNegative((*deathPenaltyEquation)()) : 0u;
    // Compared as signed numbers: a record may give a negative bound.
    const int64_t clamped = std::clamp<int64_t>(penalty, deathPenaltyMin, std::max(deathPenaltyMin, deathPenaltyMax));
    // With bounds of -20 and -5 the clamp yields -5, which would wrap to a huge unsigned penalty
    // without this floor.
    return static_cast<unsigned>(std::max<int64_t>(clamped, 0));
}

// Keeps one amount per player; a later loss replaces the earlier one and is not added to it.
void GameEngine::RegisterExperienceLoss(uint32_t player, int amount)
{
    experienceLosses[player] = amount;
}

// Truncates rather than rounds: a multiplier of 0.5 and a loss of 101 give 50. A player without a
// registered loss, or a product that is not positive, gives 0. The registered loss stays in place.
unsigned GameEngine::GetPlayerExperienceRedemptionAmount(uint32_t player) const
{
    const auto found = experienceLosses.find(player);
    const int lost = found != experienceLosses.end() ? found->second : 0;
    const float amount = redemptionMultiplier * static_cast<float>(lost);
    return amount > 0.0f ? static_cast<unsigned>(amount) : 0u;
}

// Stops silently if the id is not a Player or nothing is due. The notification depends on the
// player being the local one, the network bonus on send, so either can happen without the other.
void GameEngine::PlayerExperienceRedemption(uint32_t player, bool send)
{
    if (ObjectManager::Get()->GetObject<Player>(player) == nullptr)
        return;
    const unsigned amount = GetPlayerExperienceRedemptionAmount(player);
    if (amount == 0)
        return;
    Bonus bonus;
    bonus.experiencePoints = static_cast<int32_t>(amount);
    bonus.recipient = player;
    if (player == GetPlayerId()) {
        const char16_t* text = LocalizationManager::Instance()->Localize("xtagGrave03", static_cast<int>(amount));
        AddUINotification(6, text != nullptr ? std::u16string(text) : std::u16string());
    }
    if (send && currentInterface != nullptr)
        currentInterface->HandleBonusToClient(bonus, player);
}

// Merges hits into one line per attacker and victim. If pet 7 belongs to player 3 and deals 10,
// and player 3 then deals 5, the victim has the single line {3, 15}. Players as victims are turned
// away before the map is indexed, so they get no empty entry.
void GameEngine::RegisterDamage(uint32_t victim, uint32_t attacker, float damage)
{
    if (!IsServerOrSingle())
        return;
    if (ObjectManager::Get()->GetObject<Player>(victim) != nullptr)
        return;
    const uint32_t booked = GetMasterAttacker(attacker);
    std::vector<DamageLine>& lines = damageRegistry[victim];
    for (DamageLine& line : lines)
        if (line.attacker == booked) {
            line.damage += damage;
            return;
        }
    lines.push_back({booked, damage});
}

void GameEngine::RemoveDamageEntry(uint32_t victim)
{
    if (!IsServerOrSingle())
        return;
    damageRegistry.erase(victim);
}

float GameEngine::GetTotalDamageDone(uint32_t victim) const
{
    if (!IsServerOrSingle())
        return 0.0f;
    const auto found = damageRegistry.find(victim);
    if (found == damageRegistry.end())
        return 0.0f;
    float total = 0.0f;
    for (const DamageLine& line : found->second)
        total += line.damage;
    return total;
}

// Compares the id as given. Damage of a pet is booked under its master, so the master's id has to
// be passed to find it.
float GameEngine::GetDamageByAttacker(uint32_t attacker, uint32_t victim) const
{
    if (!IsServerOrSingle())
        return 0.0f;
    const auto found = damageRegistry.find(victim);
    if (found == damageRegistry.end())
        return 0.0f;
    float total = 0.0f;
    for (const DamageLine& line : found->second)
        if (line.attacker == attacker)
            total += line.damage;
    return total;
}

// The result is a fraction, not a number out of 100: 15 of 60 points gives 0.25.
float GameEngine::GetPlayerDamagePercent(uint32_t attacker, uint32_t victim) const
{
    // Nothing registered, or a total of 0, gives no share rather than a division by zero.
    const float total = GetTotalDamageDone(victim);
    if (total == 0.0f)
        return 0.0f;
    return GetDamageByAttacker(attacker, victim) / total;
}

// Follows a single step from pet to master. An id without a master, or one that is not a
// Character, comes back unchanged.
uint32_t GameEngine::GetMasterAttacker(uint32_t id) const
{
    const Character* character = ObjectManager::Get()->GetObject<Character>(id);
    if (character != nullptr && character->GetMasterId() != 0)
        return character->GetMasterId();
    return id;
}

void GameEngine::HandleBonusToServerInbound(const Bonus& bonus, const WorldVec3& position, uint32_t killer)
{
    if (PlayerManagerServer* server = GetPlayerManagerServer())
        server->HandleBonus(bonus, position, killer);
}

void GameEngine::OnCreatureDeath(const GameEvent_CreatureDeath& event)
{
    if (!IsServerOrSingle())
        return;
    if (const Character* dead = ObjectManager::Get()->GetObject<Character>(event.objectId)) {
        Bonus bonus;
        bonus.source = event.objectId;
        HandleBonusToServerInbound(bonus, dead->GetCoords().GetOrigin(), GetMasterAttacker(event.attackerId));
    }
    // Erased after the bonus was handled, so the damage shares can still be queried during that
    // call. This also runs when the dead object could not be found, which keeps the registry from
    // holding on to its id.
    RemoveDamageEntry(event.objectId);
    if (GetNormalizedPath(event.recordName).find("hadesform3") != std::string::npos)
        GameWonMsg(event.attackerId);
}

// Has an effect if the winner is in the game and shares a party with the local player. The
// autosave happens before the difficulty check, so it takes place even when no progress is
// recorded.
void GameEngine::GameWon(uint32_t killer)
{
    const uint32_t winner = GetMasterAttacker(killer);
    const PlayerManagerClient* players = GetPlayerManagerClient();
    if (players == nullptr || !players->IsPlayerInGame(winner))
        return;
    if (!partyManager->AreInPartyTogether(winner, GetPlayerId()))
        return;
    if (userInterface != nullptr)
        userInterface->GameWon();
    AutoSave();

    Player* mainPlayer = GetMainPlayer();
    int difficulty = static_cast<int>(GetGameDifficulty());
    // A win below the recorded difficulty changes nothing. Below Legendary the value is raised by
    // one before it is stored: a win at 0 records 1, a second win at 0 then stops here, and a win
    // at 1 passes.
    if (mainPlayer == nullptr || difficulty < static_cast<int>(mainPlayer->GetGreatestDifficultyCompleted()))
        return;
    if (difficulty != GameDifficultyLegendary) {
        playerUnlockedLevel = true;
        ++difficulty;
    }
    mainPlayer->SetGreatestDifficultyCompleted(static_cast<GameDifficulty>(difficulty));
    if (userInterface != nullptr)
        userInterface->SaveGame(static_cast<GameDifficulty>(difficulty));
}

// Both indices are checked because they arrive as plain integers; anything outside the matrix is
// refused instead of read.
CharacterActionPermission GameEngine::CheckPlayerAction(int requested, int running) const
{
    if (requested < 0 || requested >= kNumCharacterActionTypes || running < 0 || running >= kNumCharacterActionTypes)
        return CharacterActionPermissionRefuse;
    return actionMatrix[requested][running];
}

// The cast keeps 16 bits, so seedMaximum has to stay within 65535 for the seed to remain inside
// the configured range.
unsigned short GameEngine::GetRandomSeed()
{
    return static_cast<unsigned short>(randomGen.IGenerate(seedMinimum, seedMaximum));
}

void GameEngine::InitializeActionMatrix()
{
    // Rows: the requested action type; columns: the running one.
    static const char* const kRows[kNumCharacterActionTypes] = {
        "2222222222222222222222", // 0
        "0220202222222222110112", // 1 IdleAction
        "2222222222222222222222", // 2
        "0022222222222222111222", // 3 LongIdleAction
        "0020001102222202022112", // 4 MoveToAction
        "0020001102222202022112", // 5 WalkAction
        "0020001202222202022222", // 6 PickUpAction
        "0020111102222202022112", // 7 UseAction
        "0020000112222202022222", // 8 AttackAction
        "0020000100000202022112", // 9 TakeStunAction
        "0020000100000202022112", // 10 TakeSleepAction
        "0020000100000202022112", // 11 ImmobilizeAction
        "0020000100000202022112", // 12 TakeTrapAction
        "0020000000000202002000", // 13 DieAction
        "0020110102222222022221", // 14 ChatAction
        "2222222222222222222222", // 15 LookAtAction
        "0020000001111222222222", // 16 PlayAnimationAction
        "0020222222222022022222", // 17 SpawnAction
        "0020002222222022022222", // 18 RespawnAction
        "0020102202222002022212", // 19
        "0020002202222002022222", // 20
        "0020002202222012022221", // 21 EngageNpcAction
    };
    // Each digit's distance from '0' is the numeric CharacterActionPermission. Requesting 8 while
    // 7 is running reads the eighth character of row 8, a '1'. A new action type needs both a new
    // row and one more digit in every row, as the string lengths are not checked.
    for (int requested = 0; requested < kNumCharacterActionTypes; ++requested)
        for (int running = 0; running < kNumCharacterActionTypes; ++running)
            actionMatrix[requested][running] = static_cast<CharacterActionPermission>(kRows[requested][running] - '0');
}

} // namespace GAME
