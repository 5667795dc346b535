/*
 * Feeds a PlayStats the calls a running game would make and compares its counters and its two text
 * reports with values worked out by hand. Each test builds its own objects, passes in kills,
 * damage, experience or frame time in milliseconds, and reads either a getter or the lines that
 * Dump or Display has built. Two inputs come from outside the object: the current difficulty, held
 * by the fixture's game engine, and the score formula, which arrives from a mounted record when
 * the pre-run event is sent. Both must be in place before the call that depends on them.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/EventManager.h"
#include "Game/Items/PlayStats.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEvents.h"
#include "Support/Game/RulesEngineFixture.h"
#include "Support/GameRecordWriter.h"

namespace GAME {
// Named, not anonymous: the unity build joins the test files of a folder.
namespace PlayStatsTestLocal {

// Statistics on an engine (for the reports and records) with a game engine
// for the difficulty.
class PlayStatisticsTest : public RulesEngineFixture
{
protected:

    // Goes through the shared EventManager and names no receiver, so a test builds its PlayStats
    // first and sends the event afterwards.
    static void PreRun()
    {
        GameEvent_PreRun event;
        EventManager::Get()->Send(&event, kPreRunEventId);
    }
    // Dump has to run first, as both lists are read as it leaves them. The log's begin and end
    // come from two separate calls, so GetLogStrings must return a reference to one list; with
    // copies the two iterators would not belong together.
    static std::vector<std::string> ReportOf(PlayStats& stats)
    {
        stats.Dump();
        std::vector<std::string> lines = stats.GetRealTimeStrings();
        lines.insert(lines.end(), stats.GetLogStrings().begin(), stats.GetLogStrings().end());
        return lines;
    }
    // Whole strings are compared, so leading spaces and the number of decimals matter as much as
    // the words.
    static bool HasLine(const std::vector<std::string>& lines, const std::string& line)
    {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    GameRecordWriter records;
};

// Whole seconds of frame time add up; the rest waits for the next update.
TEST_F(PlayStatisticsTest, PlayTimeCountsWholeSecondsOfFrameTime)
{
    struct Case
    {
        std::vector<int> steps;
        uint32_t seconds;
    };
    // The second case shows the carry: 1000 + 1000 + 500 leaves 2 s and 500 ms waiting, and the
    // next 500 makes the third second. Three steps of 400 give 1200 ms, so 1 s, although no single
    // step reaches a second. 60500 + 60000 is 120500 ms, so 120 s.
    const Case cases[] = {
        {{1000, 1000, 500}, 2}, {{1000, 1000, 500, 500}, 3}, {{999}, 0}, {{400, 400, 400}, 1}, {{60500, 60000}, 120}};
    for (const Case& c : cases) {
        PlayStats stats;
        for (int step : c.steps)
            stats.Update(step);
        EXPECT_EQ(stats.GetPlayTimeInSeconds(), c.seconds) << c.steps.size();
    }
    PlayStats minutes;
    // One millisecond short of three minutes: 179999 ms is 179 whole seconds, and 179 / 60 is cut
    // to 2, not rounded to 3.
    minutes.Update(179999);
    EXPECT_EQ(minutes.GetPlayTimeInMinutes(), 2u);
}

// Kills add the victims' hits; only kind 1 sets the greatest damage; lost
// experience is kept negative; the greatest monster is kept per difficulty.
TEST_F(PlayStatisticsTest, CountersFollowTheirCallers)
{
    PlayStats stats;
    stats.IncrementKills(100, 4);
    stats.IncrementKills(50, 4);
    stats.TallyDamageInflicted(30.0f, {1, CombatAttributeType_Fire});
    // Much larger than the 30 before it, so the greatest damage would read 500 if the kind were
    // ignored.
    stats.TallyDamageInflicted(500.0f, {2, CombatAttributeType_Unknown});
    stats.LoseExperience(100);
    stats.LoseExperience(100);
    stats.IncrementLevel();
    EXPECT_EQ(stats.GetExperienceFromKills(), 150u);
    EXPECT_EQ(stats.GetHitsInflicted(), 8u);
    EXPECT_EQ(stats.GetGreatestDamageInflicted(), 30.0f) << "retaliation is not a hit of the player's";
    EXPECT_EQ(stats.GetExperienceLost(), -200);
    EXPECT_EQ(stats.GetMaxLevel(), 2u);
    const std::vector<std::string> report = ReportOf(stats);
    // 4 + 4 hits over 2 kills.
    EXPECT_TRUE(HasLine(report, "    Average hits per kill: 4.00"));
    EXPECT_TRUE(HasLine(report, "         Total Lost   -200"));

    // The setters and getters take no difficulty: they use the one the engine has at the moment of
    // the call, so it is switched before each group of calls.
    rulesOwned->SetGameDifficulty(static_cast<GameDifficulty>(0));
    stats.SetGreatestMonsterKilledName("Records/Creatures/Boar.dbr");
    stats.SetGreatestMonsterKilledLevel(5);
    rulesOwned->SetGameDifficulty(static_cast<GameDifficulty>(1));
    EXPECT_EQ(stats.GetGreatestMonsterKilledName(), "");
    EXPECT_EQ(stats.GetGreatestMonsterKilledLevel(), 0u);
    // Written under difficulty 1 to show that the entry of difficulty 0 survives: switching back
    // must still give the boar.
    stats.SetGreatestMonsterKilledName("Records/Creatures/Cyclops.dbr");
    rulesOwned->SetGameDifficulty(static_cast<GameDifficulty>(0));
    EXPECT_EQ(stats.GetGreatestMonsterKilledName(), "Records/Creatures/Boar.dbr");
}

// Each use counts under its own record, whichever was counted just before:
// a name that only starts like the last one, or that the last one starts
// with, is another record.
TEST_F(PlayStatisticsTest, SkillUsesCountUnderTheirOwnRecord)
{
    PlayStats stats;
    // The last three Strike names follow each other on purpose. If a use were matched to the
    // previous record by its beginning alone, "Strike.dbr2" and "Strike.db" would both be added to
    // "Strike.dbr", giving 5 instead of 3.
    const char* const uses[] = {"Records/Skills/Strike.dbr", "Records/Skills/Strike.dbr", "Records/Skills/Dash.dbr",
                                "Records/Skills/Strike.dbr", "Records/Skills/Strike.dbr2", "Records/Skills/Strike.db",
                                "Records/Skills/Dash.dbr"};
    for (const char* use : uses)
        stats.SkillUsed(use);
    // Leap is never used: asking for an uncounted record must answer 0.
    const struct
    {
        const char* record;
        int uses;
    } expected[] = {{"Records/Skills/Strike.dbr", 3},
                    {"Records/Skills/Dash.dbr", 2},
                    {"Records/Skills/Strike.dbr2", 1},
                    {"Records/Skills/Strike.db", 1},
                    {"Records/Skills/Leap.dbr", 0}};
    for (const auto& e : expected)
        EXPECT_EQ(stats.GetSkillUses(e.record), e.uses) << e.record;
}

// The score formula comes with game event 6 from its record; without the
// record the score is 0, and a formula that does not parse is dropped.
TEST_F(PlayStatisticsTest, TheScoreComesFromTheRecordOnPreRun)
{
    PlayStats without;
    // A kill is counted so that the score of 0 below comes from the lack of a formula and not from
    // empty counters. This part has to run before the record is mounted.
    without.IncrementKills(10, 1);
    PreRun();
    EXPECT_EQ(without.GetScore(), 0);

    records.Record(PlayStats::kScoreRecord, {Text("scoreEquation", "(numberOfKills*100)+maxLevel")});
    ASSERT_TRUE(records.Mount());
    PlayStats stats;
    stats.IncrementKills(10, 1);
    stats.IncrementKills(10, 1);
    EXPECT_EQ(stats.GetScore(), 0) << "no formula before the event";
    PreRun();
    // Two kills at the starting level 1: 2 * 100 + 1 = 201. The kills were counted before the
    // event, so the formula works on counters that already exist.
    EXPECT_EQ(stats.GetScore(), 201);
    // A marker value: the failed lookup must leave it alone. The name differs from the formula's
    // numberOfKills only in its first letter, so the lookup minds case.
    float value = -1.0f;
    EXPECT_FALSE(stats.GetDesignerVariable("NumberOfKills", value));
    EXPECT_EQ(value, -1.0f);
}

// Damage of the last 5 seconds makes the damage per second; older damage
// drops out when the report is built.
TEST_F(PlayStatisticsTest, OnlyRecentDamageCountsPerSecond)
{
    PlayStats stats;
    stats.TallyDamageInflicted(30.0f, {1, CombatAttributeType_Fire});
    stats.Update(5000);
    // Display rebuilds the real-time lines; without it the check would read an older report. 30
    // damage over the 5 second window is 6.00.
    stats.Display();
    EXPECT_TRUE(HasLine(stats.GetRealTimeStrings(), "    Damage per second: 6.00")) << "5 s old still counts";
    stats.Update(1000);
    // The first hit is now 6000 ms old and drops out, leaving 10 / 5 = 2.00. The divisor is the
    // window, not the play time; with the old hit it would be 40 / 5 = 8.00.
    stats.TallyDamageInflicted(10.0f, {1, CombatAttributeType_Fire});
    stats.Display();
    EXPECT_TRUE(HasLine(stats.GetRealTimeStrings(), "    Damage per second: 2.00"));
}

// Before a whole second of play every rate is 0.00: dividing by a play time
// of 0 would write inf or nan.
TEST_F(PlayStatisticsTest, RatesBeforeTheFirstSecondAreZero)
{
    PlayStats stats;
    stats.IncrementKills(10, 3);
    stats.TallyDamageInflicted(12.0f, {1, CombatAttributeType_Fire});
    stats.GainExperience(40);
    stats.LoseExperience(5);
    stats.UseMana(8.0f);
    // 999 ms is still 0 whole seconds, while the amounts above are not zero, so an unguarded
    // division would give inf.
    stats.Update(999);
    for (const std::string& line : ReportOf(stats))
        EXPECT_FALSE(line.ends_with("inf") || line.ends_with("nan")) << line;
    // The log lines are still those of the Dump that ReportOf made in the loop above.
    const std::vector<std::string> log = stats.GetLogStrings();
    EXPECT_TRUE(HasLine(log, "    Kills per second (whole game): 0.00"));
    EXPECT_TRUE(HasLine(log, "         CombatAttributeType::CombatAttributeType_Fire 0.00"));
    EXPECT_TRUE(HasLine(log, "         Lost per second   0.00"));
    EXPECT_TRUE(HasLine(log, "  Mana used (per second): 0.00"));
}

// The two reports of a small session, line for line.
TEST_F(PlayStatisticsTest, TheReportsReadAsPinned)
{
    PlayStats stats;
    // 125 s is the divisor of all whole-game rates below: 2 kills give 0.016, printed as 0.02, 50
    // fire damage gives 0.40 and 500 experience gives 4.00.
    stats.Update(125000);
    stats.IncrementDeaths();
    stats.IncrementKills(300, 6);
    stats.IncrementKills(200, 2);
    stats.IncrementLevel();
    stats.SkillUsed("Records/Skills/Strike.dbr");
    stats.SkillUsed("Records/Skills/Strike.dbr");
    stats.SkillUsed("Records/Skills/Dash.dbr");
    stats.TallyDamageInflicted(50.0f, {1, CombatAttributeType_Fire});
    stats.TallyDamageInflicted(25.0f, {3, CombatAttributeType_Unknown});
    stats.TallyDamageReceived(40.0f, {1, CombatAttributeType_Fire});
    stats.TallyDamageReduction(10.0f, PlayStatsDamageReductionType_Blocked);
    stats.GainLife(12.5f, PlayStatsLifeType_Potion);
    stats.GainLife(2.5f, PlayStatsLifeType_Regeneration);
    // The kills above also carry 300 + 200 experience. The report's total gained stays 500, so the
    // two sources are not added up to 1000.
    stats.GainExperience(500);
    stats.LoseExperience(50);
    stats.UseMana(25.0f);
    stats.InflictCriticalHit();
    // One critical hit inflicted but two received, so swapped counters would show in the report.
    stats.ReceiveCriticalHit();
    stats.ReceiveCriticalHit();
    stats.IMissed();
    stats.IWasMissed();
    stats.SetShieldBlockChance(0.25f);
    // No pre-run event is sent here, hence the score of 0. The recent damage is (50 + 25) / 5 =
    // 15.00. Life from a potion does not count as a potion used, and Dash is listed before Strike
    // although Strike was used first.
    const std::vector<std::string> pinned = {
        "Play Statistics:",
        "    Play Time:           2 min 5 sec",
        "    Total Score:         0",
        "    Number of deaths:    1",
        "    Number of kills:     2",
        "    Health potions used: 0",
        "    Mana potions used:   0",
        "    Max. level achieved: 2",
        "",
        "    Damage per second: 15.00",
        "",
        "    Skills Used:",
        "        Records/Skills/Dash.dbr : 1",
        "        Records/Skills/Strike.dbr : 2",
        "    Life healed: 15.00",
        "    Shield block chance    : 0.25",
        "    Kills per second (whole game): 0.02",
        "    Average hits per kill: 4.00",
        "    Damage per second (whole game, by type)",
        "         CombatAttributeType::CombatAttributeType_Fire 0.40",
        "         Reflection::Unknown 0.20",
        "",
        "  Damage Totals",
        "",
        "    Damage Inflicted (by type)",
        "         CombatAttributeType::CombatAttributeType_Fire 50.00",
        "         Reflection::Unknown 25.00",
        "    Damage Inflicted (total)   75.00",
        "",
        "    Damage Received (by type)",
        "         CombatAttributeType::CombatAttributeType_Fire 40.00",
        "    Damage Received (total)   40.00",
        "    Damage Reduction (by type)",
        "         Blocked 10.00",
        "    Damage Reduction (total)   10.00",
        "",
        "  Experience",
        "         Total Gained 500",
        "         Total Lost   -50",
        "         Gained per second 4.00",
        "         Lost per second   -0.40",
        "",
        "  Life healed (by type)",
        "         Potion 12.50",
        "         Regeneration 2.50",
        "",
        "  Mana used (total):      25.00",
        "  Mana used (per second): 0.20",
        "",
        "  Critical hits inflicted: 1",
        "  Critical hits received:  2",
        "   Monster misses: 1",
        "   Player misses:  1",
    };
    // Compares the number, order and text of the lines, so any line added to either report must be
    // added to the list too.
    EXPECT_EQ(ReportOf(stats), pinned);
}

} // namespace PlayStatsTestLocal
} // namespace GAME
