#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Text/LocalizationManager.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Support/Game/CharacterWorld.h"

namespace GAME {
namespace {

// One mastery of each kind the cases use, each alone in a tree of its own at
// level 1; "UnspentWarfare" is a warfare mastery that has no point in it.
struct MasteryTree
{
    const char* name;
    const char* enumeration;
    int level;
};
constexpr MasteryTree kTrees[] = {
    {"Spirit", "MasterySpirit", 1},   {"Storm", "MasteryStorm", 1},
    {"Warfare", "MasteryWarfare", 1}, {"Dreams", "MasteryDreams", 1},
    {"UnspentWarfare", "MasteryWarfare", 0},
};

std::string TreePath(const std::string& name) { return "Records/Skills/Class/" + name + "Tree.dbr"; }

class PlayerClassTagTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        for (const MasteryTree& tree : kTrees) {
            const std::string mastery = std::string("Records/Skills/Class/") + tree.name + ".dbr";
            records.Record(mastery, {{"Class", std::string("Skill_Mastery")},
                                     {"MasteryEnumeration", std::string(tree.enumeration)},
                                     {"skillMaxLevel", 32}});
            records.Record(TreePath(tree.name),
                           {{"skillName1", mastery}, {"skillLevel1", std::vector<int32_t>{tree.level}}});
        }
    }

    // A hero whose record lists the trees in this order.
    Player* Hero(const std::string& name, const std::vector<std::string>& trees)
    {
        std::vector<GameRecordWriter::Field> fields{{"Class", std::string("Player")}, {"characterLife", 100.0f}};
        for (size_t i = 0; i < trees.size(); ++i)
            fields.push_back({"skillTree" + std::to_string(i + 1), TreePath(trees[i])});
        const std::string path = "Records/Test/Class/" + name + ".dbr";
        records.Record(path, fields);
        Mount();
        if (rules == nullptr)
            MakeGameEngine();
        return DynamicCast<Player>(PlaceCharacter(path, Vec3(1, 0, 1)));
    }
};

// The class is named by the masteries that have points, in the order the
// hero's trees list them: one names its own class, two the class of the pair.
TEST_F(PlayerClassTagTest, TheMasteriesWithPointsNameTheClass)
{
    struct Case
    {
        const char* hero;
        std::vector<std::string> trees;
        const char* tag;
    };
    const Case kCases[] = {
        {"NoMastery", {}, ""},
        {"OnlyUnspent", {"UnspentWarfare"}, ""},
        {"StormAlone", {"Storm"}, "tagCClass05"},
        {"WarfareAlone", {"Warfare"}, "tagCClass08"},
        {"SpiritAlone", {"Spirit"}, "tagCClass01"},
        {"DreamsAlone", {"Dreams"}, "xtagCharacterClass01"},
        {"StormThenWarfare", {"Storm", "Warfare"}, "tagCClass13"},
        {"WarfareThenStorm", {"Warfare", "Storm"}, "tagCClass13"},
        {"SpiritThenDreams", {"Spirit", "Dreams"}, "xtagCharacterClass09"},
        {"DreamsThenSpirit", {"Dreams", "Spirit"}, "xtagCharacterClass09"},
        {"UnspentThenStorm", {"UnspentWarfare", "Storm"}, "tagCClass05"},
    };
    for (const Case& c : kCases) {
        Player* hero = Hero(c.hero, c.trees);
        ASSERT_NE(hero, nullptr) << c.hero;
        EXPECT_EQ(hero->GetClassTag(), c.tag) << c.hero;
    }
}

// The tag follows the points: a mastery bought later joins the class.
TEST_F(PlayerClassTagTest, AMasteryGainingItsFirstPointChangesTheClass)
{
    Player* hero = Hero("Growing", {"Storm", "UnspentWarfare"});
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->GetClassTag(), "tagCClass05");
    hero->AddToSkillLevel("Records/Skills/Class/UnspentWarfare.dbr", 1);
    EXPECT_EQ(hero->GetClassTag(), "tagCClass13");
}

// Others see the hero by name, class and level: the class by its text, not its tag.
TEST_F(PlayerClassTagTest, TheGameDescriptionNamesTheClassByItsText)
{
    LocalizationManager* texts = LocalizationManager::Instance();
    texts->AddTagToMap("SimpleStringFormat=%s0", "Test.txt", false);
    texts->AddTagToMap("tagCClass13=Thunderblade", "Test.txt", false);
    Player* hero = Hero("Described", {"Warfare", "Storm"});
    ASSERT_NE(hero, nullptr);
    hero->SetPlayerName(u"Ava");
    const std::u16string level = hero->GetCharLevel() == 1 ? u"1" : u"?";
    EXPECT_EQ(hero->GetClassNameA(), u"Thunderblade");
    EXPECT_EQ(hero->GetGameDescription(false, false), u"Ava - Thunderblade (" + level + u")");
    LocalizationManager::Destroy();
}

} // namespace
} // namespace GAME
