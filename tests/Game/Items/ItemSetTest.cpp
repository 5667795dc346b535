/*
 * Tests the two kinds of extra bonus that equipment brings: skill augments read from item records,
 * and sets whose bonus depends on the members worn. Augments are gathered from several records,
 * then the granted skills are created, and after that the whole is installed on a character and
 * taken off again. For the texts, a recording localization returns the tag with its arguments, so
 * the lines can be compared without real translations. Records have to be mounted before they are
 * loaded, and the skills have to be created before their names can be shown.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Items/ItemSet.h"
#include "Game/Items/ItemSkillAugment.h"
#include "Game/Skills/Skill.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/Game/CombatCharacter.h"
#include "Support/Game/RecordingLocalization.h"
#include "Support/Game/SkillRecords.h"

namespace GAME {
namespace {

class ItemSetTest : public CharacterWorldTest
{
protected:
    static constexpr const char* kSkill = "Records/Skills/Fire.dbr";
    static constexpr const char* kGranted = "Records/Skills/Granted.dbr";
    static constexpr const char* kMastery = "Records/Skills/Mastery.dbr";
};

// Follows the augments of two records from loading to the wearer and back. The loads add to one
// object, which keeps the entries apart, and the sum is formed only on the character.
TEST_F(ItemSetTest, AugmentsAddUpAcrossRecordsAndInstallOnTheWearer)
{
    records.Record("Records/Test/Wearer.dbr", {{"Class", CombatCharacter::RecordClass()}});
    // A base and a prefix raising the same skill, written with '/' and in another case.
    records.Record("Records/Test/Base.dbr", {{"augmentSkillLevel1", 3},
                                             {"augmentSkillName1", std::string("RECORDS/Skills/Fire.dbr")},
                                             {"augmentMasteryLevel2", 1},
                                             {"augmentMasteryName2", std::string(kMastery)},
                                             {"augmentSkillLevel2", 4}, // no name: no augment
                                             {"itemSkillName", std::string(kGranted)},
                                             {"itemSkillLevel", 2}});
    records.Record("Records/Test/Prefix.dbr", {{"augmentSkillLevel1", 2},
                                               {"augmentSkillName1", std::string(kSkill)},
                                               {"augmentAllLevel", 1}});
    SkillRecords(records).Skill(kGranted, "Skill_Passive");
    Character* wearer = MakeCharacter("Records/Test/Wearer.dbr");
    ASSERT_NE(wearer, nullptr);

    ItemSkillAugment augment;
    augment.SetOwner(4242);
    augment.LoadFromRecord("Records/Test/Base.dbr");
    augment.LoadFromRecord("Records/Test/Prefix.dbr");
    const std::string fire = "records\\skills\\fire.dbr";
    using Pairs = std::vector<std::pair<std::string, int>>;
    // The same skill stays as two entries in load order, with the path normalized. Level 4 of the
    // second slot has no name and does not appear.
    EXPECT_EQ(augment.GetSkillAugments(), (Pairs{{fire, 3}, {fire, 2}}));
    EXPECT_EQ(augment.GetMasteryAugments(), (Pairs{{"records\\skills\\mastery.dbr", 1}}));
    EXPECT_EQ(augment.GetAllSkillsLevel(), 1);
    int total = 0;
    int count = 0;
    augment.GetCostInfo(total, count);
    // In order these are fire 3, mastery 1, fire 2 and all skills 1, so the total is 7 from 4
    // augments.
    EXPECT_EQ(total, 3 + 1 + 2 + 1); // the granted skill is no augment
    EXPECT_EQ(count, 4);

    augment.CreateSkills();
    ASSERT_EQ(augment.GetGrantedSkills().size(), 1u);
    // The granted skill belongs to the augment and is marked as an item skill and a temporary one.
    // Its level 2 comes from itemSkillLevel in the base record.
    const Skill* granted = augment.GetGrantedSkills()[0].GetSkill();
    ASSERT_NE(granted, nullptr);
    EXPECT_TRUE(granted->IsItemSkill());
    EXPECT_TRUE(granted->IsTempSkill());
    EXPECT_EQ(granted->GetSkillLevel(), 2);

    SkillManager& skills = wearer->GetSkillManager();
    // The values before installation are kept, so the checks measure the change and do not depend
    // on what the wearer starts with.
    const uint32_t allBefore = skills.GetAllSkillAugment();
    const uint32_t fireBefore = skills.GetSkillLevelAugment(kSkill);
    augment.InstallOnCharacter(*wearer);
    // Both fire entries take effect together: 3 + 2 = 5 levels.
    EXPECT_EQ(skills.GetSkillLevelAugment(kSkill), fireBefore + 5);
    EXPECT_EQ(skills.GetAllSkillAugment(), allBefore + 1);
    EXPECT_EQ(skills.GetMasteryAugment(kMastery), 1u);
    // The wearer runs its own copy of the granted skill.
    ASSERT_EQ(skills.GetItemSkillIds().size(), 1u);
    // The manager keeps ids, which are resolved through the object manager. The copy is recognized
    // by having the same object name as the augment's own skill.
    const Object* copy = ObjectManager::Get()->GetObject(skills.GetItemSkillIds()[0]);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->GetObjectName(), granted->GetObjectName());
    // Removal has to undo exactly what installation added, so the values return to those noted
    // before and the mastery to 0.
    augment.RemoveFromCharacter(*wearer);
    EXPECT_EQ(skills.GetSkillLevelAugment(kSkill), fireBefore);
    EXPECT_EQ(skills.GetAllSkillAugment(), allBefore);
    EXPECT_EQ(skills.GetMasteryAugment(kMastery), 0u);

    // A record that makes no skill leaves the grant without one.
    ItemSkillAugment missing;
    records.Record("Records/Test/Missing.dbr", {{"itemSkillName", std::string("Records/Skills/None.dbr")}});
    // The record was added after the earlier ones were in use, so it is mounted before it is
    // loaded.
    Mount();
    missing.LoadFromRecord("Records/Test/Missing.dbr");
    missing.CreateSkills();
    ASSERT_EQ(missing.GetGrantedSkills().size(), 1u);
    // The entry for the grant remains but holds null, so code that walks the granted skills has to
    // check the pointer before using it.
    EXPECT_EQ(missing.GetGrantedSkills()[0].GetSkill(), nullptr);
}

// Compares the display lines before and after CreateSkills(), since the names of granted skills
// are available only once the skills exist.
TEST_F(ItemSetTest, AugmentTextNamesEachAugmentThenTheGrantedSkills)
{
    // The second value gives the kinds of argument, "d" for a number and "s" for a string. With
    // "ds", level 3 and tagFire are shown as ItemSkillIncrement(3,tagFire). An empty value makes
    // the tag stand for itself.
    RecordingLocalization texts({{"ItemSkillIncrement", "ds"},
                                 {"ItemMasteryIncrement", "ds"},
                                 {"ItemAllSkillIncrement", "d"},
                                 {"SimpleStringFormat", "s"},
                                 {"tagFire", ""},
                                 {"tagMastery", ""},
                                 {"tagGranted", ""},
                                 {"tagItemGrantSkill", ""}});
    SkillRecords skills(records);
    skills.Skill(kSkill, "Skill_Passive", {{"skillDisplayName", std::string("tagFire")}});
    skills.Skill(kMastery, "Skill_Passive", {{"skillDisplayName", std::string("tagMastery")}});
    skills.Skill(kGranted, "Skill_Passive", {{"skillDisplayName", std::string("tagGranted")}});
    records.Record("Records/Test/Base.dbr", {{"augmentSkillLevel1", 3},
                                             {"augmentSkillName1", std::string(kSkill)},
                                             {"augmentMasteryLevel1", 1},
                                             {"augmentMasteryName1", std::string(kMastery)},
                                             {"itemSkillName", std::string(kGranted)},
                                             {"itemSkillLevel", 1}});
    // A grant whose skill cannot be made is not shown.
    records.Record("Records/Test/Prefix.dbr",
                   {{"augmentAllLevel", 2}, {"itemSkillName", std::string("Records/Skills/None.dbr")}});
    Mount();
    MakeGameEngine();
    ItemSkillAugment augment;
    augment.LoadFromRecord("Records/Test/Base.dbr");
    augment.LoadFromRecord("Records/Test/Prefix.dbr");
    std::vector<GameTextLine> lines;
    augment.GetUIDisplayText(GameTextClassItemBonuses, lines);
    // Before the skills exist only the heading stands for the grants.
    ASSERT_EQ(lines.size(), 5u);
    // Before this call there are five lines: three augments, a blank one and the heading. Creating
    // the skills adds one name. The second grant has no skill and adds nothing, so six lines are
    // expected.
    augment.CreateSkills();
    // Cleared so that the second result is compared on its own.
    lines.clear();
    augment.GetUIDisplayText(GameTextClassItemBonuses, lines);
    // Each line as its class and its (ASCII) text, so a failure reads.
    std::vector<std::pair<int, std::string>> shown;
    for (const GameTextLine& line : lines)
        shown.emplace_back(line.textClass, std::string(line.text.begin(), line.text.end()));
    EXPECT_EQ(shown, (std::vector<std::pair<int, std::string>>{
                         {GameTextClassItemBonuses, "ItemSkillIncrement(3,tagFire)"},
                         {GameTextClassItemBonuses, "ItemMasteryIncrement(1,tagMastery)"},
                         {GameTextClassItemBonuses, "ItemAllSkillIncrement(2)"},
                         {GameTextClassDefault, " "},
                         {GameTextClassItemSkillHeading, "SimpleStringFormat(tagItemGrantSkill)"},
                         {GameTextClassItemSkillName, "SimpleStringFormat(tagGranted)"},
                     }));
}

// Loads a set of four members, one of them without a record, and checks the member list, the lines
// with two members worn, and the lines with none worn.
TEST_F(ItemSetTest, FourMemberSetWornWithTwoShowsEveryNameAndTheSecondLevelBonus)
{
    RecordingLocalization texts({{"SimpleStringFormat", "s"},
                                 {"tagSet", ""},
                                 {"tagSetText", ""},
                                 {"tagA", ""},
                                 {"tagB", ""},
                                 {"tagC", ""}});
    std::vector<std::string> members;
    for (const char* name : {"A", "B", "C", "D"}) {
        // Builds paths in mixed case, while the set is expected to store them normalized. The worn
        // names passed in below use that normalized spelling.
        members.push_back(std::string("Records/Items/Member") + name + ".dbr");
        // Member D has no record: its name stays empty.
        if (std::string(name) != "D")
            records.Record(members.back(), {{"itemNameTag", std::string("tag") + name}});
    }
    records.Record("Records/Items/Set.dbr", {{"setName", std::string("tagSet")},
                                             {"setDescription", std::string("tagSetText")},
                                             {"setMembers", members},
                                             {"characterStrength", std::vector<float>{5.0f, 12.0f, 20.0f}}});
    Mount();
    ItemSet set;
    set.LoadFromDatabase("Records/Items/Set.dbr");
    ASSERT_EQ(set.GetMembers().size(), 4u);
    EXPECT_EQ(set.GetMembers()[1].first, "records\\items\\memberb.dbr");
    // Different names for A and B show that the text is looked up per member and is not one shared
    // string.
    EXPECT_NE(set.GetMembers()[0].second, set.GetMembers()[1].second);
    EXPECT_TRUE(set.GetMembers()[3].second.empty());

    std::vector<GameTextLine> lines;
    // The worn members are A and C, so available and not available alternate in the expected
    // lines. D counts as not worn and keeps its line even though its name is empty.
    set.GetUIDisplayText({"records\\items\\membera.dbr", "records\\items\\memberc.dbr"}, lines);
    // This has to stop the test when it fails, because the code below indexes the first six lines
    // and takes an iterator at position 6.
    ASSERT_GE(lines.size(), 6u);
    // The set's name, its description and the four members in record order, which makes six lines
    // before any bonus.
    const std::vector<GameTextClass> head = {GameTextClassItemSetName,
                                             GameTextClassItemSetDescription,
                                             GameTextClassItemSetComponentAvailable,
                                             GameTextClassItemSetComponentNotAvailable,
                                             GameTextClassItemSetComponentAvailable,
                                             GameTextClassItemSetComponentNotAvailable};
    for (std::size_t i = 0; i < head.size(); ++i)
        EXPECT_EQ(lines[i].textClass, head[i]) << i;
    EXPECT_EQ(lines[2].text, set.GetMembers()[0].second);

    // The bonus lines are the pak's own at level 2.
    std::vector<GameTextLine> bonus;
    // The qualified call reaches the base class version, which takes a level, instead of the set's
    // own text. Level 2 equals the number of members worn.
    set.AttributePak::GetUIDisplayText(2, GameTextClassItemSetBonuses, bonus);
    // Without this check the comparison below would also pass if neither side had any bonus line.
    ASSERT_FALSE(bonus.empty());
    EXPECT_EQ(std::vector<GameTextLine>(lines.begin() + 6, lines.end()), bonus);

    std::vector<GameTextLine> none;
    // With nothing worn, the name, the description and the four members are still listed, which
    // gives the same six lines.
    set.GetUIDisplayText({}, none);
    EXPECT_EQ(none.size(), 6u); // no bonus while nothing is worn
}

} // namespace
} // namespace GAME
