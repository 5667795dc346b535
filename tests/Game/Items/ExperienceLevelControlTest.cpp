/*
 * Tests how a character's level control turns experience into levels, points, events and saves.
 * The fixture writes level records and hero records that name them, then builds a game engine
 * whose UI is replaced by a recorder. Most tests make a fresh character, feed its control
 * experience and compare the resulting state with a table of cases. Side effects are read from
 * outside the control: skill-point events through a registered handler, saves from the recorded UI
 * calls, and tutorial pages from the engine.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/EventManager.h"
#include "Game/Characters/Character.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEvents.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/Game/RecordingGameUI.h"

namespace GAME {
namespace {

// Counts the skill-point events of one character.
class SkillPointEventCount : public EventHandlerInterface
{
public:
    // Registration lasts exactly as long as the object. The event manager is given a raw pointer,
    // so the destructor must take it back before a counter local to a loop pass goes away.
    SkillPointEventCount() { EventManager::Get()->Register(kSkillPointsChangedEventId, this); }
    ~SkillPointEventCount() override { EventManager::Get()->UnRegister(kSkillPointsChangedEventId, this); }
    void HandleEvent(const GameEvent* event) override
    {
        // The cast is unchecked; it holds because the handler registers for this one event id.
        ids.push_back(static_cast<const GameEvent_SkillPointsChanged*>(event)->objectId);
    }
    const char* GetHandlerTypeName() const override { return "SkillPointEventCount"; }
    std::vector<uint32_t> ids;
};

// A level record whose formula asks playerLevel x 100 in all (level 2 at
// 100, 3 at 200, 4 at 300, 5 at 400) up to level 5, granting 2
// attribute and 1 skill point a level; heroes with it, without a level file
// and with a formula that does not parse.
class ExperienceLevelControlTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        records.Record("Records/Test/Levels.dbr", {{"characterModifierPoints", 2},
                                                  {"skillModifierPoints", 1},
                                                  {"maxPlayerLevel", 5},
                                                  {"experienceLevelEquation", std::string("playerLevel*100")}});
        // The open parenthesis is what keeps this formula from parsing, while the top level of 3
        // is still read.
        records.Record("Records/Test/BadLevels.dbr",
                       {{"maxPlayerLevel", 3}, {"experienceLevelEquation", std::string("playerLevel*(")}});
        records.Record("Records/Test/Hero.dbr",
                       {{"Class", std::string("Character")}, {"levelFileName", std::string("Records/Test/Levels.dbr")}});
        records.Record("Records/Test/Plain.dbr", {{"Class", std::string("Character")}});
        // The 0.6 makes every threshold fractional, so rounding shows: level 2 is asked at 100.6,
        // which becomes 101, where cutting off would give 100. Ten levels leave room to pass level
        // 8 in one gain.
        records.Record("Records/Test/TenLevels.dbr", {{"maxPlayerLevel", 10},
                                                     {"experienceLevelEquation", std::string("(playerLevel*100)+0.6")}});
        records.Record("Records/Test/Veteran.dbr", {{"Class", std::string("Character")},
                                                   {"levelFileName", std::string("Records/Test/TenLevels.dbr")}});
        records.Record("Records/Test/Bad.dbr", {{"Class", std::string("Character")},
                                               {"levelFileName", std::string("Records/Test/BadLevels.dbr")}});
        MakeGameEngine().SetUI(&ui);
        // With auto-save on, each level gained reaches the recorder as a "SaveGame" call, which
        // Saves() counts.
        rules->SetAutoSave(true);
    }
    void TearDown() override
    {
        // The engine holds a pointer to the fixture's own recorder, so it is detached before the
        // base class tears the world down.
        rules->SetUI(nullptr);
        CharacterWorldTest::TearDown();
    }

    // Makes a new character on each call, so every case starts at level 1 with no experience. The
    // reference points into that character and is valid only while it lives.
    ExperienceLevelControl& Control(const char* record)
    {
        Character* character = MakeCharacter(record);
        EXPECT_NE(character, nullptr);
        return character->GetLevelControl();
    }
    int Saves() const
    {
        int count = 0;
        for (const std::string& call : ui.calls)
            count += call == "SaveGame";
        return count;
    }

    RecordingGameUI ui;
};

TEST_F(ExperienceLevelControlTest, GainsRaiseEveryLevelCrossedAndTheTopKeepsItsThreshold)
{
    const struct
    {
        const char* name;
        std::vector<unsigned> gains;
        unsigned level;
        unsigned experience;
        unsigned skillPoints;
        // One per level crossed, not per gain: a single gain of 350 passes 100, 200 and 300 and so
        // gives three.
        int events; // skill-point events and auto-saves alike
    } cases[] = {
        {"below the first threshold", {99}, 1, 99, 0, 0},
        {"exactly on it", {100}, 2, 100, 1, 1},
        {"three thresholds at once", {350}, 4, 350, 3, 3},
        {"in steps", {100, 100, 100}, 4, 300, 3, 3},
        {"past the top: back to the top's threshold", {100000}, 5, 400, 4, 4},
        {"on the top: nothing more is kept", {400, 1}, 5, 400, 4, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder is shared by all cases; without clearing, the saves of earlier ones would
        // be counted again.
        ui.calls.clear();
        ExperienceLevelControl& control = Control("Records/Test/Hero.dbr");
        // Created after the hero and before the first gain, so it counts only what the gains
        // raise.
        SkillPointEventCount events;
        bool gained = false;
        // The call stands left of the "or" so that it runs for every gain; the other way round,
        // the first success would skip the rest.
        for (unsigned gain : c.gains)
            gained = control.ReceiveExperience(gain) || gained;
        EXPECT_EQ(gained, c.level > 1);
        EXPECT_EQ(control.GetLevel(), c.level);
        EXPECT_EQ(control.GetExperience(), c.experience);
        EXPECT_EQ(control.GetSkillPoints(), c.skillPoints);
        // Level 4 means three levels gained: 3 skill points and 6 attribute points.
        EXPECT_EQ(control.GetModifierPoints(), c.skillPoints * 2);
        EXPECT_EQ(static_cast<int>(events.ids.size()), c.events);
        EXPECT_EQ(Saves(), c.events);
    }
}

// Thresholds are the formula's value rounded to the nearest whole number, and
// the main player's eighth level opens the tutorial's page 20.
TEST_F(ExperienceLevelControlTest, ThresholdsRoundAndTheMainPlayersEighthLevelOpensItsPage)
{
    // The formula takes the level being left: level 8 is reached at 7 * 100 + 0.6, rounded to 701,
    // and level 10 at 901.
    const struct
    {
        const char* name;
        unsigned experience;
        bool mainPlayer;
        unsigned level;
        bool page;
    } cases[] = {
        {"100.6 rounds up: 100 is short", 100, true, 1, false},
        {"on the rounded threshold", 101, true, 2, false},
        {"level 7 opens nothing", 601, true, 7, false},
        {"level 8", 701, true, 8, true},
        {"past level 8 at once", 901, true, 10, true},
        {"another character's level 8", 701, false, 8, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Unlocked pages stay with the engine, so a page opened by one case would otherwise still
        // be open in the next.
        rules->ResetTutorialState();
        Character* character = MakeCharacter("Records/Test/Veteran.dbr");
        ASSERT_NE(character, nullptr);
        // Must come before the gain, since the page opens while levels are being raised. The last
        // case passes 0, so the character that reaches level 8 is not the main player.
        rules->GetPlayerManagerClient()->SetMainPlayer(c.mainPlayer ? character->GetObjectId() : 0);
        character->GetLevelControl().ReceiveExperience(c.experience);
        EXPECT_EQ(character->GetLevelControl().GetLevel(), c.level);
        EXPECT_EQ(rules->IsTutorialPageUnlocked(20), c.page);
        // No other page may open either, also when level 8 is passed on the way to 10.
        for (unsigned page = 0; page < GameEngine::kNumTutorialPages; ++page) {
            if (page != 20)
                EXPECT_FALSE(rules->IsTutorialPageUnlocked(page)) << page;
        }
    }
}

TEST_F(ExperienceLevelControlTest, WithoutALevelFileOrAFormulaThereIsNoExperienceToKeep)
{
    ExperienceLevelControl& plain = Control("Records/Test/Plain.dbr");
    EXPECT_EQ(plain.GetMaxLevel(), 0u);
    // With a top level of 0 there is nothing to climb to: the gain is refused and the level stays
    // at 1.
    EXPECT_FALSE(plain.ReceiveExperience(500));
    EXPECT_EQ(plain.GetLevel(), 1u);
    EXPECT_EQ(plain.GetExperience(), 0u) << "the last threshold of a control without formula";
    EXPECT_EQ(plain.GetStrengthIncrement(), 1) << "increments default to one a point";
    EXPECT_EQ(plain.GetLifeIncrement(), 1);

    // A formula that does not parse leaves every threshold at 0: the gain
    // climbs straight to the top.
    ExperienceLevelControl& bad = Control("Records/Test/Bad.dbr");
    EXPECT_FALSE(bad.HasLevelEquation());
    EXPECT_TRUE(bad.ReceiveExperience(1));
    EXPECT_EQ(bad.GetLevel(), 3u);
    // The climb ends at the top level, whose threshold is 0 here, so even the 1 point received is
    // not kept.
    EXPECT_EQ(bad.GetExperience(), 0u);
}

// A loss stops at the threshold of the current level, and the return value is what was really
// taken. From 250 at level 3, losing 100 would leave 150; it stops at 200 and returns 50.
TEST_F(ExperienceLevelControlTest, LosingExperienceNeverCostsALevel)
{
    const struct
    {
        unsigned have;
        unsigned lose;
        unsigned left;
        unsigned lost;
    } cases[] = {
        {250, 30, 220, 30},  // level 3 (200): above its threshold
        {250, 100, 200, 50}, // only the part above the threshold
        {200, 10, 200, 0},   // on the threshold
        {50, 4000000000u, 0, 50}, // level 1 goes down to 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.have) + " - " + std::to_string(c.lose));
        ExperienceLevelControl& control = Control("Records/Test/Hero.dbr");
        control.ReceiveExperience(c.have);
        // Read after the gain and before the loss, to compare with afterwards.
        const unsigned level = control.GetLevel();
        EXPECT_EQ(control.LoseExperience(c.lose), c.lost);
        EXPECT_EQ(control.GetExperience(), c.left);
        EXPECT_EQ(control.GetLevel(), level);
    }
}

TEST_F(ExperienceLevelControlTest, TheDumpListsEachLevelWithTheExperienceItIsReachedAt)
{
    ExperienceLevelControl& control = Control("Records/Test/Hero.dbr");
    // Compared line by line including the padding, so a change of column width fails too. No
    // experience is given first: the rows come from the level record, up to its top level of 5.
    const std::vector<std::string> expected = {
        "Level                       Experience",
        "--------------------------------------",
        "  1                                     0",
        "  2                                   100",
        "  3                                   200",
        "  4                                   300",
        "  5                                   400",
        "--------------------------------------",
    };
    EXPECT_EQ(control.GetExperienceLevelTable(), expected);
}

} // namespace
} // namespace GAME
