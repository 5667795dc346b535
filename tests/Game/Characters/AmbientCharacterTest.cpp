/*
 * Tests characters of the AmbientCharacter class made from small records: the controller each role
 * gives them, their skills, their team, the action queued when they are hit and their summary
 * text. SetUp writes and mounts the records, then creates the game rules and a region. Make loads
 * a character from its record, and Place adds it to the world and runs one frame, after which its
 * controller is attached. Two further tests cover the loading of skill lists and the rule for
 * blank text lines.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Framework/Engine.h"
#include "Engine/Math/IntVec3.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/AmbientCharacter.h"
#include "Game/Characters/CharacterActions.h"
#include "Game/Control/ControllerStooge.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameText.h"
#include "Game/Skills/Skill.h"
#include "Support/EngineFixture.h"
#include "Support/EntityTestPeer.h"
#include "Support/Game/QueuingStooge.h"
#include "Support/Game/RecordingLocalization.h"
#include "Support/GameRecordWriter.h"
#include "Support/WorldBuilder.h"

namespace GAME {
namespace {

// No character record names this path or the next. The game looks them up itself, for a network
// client and for the editor, so the records must be written under exactly these paths.
const char* const kStub = "Records/Controllers/Player/CharacterControllerStub.dbr";
const char* const kEditor = "Records/Controllers/Editor/EditorController.dbr";

// Ambient characters from records in a world of their own, under an engine
// whose network role and editor mode each test sets, with the game rules.
class AmbientCharacterTest : public InitializedEngineFixture
{
protected:
    void SetUp() override
    {
        // A fatal assertion in a called function only leaves that function, so without this
        // wrapper SetUp would go on after a failed base setup.
        ASSERT_NO_FATAL_FAILURE(InitializedEngineFixture::SetUp());
        // The stub and editor controllers are told apart by their classes.
        records.Record(kStub, {Text("Class", "ControllerCombat")});
        records.Record(kEditor, {Text("Class", "ControllerCharacter")});
        records.Record("Records/Skills/Bleat.dbr", {Text("Class", "Skill"), Text("skillDisplayName", "tagBleat"),
                                                    {"isPetDisplayable", true}, {"skillMaxLevel", 5}});
        // Has no isPetDisplayable, unlike Bleat and Kick, so the summary leaves it out even though
        // the sheep has it at level 1.
        records.Record("Records/Skills/Graze.dbr",
                       {Text("Class", "Skill"), Text("skillDisplayName", "tagGraze"), {"skillMaxLevel", 5}});
        records.Record("Records/Skills/Kick.dbr", {Text("Class", "Skill"), Text("skillDisplayName", "tagKick"),
                                                   {"isPetDisplayable", true}, {"skillMaxLevel", 5}});
        // Each skill covers a case: Kick has no level entry, Bleat has a different level for each
        // difficulty and Graze is not displayable. The skill1 entry names Bleat with other letter
        // case and backslashes, to test that the lookup ignores both.
        records.Record("Records/Creatures/Sheep.dbr",
                       {Text("Class", "AmbientCharacter"),
                        Text("controllerType", "Stooge"),
                        Text("description", "tagSheep"),
                        {"characterLife", 40.0f},
                        {"characterMana", 5.0f},
                        Text("skillName1", "Records/Skills/Kick.dbr"),
                        Text("skillName2", "Records/Skills/Bleat.dbr"),
                        {"skillLevel2", std::vector<int32_t>{1, 2, 3}},
                        Text("skillName3", "Records/Skills/Graze.dbr"),
                        {"skillLevel3", std::vector<int32_t>{1, 1, 1}},
                        Text("skill1", "records\\skills\\BLEAT.dbr"),
                        Text("defaultTeamMajor", "TeamMajor_Human")});
        // Has no life, description, skills or team, so it shows what a character falls back on.
        // Its controller type gives no controller outside the client and editor roles.
        records.Record("Records/Creatures/Statue.dbr",
                       {Text("Class", "AmbientCharacter"),
                        Text("controllerType", "Puppet"),
                        {"handHitDamageMin", 3.0f},
                        {"handHitDamageMax", 7.0f}});
        // Equal minimum and maximum damage select the one-number text. Its skill1 names a skill
        // that no skillName entry gives it.
        records.Record("Records/Creatures/Stone.dbr",
                       {Text("Class", "AmbientCharacter"),
                        {"handHitDamageMin", 4.0f},
                        {"handHitDamageMax", 4.0f},
                        Text("skill1", "Records/Skills/Graze.dbr")});
        // Must follow the Record calls. Tests that add a record later mount again before using it.
        ASSERT_TRUE(records.Mount());
        rules = std::make_unique<GameEngine>();
        // The global does not own the rules. TearDown clears it before they are freed.
        gGameEngine = rules.get();
        region = build.Loaded("here", IntVec3(0, 0, 0));
        ASSERT_NE(region, nullptr);
    }

    // The world and the objects go first, while the rules still exist, then the global pointer,
    // then the rules. The network role and editor mode are put back because tests change them on
    // the engine.
    void TearDown() override
    {
        engine->SetAsNetworkStub();
        engine->SetEditorMode(false);
        world.Unload();
        DestroyAllObjects();
        // Leaves the global alone if it points to other rules by now.
        if (gGameEngine == rules.get())
            gGameEngine = nullptr;
        rules.reset();
        InitializedEngineFixture::TearDown();
    }

    // Loaded from the record, not yet in the world.
    static AmbientCharacter* Make(const char* record)
    {
        // The result belongs to the object manager. Tests do not delete it, and TearDown destroys
        // what remains.
        return ObjectManager::Get()->CreateObjectFromFile<AmbientCharacter>(record);
    }

    // In the world after its first frame.
    AmbientCharacter* Place(AmbientCharacter* character, const Vec3& at = Vec3(2, 0, 3))
    {
        // Null is passed through, so Place(Make(...)) needs a single check by the caller, whether
        // loading or adding failed.
        if (character == nullptr || !world.AddEntity(character, WorldCoords(region, Coords::FromOrigin(at)), true))
            return nullptr;
        // This first frame hands the controller over. Before it, the character reports controller
        // id 0.
        character->Update(10);
        return character;
    }

    static uint32_t SkillOf(const Character& character, const char* record)
    {
        return character.GetSkillManager().FindSkillId(record);
    }

    GameRecordWriter records;
    std::unique_ptr<GameEngine> rules;
    World world;
    WorldBuilder build{world};
    Region* region = nullptr;
};

// A client or an editor gets the controller of that role whatever the record says; only the single
// role follows controllerType. Statue shows this: it has no controller alone but gets one on a
// client.
TEST_F(AmbientCharacterTest, TheControllerFollowsTheRoleAndIsHandedOverAtTheFirstFrame)
{
    enum class Role { Single, Client, Editor };
    const struct
    {
        Role role;
        const char* record;
        const char* controller; // class, or null for none
        // True only in the single role, where the character's own skill manager is in control.
        // This is known right after loading, before the first frame.
        bool controllingSkills;
    } cases[] = {
        {Role::Single, "Records/Creatures/Sheep.dbr", "ControllerStooge", true},
        {Role::Single, "Records/Creatures/Statue.dbr", nullptr, true},
        {Role::Single, "Records/Creatures/Stone.dbr", nullptr, true},
        {Role::Client, "Records/Creatures/Sheep.dbr", "ControllerCombat", false},
        {Role::Client, "Records/Creatures/Statue.dbr", "ControllerCombat", false},
        {Role::Editor, "Records/Creatures/Sheep.dbr", "ControllerCharacter", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.record) + " role " + std::to_string(static_cast<int>(c.role)));
        // Clears the role left by the previous case, otherwise a client case would make the
        // following ones clients too.
        engine->SetAsNetworkStub();
        engine->SetEditorMode(c.role == Role::Editor);
        if (c.role == Role::Client)
            engine->SetAsNetworkClient();
        ASSERT_EQ(engine->IsNetworkClient(), c.role == Role::Client);

        AmbientCharacter* character = Make(c.record);
        ASSERT_NE(character, nullptr);
        EXPECT_EQ(character->GetControllerId(), 0u) << "held until the first frame";
        EXPECT_EQ(character->GetSkillManager().IsControllingManager(), c.controllingSkills);
        ASSERT_NE(Place(character), nullptr);

        Object* controller = ObjectManager::Get()->GetObject(character->GetControllerId());
        if (c.controller == nullptr) {
            EXPECT_EQ(controller, nullptr);
            // Being hit without a controller must do nothing and must not crash.
            character->UnderAttack(7); // nothing to tell
            continue;
        }
        ASSERT_NE(controller, nullptr);
        EXPECT_STREQ(controller->GetRTTIClassInfo().GetName(), c.controller);
        EXPECT_EQ(DynamicCast<Controller>(controller)->GetParentId(), character->GetObjectId());
    }
}

// Until the first frame only the character knows of its controller, so destroying it has to take
// the controller and the skills along. Nothing else would free them.
TEST_F(AmbientCharacterTest, AControllerNeverHandedOverGoesWithTheCharacter)
{
    // Counted before loading, so that the last check finds any object left over.
    const unsigned before = ObjectManager::Get()->GetNumObjects();
    AmbientCharacter* sheep = Make("Records/Creatures/Sheep.dbr");
    ASSERT_NE(sheep, nullptr);
    ASSERT_GT(ObjectManager::Get()->GetNumObjects(), before + 1) << "a stooge and skills besides the sheep";
    ObjectManager::Get()->DestroyObjectEx(sheep, __FILE__, __LINE__);
    // Destruction is deferred: the call above only requests it, and this one carries out the
    // waiting requests without a limit.
    ObjectManager::Get()->DestroyPendingObjects(ObjectManager::kNoLimit);
    EXPECT_EQ(ObjectManager::Get()->GetNumObjects(), before);
}

TEST_F(AmbientCharacterTest, SkillsComeAtTheGamesDifficultyAndTheFirstSkillByAnySpelling)
{
    // Must come before Make, since skill levels are chosen from the lists while the record loads.
    rules->SetGameDifficulty(GameDifficultyEpic);
    AmbientCharacter* sheep = Make("Records/Creatures/Sheep.dbr");
    ASSERT_NE(sheep, nullptr);
    const uint32_t bleat = SkillOf(*sheep, "Records/Skills/Bleat.dbr");
    ASSERT_NE(bleat, 0u);
    EXPECT_EQ(sheep->GetSkillId1(), bleat);
    // Kick is in the list as well, although its level is 0.
    EXPECT_EQ(sheep->GetSkillManager().GetUISkillList().size(), 3u);
    // Epic takes the second entry of the list 1, 2, 3.
    EXPECT_EQ(ObjectManager::Get()->GetObject<Skill>(bleat)->GetSkillLevel(), 2) << "the Epic column";
    EXPECT_EQ(ObjectManager::Get()->GetObject<Skill>(SkillOf(*sheep, "Records/Skills/Kick.dbr"))->GetSkillLevel(), 0);

    AmbientCharacter* statue = Make("Records/Creatures/Statue.dbr");
    AmbientCharacter* stone = Make("Records/Creatures/Stone.dbr");
    ASSERT_TRUE(statue && stone);
    EXPECT_EQ(statue->GetSkillId1(), 0u) << "no skill1";
    EXPECT_EQ(stone->GetSkillId1(), 0u) << "skill1 names a skill it does not have";
}

TEST_F(AmbientCharacterTest, ACharacterWithoutATeamJoinsTheMonsters)
{
    AmbientCharacter* sheep = Place(Make("Records/Creatures/Sheep.dbr"));
    AmbientCharacter* statue = Place(Make("Records/Creatures/Statue.dbr"));
    ASSERT_TRUE(sheep && statue);
    EXPECT_EQ(sheep->GetOwnTeam().GetTeamMajor(), 2u) << "its record's";
    // The record names no team, so the character gets major team 3. The sheep above keeps the 2
    // that TeamMajor_Human stands for.
    EXPECT_EQ(statue->GetOwnTeam(), Team(3, 0));
}

TEST_F(AmbientCharacterTest, TheStoogeAnswersAHitWithTheFirstSkillOnTheCharacterItself)
{
    AmbientCharacter* sheep = Place(Make("Records/Creatures/Sheep.dbr"), Vec3(4, 0, 6));
    ASSERT_NE(sheep, nullptr);
    // Replaces the queue's consumer for this test, so that the action can be looked at.
    QueuingStooge* stooge = QueuingStooge::AttachTo(*sheep);
    ASSERT_NE(stooge, nullptr);

    sheep->UnderAttack(99);
    // The queue is peeked through a pointer to const. The cast removes that, but only getters are
    // called on the action.
    auto* attack = dynamic_cast<AttackAction*>(const_cast<CharacterAction*>(stooge->PeekQueuedAction()));
    ASSERT_NE(attack, nullptr);
    EXPECT_EQ(attack->GetParentId(), sheep->GetObjectId());
    // The target is the sheep itself and not the attacker with id 99.
    EXPECT_EQ(attack->GetTargetId(), sheep->GetObjectId());
    EXPECT_EQ(attack->GetSkillId(),
              sheep->GetSkillManager().GetSkillReferenceNumber(sheep->GetSkillId1()));
    // The action carries the skill's position in the manager and not its object id. Positions
    // start at 0, so Kick is 0 and Bleat is 1.
    EXPECT_EQ(attack->GetSkillId(), 1u) << "Bleat is the second skill";
    // The region lies at the origin, so the position equals the point given to Place.
    EXPECT_EQ(attack->GetLocation().GetRegionPosition(), Vec3(4, 0, 6));
    // The seed is random, so only its bounds can be checked: 1 to 32767, both included, and never
    // 0.
    EXPECT_GE(attack->GetSeed(), 1u);
    EXPECT_LE(attack->GetSeed(), 32767u);

    // A stooge drives only ambient characters.
    records.Record("Records/Creatures/Wolf.dbr", {Text("Class", "Character")});
    ASSERT_TRUE(records.Mount());
    auto* wolf = ObjectManager::Get()->CreateObjectFromFile<Character>("Records/Creatures/Wolf.dbr");
    ASSERT_NE(wolf, nullptr);
    QueuingStooge* other = QueuingStooge::AttachTo(*wolf);
    ASSERT_NE(other, nullptr);
    // The wolf is a plain Character, so the same call that gave the sheep an attack queues nothing
    // here.
    other->UnderAttack(99);
    EXPECT_EQ(other->PeekQueuedAction(), nullptr);
}

// The tooltip reads as the localization calls in order; blank separators are
// class-0 lines of one space.
TEST_F(AmbientCharacterTest, TheSummaryListsLifeManaAndPetSkillsElseTheBareHandsDamage)
{
    // The letters give the argument types of each tag, f for a float and s for a string. A call is
    // then recorded as the tag with its arguments, such as SkillPetDescriptionHealth(40.0).
    // Unknown is listed because characters without a description are named by it.
    RecordingLocalization texts({{"SkillPetDescriptionHealth", "f"},
                                 {"SkillPetDescriptionMana", "f"},
                                 {"tagSkillPetAbilities", "s"},
                                 {"SimpleStringFormat", "s"},
                                 {"SkillPetDescriptionDamageMinMax", "ff"},
                                 {"SkillPetDescriptionDamageMinOnly", "f"},
                                 {"tagSheep", ""},
                                 {"tagBleat", ""},
                                 {"Unknown", ""}});
    AmbientCharacter* sheep = Place(Make("Records/Creatures/Sheep.dbr"));
    AmbientCharacter* statue = Place(Make("Records/Creatures/Statue.dbr"));
    AmbientCharacter* stone = Place(Make("Records/Creatures/Stone.dbr"));
    ASSERT_TRUE(sheep && statue && stone);
    const GameTextLine blank(GameTextClassDefault, u" ", false);
    const GameTextClass body = GameTextClassPetSkillStatsCurrent;
    auto line = [](GameTextClass textClass, const char16_t* text) { return GameTextLine(textClass, text, false); };

    // The sheep has a displayable skill with a level, so its skill is listed. Statue and Stone
    // have none and show hand damage instead: 3 to 7 takes the two-number text, 4 to 4 the single
    // one. The second row checks that the requested text class reaches the body lines and picks
    // the matching class for skill names.
    const struct
    {
        const char* name;
        const AmbientCharacter* character;
        GameTextClass textClass;
        std::vector<GameTextLine> expected;
    } cases[] = {
        // Kick has no level and Graze is not shown: only Bleat is listed.
        {"skills",
         sheep,
         body,
         {line(body, u"SkillPetDescriptionHealth(40.0)"), line(body, u"SkillPetDescriptionMana(5.0)"), blank,
          line(body, u"tagSkillPetAbilities(tagSheep)"),
          line(GameTextClassPetSkillNameCurrent, u"SimpleStringFormat(tagBleat)"), blank}},
        {"skills at the next level",
         sheep,
         GameTextClassSkillStatsNext,
         {line(GameTextClassSkillStatsNext, u"SkillPetDescriptionHealth(40.0)"),
          line(GameTextClassSkillStatsNext, u"SkillPetDescriptionMana(5.0)"), blank,
          line(GameTextClassSkillStatsNext, u"tagSkillPetAbilities(tagSheep)"),
          line(GameTextClassPetSkillNameNext, u"SimpleStringFormat(tagBleat)"), blank}},
        {"hand damage range",
         statue,
         body,
         {line(body, u"SkillPetDescriptionHealth(0.0)"), line(body, u"SkillPetDescriptionMana(0.0)"), blank,
          line(body, u"tagSkillPetAbilities(Unknown)"), line(body, u"SkillPetDescriptionDamageMinMax(3.0,7.0)"),
          blank}},
        {"one hand damage",
         stone,
         body,
         {line(body, u"SkillPetDescriptionHealth(0.0)"), line(body, u"SkillPetDescriptionMana(0.0)"), blank,
          line(body, u"tagSkillPetAbilities(Unknown)"), line(body, u"SkillPetDescriptionDamageMinOnly(4.0)"),
          blank}},
    };
    for (const auto& c : cases) {
        std::vector<GameTextLine> lines;
        c.character->CreateUISummaryText(c.textClass, lines);
        EXPECT_EQ(lines, c.expected) << c.name;
    }
}

TEST_F(AmbientCharacterTest, SkillListsLoadOnlyWithinTheirCountAndEachSkillOnce)
{
    // Entry 2 repeats entry 1, entry 3 names a creature and entry 4 a record that does not exist.
    // Kick sits at number 31, the highest that may load, so counts of 30 and 31 give different
    // lists.
    records.Record("Records/Skills/Tree.dbr", {Text("skillName1", "Records/Skills/Bleat.dbr"),
                                               Text("skillName2", "Records/Skills/Bleat.dbr"),
                                               Text("skillName3", "Records/Creatures/Statue.dbr"),
                                               Text("skillName4", "Records/Skills/Missing.dbr"),
                                               Text("skillName31", "Records/Skills/Kick.dbr")});
    ASSERT_TRUE(records.Mount());
    const struct
    {
        const char* record;
        // A count outside the range loads nothing at all and is not cut down: 32 gives an empty
        // list, while 31 gives Bleat and Kick.
        unsigned count;
        std::vector<const char*> skills;
    } cases[] = {
        {"Records/Skills/Tree.dbr", 0, {}},
        {"Records/Skills/Tree.dbr", 32, {}},
        {"", 31, {}},
        // The duplicate, the character and the missing record are passed by.
        {"Records/Skills/Tree.dbr", 30, {"Records/Skills/Bleat.dbr"}},
        {"Records/Skills/Tree.dbr", 31, {"Records/Skills/Bleat.dbr", "Records/Skills/Kick.dbr"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.record) + " count " + std::to_string(c.count));
        // A new manager for each case, so that skills from the previous one cannot add to the
        // count.
        SkillManager manager;
        manager.LoadSkills(c.record, c.count);
        ASSERT_EQ(manager.GetUISkillList().size(), c.skills.size());
        // Compared by index, so the skills must also stand in the order of their entries.
        for (std::size_t i = 0; i < c.skills.size(); ++i)
            EXPECT_EQ(manager.GetUISkillList()[i], manager.FindSkillId(c.skills[i]));
    }
}

// The rule looks at the class of the last line and not at its text: a line reading "plain" holds
// back a blank because it has the default class. After the bonus line the list has 2 entries, the
// first call makes it 3, and the second adds nothing because the blank is itself a default-class
// line.
TEST(GameTextTest, BlankLinesNeverOpenAListNorFollowOneAnother)
{
    std::vector<GameTextLine> lines;
    AppendBlankTextLine(lines);
    EXPECT_TRUE(lines.empty());
    lines.emplace_back(GameTextClassDefault, u"plain", false);
    AppendBlankTextLine(lines);
    EXPECT_EQ(lines.size(), 1u) << "after a class-0 line";
    lines.emplace_back(GameTextClassItemBonuses, u"bonus", false);
    AppendBlankTextLine(lines);
    AppendBlankTextLine(lines);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines.back(), GameTextLine(GameTextClassDefault, u" ", false));
}

} // namespace
} // namespace GAME
