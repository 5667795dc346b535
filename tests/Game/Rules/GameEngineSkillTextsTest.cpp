/*
 * Checks, line by line, the text the rules write for a skill's tooltip. The fixture writes skill
 * records, mounts them, registers a text for the tags used, and then builds a GameEngine and
 * publishes it through gGameEngine. A test loads a TooltipSkill from one of those records, sets
 * the state that matters, calls a static generator and compares the whole list it fills, blank
 * lines included. The order of the setup matters because the engine takes its mastery tiers from
 * the mounted record. Teardown clears the global pointer before it destroys the engine, the
 * objects and the texts.
 */
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/SkillReasons.h"
#include "Support/EntityTestPeer.h"
#include "Support/Game/GameEngineTestPeer.h"
#include "Support/Game/TooltipSkill.h"
#include "Support/GameRecordWriter.h"

namespace GAME {

// GoogleTest finds this printer by argument-dependent lookup, so it has to sit in the namespace of
// GameTextLine and not in the unnamed one below. Each UTF-16 unit is narrowed to one char, which
// is enough for the ASCII texts used here.
void PrintTo(const GameTextLine& line, std::ostream* out)
{
    *out << line.textClass << " \"" << std::string(line.text.begin(), line.text.end()) << "\"";
}

namespace {

using Lines = std::vector<GameTextLine>;

const GameTextLine kHeading{GameTextClassSkillName, u"heading", false};
const GameTextLine kNow{GameTextClassSkillStatsCurrent, u"now", false};
const GameTextLine kNext{GameTextClassSkillStatsNext, u"next", false};
// A blank is a real entry in the list, so a missing or doubled separator fails a comparison.
const GameTextLine kBlank{GameTextClassDefault, u"", false};

GameTextLine Met(const char16_t* text)
{
    return {GameTextClassSkillRequirements, text, false};
}

// Differs from Met in the text class alone. A test that compares whole lines therefore also
// notices the right words shown in the wrong style.
GameTextLine NotMet(const char16_t* text)
{
    return {GameTextClassSkillRequirementsNotMet, text, false};
}

// Sets flags by index on a default SkillReasons. The order of the list leaves no trace: {5, 0} and
// {0, 5} give the same reasons, so which text wins is decided by the generator.
SkillReasons WithReasons(std::initializer_list<unsigned> flags)
{
    SkillReasons reasons;
    for (const unsigned flag : flags)
        reasons.flags[flag] = true;
    return reasons;
}

// Skill records, the mastery tiers of the game engine record and a text
// for every tag the tooltips use.
class SkillTextsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Tiers count from one in this list, so a skill of tier 2 needs mastery level 4, the
        // number the last test starts from.
        records.Record(GameEngine::kRecordPath, {{"skillMasteryTierLevel", std::vector<int32_t>{1, 4}}});
        // Levels are capped by the records' maximum.
        records.Record(kPlain, {{"Class", std::string("Skill")}, {"skillMaxLevel", 10}});
        records.Record(kExclusive, {{"Class", std::string("Skill")}, {"exclusiveSkill", true}, {"skillMaxLevel", 10}});
        // Names two required skills. The mastery record has a display name and the plain one has
        // none, which is why the last test expects "[Warfare][]" with an empty second pair of
        // brackets.
        records.Record(kTiered, {{"Class", std::string("Skill")},
                                 {"skillTier", 2},
                                 {"skillDependancy", std::vector<std::string>{kMastery, kPlain}},
                                 {"skillMaxLevel", 10}});
        records.Record(kMastery, {{"Class", std::string("Skill")},
                                  {"skillDisplayName", std::string("tagMastery")},
                                  {"skillMaxLevel", 10}});
        // A fatal failure here skips the test body but still runs TearDown, which copes with an
        // engine that was never made.
        ASSERT_TRUE(records.Mount());
        // Each entry is a tag, an equals sign and its text. Placeholders carry the argument's
        // index: "%d0 levels of %s1" with 3 and Warfare becomes "3 levels of Warfare".
        for (const char* line :
             {"SimpleStringFormat=%s0", "xtagExclusiveSkill=exclusive", "tagSkillUnusableCooldown=cooling",
              "tagSkillUnusableLowMana=low mana", "tagSkillUnusableConfiguration=wrong weapon",
              "tagSkillUsableReady=ready", "tagDecreaseMasteryError=mastery", "tagReclaimNoPoints=no reclaim points",
              "xtagReclaimNoGold=gold %d0", "tagReclaimBase=base", "xtagReclaimPoint=reclaim %d0",
              "tagSkillReq01Singular=%d0 level of %s1", "tagSkillReq01=%d0 levels of %s1", "tagMastery=Warfare",
              "FailedSkillDependancy=[%s0]", "tagSkillReq03=needs %d0", "NoSkillPointsToAdd=no points",
              "PressToAddUnusedSkillPoints=press"})
            LocalizationManager::Instance()->AddTagToMap(line, "test", false);
        // Built after the mount, because the constructor is what reads the engine record.
        rules = std::make_unique<GameEngine>();
        gGameEngine = rules.get();
    }
    void TearDown() override
    {
        // Cleared first so that the global never points at a destroyed engine while the rest is
        // taken down.
        gGameEngine = nullptr;
        rules.reset();
        DestroyAllObjects();
        LocalizationManager::Destroy();
    }

    // The skill of a record at a level.
    void Load(TooltipSkill& skill, const char* record, int level)
    {
        // The level is added to a freshly loaded skill, so passing 0 leaves it unlearned. The
        // assertion below returns from this helper alone; the calling test goes on after a
        // failure.
        skill.SetObjectName(record);
        const LoadTable* table = ObjectManager::Get()->LoadTableFile(record);
        ASSERT_NE(table, nullptr) << record;
        skill.Load(*table);
        skill.IncrementSkillLevel(level);
    }

    static constexpr const char* kPlain = "Records/Test/Plain.dbr";
    static constexpr const char* kExclusive = "Records/Test/Exclusive.dbr";
    static constexpr const char* kTiered = "Records/Test/Tiered.dbr";
    static constexpr const char* kMastery = "Records/Test/Mastery.dbr";
    GameRecordWriter records;
    std::unique_ptr<GameEngine> rules;
};

} // namespace

TEST_F(SkillTextsTest, SkillInfoEndsWithTheReasonItCannotBeUsed)
{
    struct Case
    {
        const char* name;
        Skill_UseQuery reason;
        int level;
        bool itemSkill;
        bool defaultSkill;
        Lines expected;
    };
    // The current values appear when the skill has a level and is not a default skill: level 1
    // gives the "now" line and its blank, level 0 goes straight to the reason. An item skill
    // without a level reports the configuration text, since the missing level has no line of its
    // own here.
    const Case cases[] = {
        {"cooling down", Skill_UseQueryCooldown, 1, false, false, {kHeading, kBlank, kNow, kBlank, NotMet(u"cooling")}},
        {"low mana", Skill_UseQueryLowMana, 0, false, false, {kHeading, kBlank, NotMet(u"low mana")}},
        {"weapon", Skill_UseQueryConfiguration, 0, false, false, {kHeading, kBlank, NotMet(u"wrong weapon")}},
        {"ready", Skill_UseQueryUsable, 2, false, false, {kHeading, kBlank, kNow, kBlank, Met(u"ready")}},
        {"item skill without level", Skill_UseQueryNoLevel, 0, true, false,
         {kHeading, kBlank, NotMet(u"wrong weapon")}},
        {"item skill with a level", Skill_UseQueryUsable, 1, true, false,
         {kHeading, kBlank, kNow, kBlank, Met(u"ready")}},
        {"default skill: no values", Skill_UseQueryUsable, 1, false, true, {kHeading, kBlank, Met(u"ready")}},
    };
    for (const Case& c : cases) {
        // A new skill for each case, so the item and default marks of one case can't reach the
        // next.
        TooltipSkill skill;
        Load(skill, kPlain, c.level);
        skill.SetReason(c.reason);
        if (c.itemSkill)
            skill.SetAsItemSkill();
        if (c.defaultSkill)
            skill.SetAsDefault();
        Lines lines;
        GameEngine::GenerateUISkillInfo(&skill, lines);
        EXPECT_EQ(lines, c.expected) << c.name;
    }
}

TEST_F(SkillTextsTest, AnExclusiveSkillSaysSoAndANullSkillWritesNothing)
{
    // The exclusive line comes before the current values in both generators. They differ at the
    // top: the scroll text starts with a blank where the skill text has the heading.
    TooltipSkill skill;
    Load(skill, kExclusive, 1);
    const GameTextLine exclusive{GameTextClassSkillDescription, u"exclusive", false};
    Lines lines;
    GameEngine::GenerateUIScrollSkillText(&skill, lines);
    EXPECT_EQ(lines, (Lines{kBlank, exclusive, kBlank, kNow, kBlank}));
    lines.clear();
    GameEngine::GenerateUISkillText(&skill, lines, nullptr, true, false, 0);
    EXPECT_EQ(lines, (Lines{kHeading, exclusive, kBlank, kNow, kBlank}));

    // The three null calls share one list, so a line written by any one of them fails the check.
    lines.clear();
    const SkillReasons reasons;
    GameEngine::GenerateUISkillInfo(nullptr, lines);
    GameEngine::GenerateUIScrollSkillText(nullptr, lines);
    GameEngine::GenerateUISkillText(nullptr, lines, &reasons, false, false, 5);
    EXPECT_TRUE(lines.empty());
}

TEST_F(SkillTextsTest, SkillTextStatusLineFollowsTheReasonsInOrder)
{
    struct Case
    {
        const char* name;
        std::vector<unsigned> flags; // empty with noReasons: no reasons given
        bool noReasons;
        bool brief;
        bool reclaim;
        bool defaultSkill;
        bool masterySkill;
        Lines expected;
    };
    // The expected beginnings for a learned skill. In reclaim mode the next level's line is left
    // out but its following blank stays, hence two blanks in a row.
    const Lines normal{kHeading, kBlank, kNow, kBlank, kNext, kBlank};
    const Lines reclaim{kHeading, kBlank, kNow, kBlank, kBlank};
    // Takes the list by value, so appending the status line leaves the shared beginnings
    // untouched.
    auto with = [](Lines lines, const GameTextLine& line) {
        lines.push_back(line);
        return lines;
    };
    // Pairs of flags pin down which one wins. When adding a point, 3 ends the text before the next
    // level, and 2 and 4 both beat 0, with 4 writing nothing. When reclaiming, 3 no longer stops
    // anything, 8 beats 6, 6 beats 7, and 1 silences 8. Flag 8 on a mastery skill gives the
    // mastery text in place of the one about reclaim points.
    const Case cases[] = {
        {"no reasons", {}, true, false, false, false, false, {kHeading, kBlank, kNow, kBlank, kNext}},
        {"brief", {0}, false, true, false, false, false, {kHeading, kBlank, kNow, kBlank}},
        {"default skill", {0}, false, false, false, true, false, {kHeading, kBlank}},
        {"flag 3 stops", {3, 0}, false, false, false, false, false, {kHeading, kBlank, kNow, kBlank}},
        {"nothing in the way", {}, false, false, false, false, false, with(normal, Met(u"press"))},
        {"flag 0", {0}, false, false, false, false, false, with(normal, NotMet(u"no points"))},
        {"flag 2 before 0", {2, 0}, false, false, false, false, false, with(normal, NotMet(u"needs 1"))},
        {"flag 4 gives no line", {4, 0}, false, false, false, false, false, normal},
        {"reclaim a point", {3}, false, false, true, false, false, with(reclaim, Met(u"reclaim 250"))},
        {"reclaim base", {7}, false, false, true, false, false, with(reclaim, NotMet(u"base"))},
        {"reclaim without gold", {6, 7}, false, false, true, false, false, with(reclaim, NotMet(u"gold 250"))},
        {"reclaim without points", {8, 6}, false, false, true, false, false,
         with(reclaim, NotMet(u"no reclaim points"))},
        {"reclaim the mastery", {8}, false, false, true, false, true, with(reclaim, NotMet(u"mastery"))},
        {"reclaim with flag 1: no line", {1, 8}, false, false, true, false, false, reclaim},
    };
    for (const Case& c : cases) {
        TooltipSkill skill;
        Load(skill, kPlain, 1);
        if (c.defaultSkill)
            skill.SetAsDefault();
        skill.SetMastery(c.masterySkill);
        SkillReasons reasons;
        for (const unsigned flag : c.flags)
            reasons.flags[flag] = true;
        Lines lines;
        // A null pointer and an empty set of reasons are different inputs: null ends after the
        // next level's line, while the empty set adds a blank and "press". The 250 is the amount
        // shown in the reclaim and gold texts.
        GameEngine::GenerateUISkillText(&skill, lines, c.noReasons ? nullptr : &reasons, c.brief, c.reclaim, 250);
        EXPECT_EQ(lines, c.expected) << c.name;
    }
}

TEST_F(SkillTextsTest, MissingMasteryLevelsAndSkillsAreNamed)
{
    // The skill refers to its mastery by object id, so the mastery has to be a registered object.
    // DestroyAllObjects in TearDown removes it.
    Skill* mastery = ObjectManager::Get()->CreateObjectFromFile<Skill>(kMastery);
    ASSERT_NE(mastery, nullptr);
    TooltipSkill skill;
    Load(skill, kTiered, 0);
    skill.AddMastery(mastery->GetObjectId());
    ASSERT_EQ(skill.GetMasteryLevelRequirement(), 4u) << "tier 2 of the record's tiers";

    const Lines head{kHeading, kBlank, kNext, kBlank};
    // Starts from an empty list on each call and reads the mastery's level as it is then, so
    // raising the mastery between calls changes the text.
    auto text = [&](const SkillReasons& reasons) {
        Lines lines;
        GameEngine::GenerateUISkillText(&skill, lines, &reasons, false, false, 0);
        return lines;
    };
    // One of the four levels needed is there, so 4 - 1 = 3 are missing. Flag 1 is reported
    // although flag 5 is set too.
    mastery->IncrementSkillLevel(1);
    Lines expected = head;
    expected.push_back(NotMet(u"3 levels of Warfare"));
    EXPECT_EQ(text(WithReasons({1, 5})), expected);
    // The mastery now has 1 + 2 = 3 levels and one is missing, which switches to the singular
    // text.
    mastery->IncrementSkillLevel(2);
    expected.back() = NotMet(u"1 level of Warfare");
    EXPECT_EQ(text(WithReasons({1})), expected);

    // Without a main player no required skill is learned: one line for all.
    expected.back() = NotMet(u"[Warfare][]");
    // Flag 5 wins over flag 0, and the names follow the order of the record's dependency list.
    EXPECT_EQ(text(WithReasons({5, 0})), expected);
}

} // namespace GAME
