/*
 * Tests the rules half of GameEngine: experience rewards and penalties computed from record
 * equations, the damage registry, creature deaths, winning the game, the action matrix, random
 * seeds and the balance event. Each test builds its engine through the fixture's Make, which
 * mounts a record first when fields are given, and then drives it by direct calls or by events
 * sent through EventManager. Creatures and players come from the global ObjectManager, so their
 * lifetime is not tied to the engine, and teardown drops the engine before the objects. Tests that
 * hand the engine a player or a UI take the pointer back before the pointee goes.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/EventManager.h"
#include "Engine/Framework/EngineCallTrace.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Creatures/Monster.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameUIInterface.h"
#include "Support/Game/RecordingGameUI.h"
#include "Support/EntityTestPeer.h"
#include "Support/GameRecordWriter.h"

namespace GAME {
namespace {

// Where Record writes. It points at a vector local to the running test, so it has to be null again
// before that vector goes out of scope.
std::vector<std::string>* gTrace = nullptr;

// The trace hook is a plain function that receives nothing but the call's name, so the destination
// has to come from a global.
void Record(const char* call)
{
    if (gTrace != nullptr)
        gTrace->push_back(call);
}

// Collects the level of each balance event while it lives. Registration is tied to the object's
// lifetime, so the event manager is not left holding a pointer to a dead listener.
class BalanceListener : public EventHandlerInterface
{
public:
    BalanceListener() { EventManager::Get()->Register(kGameBalanceEventId, this); }
    ~BalanceListener() override { EventManager::Get()->UnRegister(kGameBalanceEventId, this); }
    void HandleEvent(const GameEvent* event) override
    {
        // The unchecked cast relies on the listener being registered for the balance event id
        // alone.
        levels.push_back(static_cast<const GameEvent_GameBalance*>(event)->level);
    }
    const char* GetHandlerTypeName() const override { return "BalanceListener"; }
    std::vector<int> levels;
};

} // namespace

class GameEngineRulesTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Clears the global only when it refers to this test's engine, and before that engine is
        // destroyed, so nothing can reach a dead one through it.
        if (gGameEngine == rules.get())
            gGameEngine = nullptr;
        // The engine goes first, while the objects it may still refer to exist.
        rules.reset();
        DestroyAllObjects();
    }

    // A game engine over a record with these fields.
    void Make(std::initializer_list<GameRecordWriter::Field> fields)
    {
        GameRecordWriter records;
        // An empty list writes and mounts no record, so the engine runs on whatever it has without
        // one.
        if (fields.size() > 0) {
            records.Record(GameEngine::kRecordPath, fields);
            ASSERT_TRUE(records.Mount());
        }
        // Built after the mount, while the record writer is still alive, so the equations and
        // limits are there to be read.
        rules = std::make_unique<GameEngine>();
    }

    // The cast is unchecked, so T must fit the class name. A failed creation stays null through
    // it, which is why callers assert the result. The object manager keeps the object; the caller
    // must not delete it.
    template <class T>
    T* Make(const char* className)
    {
        return static_cast<T*>(ObjectManager::Get()->CreateObjectFromClassName(className));
    }

    // Null until Make runs. Tests that loop over cases reset it and make a new engine for each
    // one.
    std::unique_ptr<GameEngine> rules;
};

TEST_F(GameEngineRulesTest, DesignerVariablesMatchTheirExactNames)
{
    Make({{"experienceEquation", std::string("(monsterLevel*monsterExperience)+averagePartyLevel")}});
    // The variables a reward fills in.
    // The level summary counts the players whose characters are here.
    auto* present = Make<Player>("Player");
    ASSERT_NE(present, nullptr);
    present->SetCharLevel(6);
    // The character and the heartbeat both say level 6, so the expectations hold whichever of the
    // two a variable is taken from.
    PlayerNetBasicInfo info;
    info.heartbeat.playerId = present->GetObjectId();
    info.heartbeat.level = 6;
    rules->GetPlayerManagerClient()->HandlePlayerUpdate({info});
    rules->SetMarketItemCostStored(250);
    rules->SetGameDifficulty(GameDifficultyLegendary);
    // 4 * 10 + 6 = 46. The call must come before the table below, because it leaves monsterLevel
    // 4, monsterExperience 10 and averagePartyLevel 6 behind for the lookups.
    EXPECT_EQ(rules->CalculateExperienceReward(4, present->GetObjectId(), 10), 4u * 10u + 6u);

    struct Case
    {
        const char* name;
        // Empty means that the name is unknown and the lookup must return false.
        std::optional<float> value;
    };
    const Case cases[] = {
        {"averagePlayerLevel", 6.0f}, {"minPlayerLevel", 6.0f}, {"maxPlayerLevel", 6.0f},
        {"numberOfPlayers", 1.0f},    {"playerLevel", 0.0f},    {"marketItemCost", 250.0f},
        {"gameDifficultyDV", 2.0f},   {"monsterLevel", 4.0f},   {"monsterExperience", 10.0f},
        {"averagePartyLevel", 6.0f},  {"currentPlayerLevel", 0.0f},
        {"monsterlevel", std::nullopt}, {"MonsterLevel", std::nullopt}, {"monsterLevelX", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& test : cases) {
        // Starts at a value no case expects, so a result of 0 proves that the lookup wrote it,
        // even for an unknown name.
        float value = -1.0f;
        EXPECT_EQ(rules->GetDesignerVariable(test.name, value), test.value.has_value()) << test.name;
        // An unknown name gives 0 just as playerLevel does here; only the return value tells the
        // two apart.
        EXPECT_EQ(value, test.value.value_or(0.0f)) << test.name;
    }
}

TEST_F(GameEngineRulesTest, RewardsArePositiveRoundedAndPenaltiesClamped)
{
    struct RewardCase
    {
        const char* equation;
        unsigned monsterExperience;
        unsigned reward;
    };
    // The result has to fit an unsigned number: 3 * 1.5 = 4.5 becomes 5, -6 becomes 0 instead of
    // wrapping around, and the infinity from 3 / 0 becomes the largest value.
    const RewardCase rewards[] = {
        {"monsterExperience*1.5", 3, 5},  // 4.5 + 0.5
        {"monsterExperience*1.3", 3, 4},  // 3.9 + 0.5 truncated
        {"(0-monsterExperience)*2", 3, 0}, // negative: 0
        {"monsterExperience/0", 3, 0xFFFFFFFFu},
        {"0/0*monsterExperience", 3, 0},  // NaN gives nothing
    };
    for (const RewardCase& test : rewards) {
        Make({{"experienceEquation", std::string(test.equation)}});
        EXPECT_EQ(rules->CalculateExperienceReward(1, 0, test.monsterExperience), test.reward) << test.equation;
        // Same order as in TearDown, so that the next equation meets a new engine and no leftover
        // objects.
        rules.reset();
        DestroyAllObjects();
    }

    // The equation's result is held between 5 and 50. Level 1 killed by a level 2 monster gives 1
    // * 10 + 2 = 12, which passes unchanged.
    Make({{"deathPenaltyEquation", std::string("(playerLevel*10)+monsterLevel")},
          {"deathPenaltyMin", 5},
          {"deathPenaltyMax", 50}});
    auto* player = Make<Player>("Player");
    auto* killer = Make<Monster>("Monster");
    ASSERT_NE(player, nullptr);
    ASSERT_NE(killer, nullptr);
    // This level counts only in the row that passes the killer's id; with id 0 monsterLevel is 0.
    killer->SetCharLevel(2);
    struct PenaltyCase
    {
        unsigned playerLevel;
        uint32_t killer;
        unsigned penalty;
    };
    const PenaltyCase penalties[] = {
        {0, 0, 5},                       // 0, raised to the minimum
        {1, 0, 10},
        {1, killer->GetObjectId(), 12},  // the killer's level counts
        {9, 0, 50},                      // 90, cut to the maximum
    };
    for (const PenaltyCase& test : penalties) {
        // The penalty follows the level the player has at the time of the call, so one player
        // serves all rows.
        player->SetCharLevel(test.playerLevel);
        EXPECT_EQ(rules->GetPlayerDeathExperiencePenalty(player, test.killer), test.penalty) << test.playerLevel;
    }
}

TEST_F(GameEngineRulesTest, RedemptionGivesBackAShareOfTheLoss)
{
    Make({});
    auto* player = Make<Player>("Player");
    ASSERT_NE(player, nullptr);
    const uint32_t id = player->GetObjectId();
    // A player without a registered loss gets 0.
    EXPECT_EQ(rules->GetPlayerExperienceRedemptionAmount(id), 0u);
    rules->RegisterExperienceLoss(id, 301);
    rules->RegisterExperienceLoss(id, 101); // replaces
    // Half of the latest loss, rounded down: 101 / 2 = 50. Keeping the first loss would give 150,
    // and adding both up would give 201.
    EXPECT_EQ(rules->GetPlayerExperienceRedemptionAmount(id), 50u);

    // Only the main player is told.
    LocalizationManager::Instance()->AddTagToMap("xtagGrave03=Experience recovered", "test", false);
    rules->PlayerExperienceRedemption(id, false);
    EXPECT_TRUE(rules->GetUINotifications().empty());
    // From here on the id belongs to the main player, so the same call now queues its message.
    rules->SetPlayer(player);
    rules->PlayerExperienceRedemption(id, false);
    ASSERT_EQ(rules->GetUINotifications().size(), 1u);
    EXPECT_EQ(rules->GetUINotifications()[0].type, 6);
    EXPECT_EQ(rules->GetUINotifications()[0].texts, std::vector<std::u16string>{u"Experience recovered"});
    // Drops the added tag, so later tests do not find it.
    LocalizationManager::Destroy();
    // Nothing for an id that is no player.
    rules->PlayerExperienceRedemption(id + 1000, true);
    // Still the one notification from before.
    EXPECT_EQ(rules->GetUINotifications().size(), 1u);
    rules->SetPlayer(nullptr);

    // The world's losses go with the world.
    rules->UnloadWorld();
    EXPECT_EQ(rules->GetPlayerExperienceRedemptionAmount(id), 0u);
}

TEST_F(GameEngineRulesTest, TheDamageRegistryBooksOnTheAuthorityOnly)
{
    Make({});
    auto* monster = Make<Monster>("Monster");
    auto* player = Make<Player>("Player");
    auto* pet = Make<Monster>("Monster");
    auto* other = Make<Player>("Player");
    ASSERT_TRUE(monster && player && pet && other);
    // With a master set, the pet's damage counts for the player.
    pet->SetMasterId(player->GetObjectId());
    const uint32_t victim = monster->GetObjectId();

    EXPECT_EQ(rules->GetPlayerDamagePercent(player->GetObjectId(), victim), 0.0f) << "nothing registered";
    rules->RegisterDamage(victim, player->GetObjectId(), 30.0f);
    rules->RegisterDamage(victim, pet->GetObjectId(), 20.0f); // booked to its master
    rules->RegisterDamage(victim, other->GetObjectId(), 50.0f);
    // 30 + 20 + 50. The player holds 30 + 20 = 50 of it, a share of 0.5.
    EXPECT_EQ(rules->GetTotalDamageDone(victim), 100.0f);
    EXPECT_EQ(rules->GetDamageByAttacker(player->GetObjectId(), victim), 50.0f);
    // The pet has no share of its own, otherwise its 20 would count twice.
    EXPECT_EQ(rules->GetDamageByAttacker(pet->GetObjectId(), victim), 0.0f);
    EXPECT_EQ(rules->GetPlayerDamagePercent(player->GetObjectId(), victim), 0.5f);
    EXPECT_EQ(rules->GetPlayerDamagePercent(other->GetObjectId(), victim), 0.5f);
    EXPECT_EQ(rules->GetMasterAttacker(pet->GetObjectId()), player->GetObjectId());
    // An id without a master is returned unchanged.
    EXPECT_EQ(rules->GetMasterAttacker(12345), 12345u);

    // Damage to a player is never registered.
    rules->RegisterDamage(player->GetObjectId(), monster->GetObjectId(), 10.0f);
    EXPECT_EQ(rules->GetTotalDamageDone(player->GetObjectId()), 0.0f);

    // A total of 0 gives no share.
    rules->RegisterDamage(other->GetObjectId() + 1000, player->GetObjectId(), 0.0f);
    // Without a special case this would be 0 / 0, which is NaN and not 0.
    EXPECT_EQ(rules->GetPlayerDamagePercent(player->GetObjectId(), other->GetObjectId() + 1000), 0.0f);

    // A client books nothing and answers 0.
    rules->SetAsNetworkClient();
    rules->RegisterDamage(victim, player->GetObjectId(), 10.0f);
    // The 100 booked earlier is hidden rather than erased, as the next check shows.
    EXPECT_EQ(rules->GetTotalDamageDone(victim), 0.0f);
    rules->SetAsNetworkStub();
    // 100 and not 110: the 10 sent while a client was dropped, not held back for later.
    EXPECT_EQ(rules->GetTotalDamageDone(victim), 100.0f);

    rules->RemoveDamageEntry(victim);
    EXPECT_EQ(rules->GetTotalDamageDone(victim), 0.0f);
    // Gives UnloadWorld an entry to clear, since the previous one has just been removed.
    rules->RegisterDamage(victim, player->GetObjectId(), 10.0f);
    rules->UnloadWorld();
    EXPECT_EQ(rules->GetTotalDamageDone(victim), 0.0f) << "a past world's ids never collect";
}

TEST_F(GameEngineRulesTest, ACreatureDeathHandsOverItsBonusAndTheLastBossWinsTheGame)
{
    Make({});
    gGameEngine = rules.get();
    RecordingGameUI ui;
    rules->SetUI(&ui);
    auto* player = Make<Player>("Player");
    auto* monster = Make<Monster>("Monster");
    ASSERT_TRUE(player && monster);
    rules->SetPlayer(player);
    // Books an entry, so that its removal by the death event can be seen.
    rules->RegisterDamage(monster->GetObjectId(), player->GetObjectId(), 5.0f);

    std::vector<std::string> calls;
    gTrace = &calls;
    // Tracing covers only the first event. It is switched off before the vector it fills goes
    // away.
    SetEngineCallTrace(&Record);
    GameEvent_CreatureDeath death;
    death.recordName = "Records/Creatures/Monster/Wolf.dbr";
    death.objectId = monster->GetObjectId();
    death.attackerId = player->GetObjectId();
    EventManager::Get()->Send(&death, kCreatureDeathEventId);
    SetEngineCallTrace(nullptr);
    gTrace = nullptr;
    EXPECT_EQ(calls, std::vector<std::string>{"PlayerManagerServer::HandleBonus"});
    EXPECT_EQ(rules->GetTotalDamageDone(monster->GetObjectId()), 0.0f) << "the entry is removed";
    // An ordinary creature's death does not reach the UI.
    EXPECT_TRUE(ui.calls.empty());

    // Any mix of case, either separator.
    death.recordName = "Records/Creatures/Hades/HadesForm3.dbr";
    EventManager::Get()->Send(&death, kCreatureDeathEventId);
    // The same calls as in the Normal row of the next test: the boss's death runs the whole
    // winning sequence for the attacker.
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"GameWon", "SaveGame", "SaveGame 1"}));

    // A client leaves creature deaths to the server.
    ui.calls.clear();
    rules->SetAsNetworkClient();
    EventManager::Get()->Send(&death, kCreatureDeathEventId);
    EXPECT_TRUE(ui.calls.empty());
    rules->SetAsNetworkStub();
    rules->SetPlayer(nullptr);
    // The recording UI is local to this test and is gone before TearDown destroys the engine.
    rules->SetUI(nullptr);
}

TEST_F(GameEngineRulesTest, WinningUnlocksTheNextDifficultyOnce)
{
    struct Case
    {
        GameDifficulty current;
        GameDifficulty completed;
        GameDifficulty completedAfter;
        bool unlocked;
        std::vector<std::string> calls;
    };
    // The greatest completed difficulty moves up one step only when the current one equals it.
    // Legendary has nothing above it, so nothing is unlocked, yet the second save still happens.
    // When the completed one is already higher, the second save is left out too.
    const Case cases[] = {
        {GameDifficultyNormal, GameDifficultyNormal, GameDifficultyEpic, true, {"GameWon", "SaveGame", "SaveGame 1"}},
        {GameDifficultyEpic, GameDifficultyEpic, GameDifficultyLegendary, true, {"GameWon", "SaveGame", "SaveGame 2"}},
        {GameDifficultyLegendary, GameDifficultyLegendary, GameDifficultyLegendary, false,
         {"GameWon", "SaveGame", "SaveGame 2"}},
        // Epic already completed: winning Normal changes nothing after the auto-save.
        {GameDifficultyNormal, GameDifficultyEpic, GameDifficultyEpic, false, {"GameWon", "SaveGame"}},
    };
    for (const Case& test : cases) {
        // A new engine for each case, so an unlock from an earlier row cannot carry over.
        Make({});
        RecordingGameUI ui;
        rules->SetUI(&ui);
        auto* player = Make<Player>("Player");
        ASSERT_NE(player, nullptr);
        rules->SetPlayer(player);
        player->SetGreatestDifficultyCompleted(test.completed);
        rules->SetGameDifficulty(test.current);
        rules->GameWon(player->GetObjectId());
        EXPECT_EQ(player->GetGreatestDifficultyCompleted(), test.completedAfter);
        EXPECT_EQ(rules->GetPlayerUnlockedLevel(), test.unlocked);
        EXPECT_EQ(ui.calls, test.calls);

        // A killer who is no listed player, or not partied with us, wins nothing here.
        ui.calls.clear();
        rules->GameWon(player->GetObjectId() + 1000);
        EXPECT_TRUE(ui.calls.empty());
        // Player and UI are detached while both still exist; then the engine goes, and the objects
        // last.
        rules->SetPlayer(nullptr);
        rules->SetUI(nullptr);
        rules.reset();
        DestroyAllObjects();
    }
}

TEST_F(GameEngineRulesTest, TheActionMatrixAnswersEveryPair)
{
    Make({});
    // Rows: the requested type; columns: the running one. 0 run, 1 queue, 2 refuse.
    const char* const grid[kNumCharacterActionTypes] = {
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
    for (int requested = 0; requested < kNumCharacterActionTypes; ++requested)
        for (int running = 0; running < kNumCharacterActionTypes; ++running)
            EXPECT_EQ(rules->CheckPlayerAction(requested, running), grid[requested][running] - '0')
                << requested << " while " << running;
    // Types run from 0 to 21. One step outside at either end must be refused, not looked up in the
    // table.
    EXPECT_EQ(rules->CheckPlayerAction(22, 0), CharacterActionPermissionRefuse);
    EXPECT_EQ(rules->CheckPlayerAction(0, -1), CharacterActionPermissionRefuse);
}

TEST_F(GameEngineRulesTest, SeedsAndBalance)
{
    Make({});
    // Many draws, because a single one would hardly ever show a 0 or a value above 32767.
    for (int i = 0; i < 20000; ++i) {
        const unsigned short seed = rules->GetRandomSeed();
        ASSERT_GE(seed, 1);
        ASSERT_LE(seed, 32767);
    }
    BalanceListener listener;
    rules->SetGameBalanceLevel(7);
    EXPECT_EQ(rules->GetBalanceDifficulty(), 7u);
    // Exactly one event for one change of level.
    EXPECT_EQ(listener.levels, std::vector<int>{7});
}

} // namespace GAME
