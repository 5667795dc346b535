/*
 * Loads characters from small record tables written by each test and checks what their getters
 * return. The fixture's Load writes a table under a new numbered path and builds a character from
 * it, so a test lists just the fields it cares about. The tests start with a character that has
 * read no record, go on to an empty record and then to chosen values. Values that come from the
 * game engine need a second load, because the engine is made after the characters. The last test
 * installs an engine of its own through the global pointer and must take it down in order.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Framework/Engine.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/SlotManager.h"
#include "Game/Rules/GameEngine.h"
#include "Support/EntityTestPeer.h"
#include "Support/Game/CharacterWorld.h"

namespace GAME {
namespace {

using Fields = std::vector<GameRecordWriter::Field>;

// The explicit std::string matters: a bare const char* converts to bool by a standard conversion,
// so wrapping it makes plain that text is meant.
GameRecordWriter::Field Text(const char* key, const char* value)
{
    return {key, std::string(value)};
}

GameRecordWriter::Field Int(const char* key, int32_t value)
{
    return {key, value};
}

// The bool parameter fixes the type of the stored value, as int32_t does in Int, so a field's type
// is chosen by the helper used and not by the literal.
GameRecordWriter::Field Flag(const char* key, bool value)
{
    return {key, value};
}

class CharacterRecordTest : public CharacterWorldTest
{
protected:
    // Writes a record holding the class and the extra fields, then makes a character from it. The
    // result can be null, so tests check it first.
    Character* Load(const Fields& extra)
    {
        Fields fields = {Text("Class", "Character")};
        fields.insert(fields.end(), extra.begin(), extra.end());
        // The counter is raised before use, so the first character of a test comes from Test1.dbr
        // and the second from Test2.dbr. The combat record test loads these paths again by name.
        const std::string path = "Records/Creatures/Test" + std::to_string(++count) + ".dbr";
        records.Record(path, fields);
        return MakeCharacter(path);
    }
    // Starts at 0 in each test, since GoogleTest builds a new fixture object for every one.
    int count = 0;
};

TEST_F(CharacterRecordTest, AFreshCharacterHasTheDocumentedDefaults)
{
    // Created from its class name alone, so these are the values that hold before any record is
    // read.
    auto* fresh = DynamicCast<Character>(ObjectManager::Get()->CreateObjectFromClassName("Character"));
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetLifeState(), Character_LifeStateAlive);
    EXPECT_EQ(fresh->GetActionState(), Character_ActionStateUnknown);
    EXPECT_EQ(fresh->GetLoopingRunningSoundFadeTime(), 1000) << "before the record";
    EXPECT_EQ(fresh->GetPhysicsType(), PhysicsTypeKinematic);
    EXPECT_NE(fresh->GetActionHandler(), nullptr);
    EXPECT_NE(fresh->GetBuffFxPak(CharacterBuffFire), nullptr);
    // The None kind has no effect pack and gives null, unlike fire above it.
    EXPECT_EQ(fresh->GetBuffFxPak(CharacterBuffNone), nullptr);
    EXPECT_FLOAT_EQ(fresh->GetSpineCurveRate(), 3.14159265f);
    // The limit is 40 degrees in radians, about 0.698; the rate above it is pi, half a turn.
    EXPECT_FLOAT_EQ(fresh->GetSpineCurveMax(), 40.0f * 3.14159265f / 180.0f);
}

TEST_F(CharacterRecordTest, AnEmptyRecordLoadsEveryDefault)
{
    Character* plain = Load({});
    ASSERT_NE(plain, nullptr);
    // Loading puts 500 in place of the 1000 that a fresh character starts with, even though the
    // record does not have the field.
    EXPECT_EQ(plain->GetLoopingRunningSoundFadeTime(), 500);
    EXPECT_FLOAT_EQ(plain->GetDeathAnimBlendTime(), 250.0f);
    EXPECT_TRUE(plain->GetDistressCall());
    EXPECT_FLOAT_EQ(plain->GetDistressCallRange(), 15.0f);
    EXPECT_EQ(plain->GetDistressCallTime(), 5000);
    EXPECT_EQ(plain->GetDistressCallsLeft(), 1u);
    EXPECT_TRUE(plain->GetDistressCallWhenDying());
    EXPECT_FLOAT_EQ(plain->GetMinRotationSpeed(), 9.0f);
    EXPECT_FLOAT_EQ(plain->GetMaxRotationSpeed(), 12.0f);
    EXPECT_FLOAT_EQ(plain->GetPathMass(), 1.0f);
    EXPECT_FLOAT_EQ(plain->GetUpperHealthDisplayPercentage(), 100.0f);
    EXPECT_TRUE(plain->CausesAnger());
    EXPECT_EQ(plain->GetAttackSlots()->GetNumSlots(), 4);
    EXPECT_EQ(plain->GetDefenseSlots()->GetNumSlots(), 4);
    EXPECT_EQ(plain->GetCharLevel(), 1u);
    EXPECT_TRUE(plain->IsVisible());
    EXPECT_EQ(plain->GetInventory().GetOwner(), plain->GetObjectId());
    // Without team fields in the record the character's own team stays unset instead of taking
    // some default team.
    EXPECT_FALSE(plain->GetOwnTeam().IsInitialized());
}

TEST_F(CharacterRecordTest, RecordValuesSelectSizeGenderStyleAndTeam)
{
    struct Case
    {
        Fields fields;
        // Pathing sizes become numbers: 0 for small, 1 for Medium and 2 for Large. The same number
        // picks the sized effects in the game engine test.
        int size;
        Character_Gender gender;
        CharacterPathGenerationStyle style;
    };
    const Case cases[] = {
        {{Text("pathingSize", "Large"), Text("characterGenderProfile", "Female")}, 2, Character_GenderFemale,
         CharacterPathGenerationStyleDefault},
        {{Text("pathingSize", "Medium"), Text("characterGenderProfile", "Tigerman")}, 1, Character_GenderTigerman,
         CharacterPathGenerationStyleDefault},
        // Unknown names fall back: small, no gender (case counts), default style.
        {{Text("pathingSize", "Huge"), Text("characterGenderProfile", "male"), Text("pathGenerationStyle", "sheep")},
         0, Character_GenderNone, CharacterPathGenerationStyleDefault},
        {{Text("characterGenderProfile", "JackalMan"), Text("pathGenerationStyle", "Sheep")}, 0,
         Character_GenderJackalMan, CharacterPathGenerationStyleSheep},
    };
    // The characters are all loaded before the first is checked, so a later load that overwrote
    // values of an earlier character would show up.
    std::vector<Character*> loaded;
    for (const Case& c : cases)
        loaded.push_back(Load(c.fields));
    for (std::size_t i = 0; i < loaded.size(); ++i) {
        ASSERT_NE(loaded[i], nullptr);
        EXPECT_EQ(loaded[i]->GetSize(), cases[i].size) << i;
        EXPECT_EQ(loaded[i]->GetGender(), cases[i].gender) << i;
        // The gender must also reach the inventory, which keeps a value of its own to be asked
        // for.
        EXPECT_EQ(loaded[i]->GetInventory().GetGender(), cases[i].gender) << i;
        EXPECT_EQ(loaded[i]->GetPathGenerationStyle(), cases[i].style) << i;
    }
}

TEST_F(CharacterRecordTest, FlagsTimesAndTeamComeFromTheRecord)
{
    // The values differ from those an empty record gives, such as a fade time of 700 against 500,
    // 6 attack slots against 4 and level 7 against 1, so a field that was not read cannot pass by
    // chance.
    Character* custom = Load({Flag("startVisible", false), Int("loopingRunningSoundFadeTime", 700),
                              Flag("distressCall", false), Int("maxDistressCalls", 3), Int("numAttackSlots", 6),
                              Text("defaultTeamMajor", "TeamMajor_Monster"),
                              Text("defaultTeamMinor", "TeamMinorMonster_Blue"), Flag("triggerBoundingVolumes", true),
                              Text("deleteBehavior", "Fade"), Int("charLevel", 7)});
    ASSERT_NE(custom, nullptr);
    EXPECT_FALSE(custom->IsVisible()) << "hidden right after loading";
    EXPECT_EQ(custom->GetLoopingRunningSoundFadeTime(), 700);
    EXPECT_FALSE(custom->GetDistressCall());
    // The record's maximum number of distress calls becomes the number still left on a newly
    // loaded character.
    EXPECT_EQ(custom->GetDistressCallsLeft(), 3u);
    EXPECT_EQ(custom->GetAttackSlots()->GetNumSlots(), 6);
    // The two team names turn into numbers: the major team into 3 and the minor one into 6.
    EXPECT_EQ(custom->GetOwnTeam(), Team(3, 6));
    EXPECT_TRUE(custom->CanTriggerBoundingVolumes());
    EXPECT_EQ(custom->GetDeleteBehavior(), "Fade");
    EXPECT_EQ(custom->GetCharLevel(), 7u);
}

TEST_F(CharacterRecordTest, TheCombatRecordAndTheSizedEffectsComeFromTheGameEngine)
{
    // Each effect field lists three records in the order small, medium, large, and the character's
    // size is the index into it.
    records.Record(GameEngine::kRecordPath,
                   {Text("defaultCombatManagerRecord", "Records/Combat/Default.dbr"),
                    {"coldDamageFxPak", std::vector<std::string>{"cold-s.dbr", "cold-m.dbr", "cold-l.dbr"}},
                    {"poisonBuffFxPak", std::vector<std::string>{"poison-s.dbr", "poison-m.dbr", "poison-l.dbr"}},
                    {"absFireFx", std::vector<std::string>{"fire-s.dbr", "fire-m.dbr", "fire-l.dbr"}}});
    // Both characters are first loaded without a game engine. The order counts, because the
    // reloads below rely on plain being Test1 and large being Test2.
    Character* plain = Load({});
    Character* large = Load({Text("pathingSize", "Large"), Text("combatManagerRecord", "Records/Combat/Own.dbr")});
    ASSERT_TRUE(plain && large);
    MakeGameEngine();
    // Loading the same table again, now with a game engine present, brings in the engine's values
    // that the first load could not find.
    plain->Load(*ObjectManager::Get()->LoadTableFile("Records/Creatures/Test1.dbr"));
    large->Load(*ObjectManager::Get()->LoadTableFile("Records/Creatures/Test2.dbr"));

    EXPECT_EQ(plain->GetCombatManager().GetRecordName(), "Records/Combat/Default.dbr");
    // A combat record named by the character itself wins over the game engine's default, which
    // plain falls back to.
    EXPECT_EQ(large->GetCombatManager().GetRecordName(), "Records/Combat/Own.dbr");
    EXPECT_EQ(plain->GetDamageFxPak(0).GetRecordName(), "cold-s.dbr");
    EXPECT_EQ(large->GetDamageFxPak(0).GetRecordName(), "cold-l.dbr");
    EXPECT_EQ(large->GetPoisonBuffFxPak().GetRecordName(), "poison-l.dbr");
    // There are eight entries although the engine's record names an effect for fire alone, so the
    // table is filled for the other types too.
    ASSERT_EQ(large->GetAbsEffects().size(), 8u);
    EXPECT_EQ(large->GetAbsEffects().at(CombatAttributeType_Fire).effect, "fire-l.dbr");
}

TEST_F(CharacterRecordTest, WithoutAGameEngineTheEffectPacksStayEmptyButInitialised)
{
    Character* plain = Load({});
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetCombatManager().GetRecordName(), "");
    // A pack without a record is still initialised and tied to its character by id, so an empty
    // name does not mean an unprepared pack.
    for (int i = 0; i < Character::kNumDamageFxPaks; ++i) {
        EXPECT_EQ(plain->GetDamageFxPak(i).GetRecordName(), "") << i;
        EXPECT_TRUE(plain->GetDamageFxPak(i).IsInitialized()) << i;
        EXPECT_EQ(plain->GetDamageFxPak(i).GetParent(), plain->GetObjectId()) << i;
    }
    EXPECT_TRUE(plain->GetFireBuffFxPak().IsInitialized());
    EXPECT_TRUE(plain->GetPoisonBuffFxPak().IsInitialized());
    // With no game engine the table has no entries at all, in contrast to the eight it gets when
    // there is one.
    EXPECT_TRUE(plain->GetAbsEffects().empty());
}

TEST_F(CharacterRecordTest, TheSplashSoundHasADefaultRecordAndSoundsNeedTheirChance)
{
    // A plain Object is enough for the default splash record, because the test asks just whether
    // something was created from it.
    records.Record(Character::kDefaultSplashSound, {Text("Class", "Object")});
    records.Record("Records/Sounds/Other.dbr", {Text("Class", "RecordingSoundPak")});
    records.Record("Records/Sounds/NotASound.dbr", {Text("Class", "Object")});
    Character* plain = Load({});
    Character* custom = Load({Text("splashSound", "Records/Sounds/Other.dbr"),
                              Text("voxSound", "Records/Sounds/Other.dbr"),           // no chance: not added
                              Text("genericSound2", "Records/Sounds/Other.dbr"), {"genericSound2Chance", 30.0f},
                              Text("deathSound1", "Records/Sounds/Other.dbr"),       // chance 100 by itself
                              Text("deathSound2", "Records/Sounds/NotASound.dbr")}); // not a sound pak
    ASSERT_TRUE(plain && custom);
    ASSERT_NE(plain->GetSplashSound(), nullptr);
    ASSERT_NE(custom->GetSplashSound(), nullptr);
    EXPECT_NE(plain->GetSplashSound(), custom->GetSplashSound());
    EXPECT_EQ(plain->GetAnimationSounds().GetNumSounds(), 0);
    const AnimationSound& sounds = custom->GetAnimationSounds();
    // Two of the four sounds named for the animations remain: genericSound2 with its chance of 30
    // and deathSound1 with 100. The one without a chance and the one that is no sound pak are
    // dropped.
    ASSERT_EQ(sounds.GetNumSounds(), 2);
    EXPECT_NE(sounds.GetSound(Name::Create("genericSound2")).first, nullptr);
    EXPECT_FLOAT_EQ(sounds.GetSound(Name::Create("genericSound2")).second, 30.0f);
    EXPECT_FLOAT_EQ(sounds.GetSound(Name::Create("deathSound1")).second, 100.0f);
    // Asking for a name that was not added gives a null sound, which is how the dropped ones are
    // recognised.
    EXPECT_EQ(sounds.GetSound(Name::Create("voxSound")).first, nullptr);
    EXPECT_EQ(sounds.GetSound(Name::Create("deathSound2")).first, nullptr);
}

TEST_F(CharacterRecordTest, PreLoadStopsWhenTheActorsOwnPreLoadFails)
{
    Engine engine;
    gEngine = &engine;
    // The flag concerns the engine's list of forced updates, which is checked at the end to show
    // how far PreLoad got.
    Character* forced = Load({Flag("forcedUpdates", true)});
    ASSERT_NE(forced, nullptr);
    // The actor preloads at most every half second: a second call at once fails.
    ASSERT_TRUE(forced->Actor::PreLoad(0, false));
    // The qualified call above ran the actor's part alone and used up its turn, so this full
    // PreLoad comes too soon and must return false.
    EXPECT_FALSE(forced->PreLoad(0, false));
    EXPECT_TRUE(engine.GetForcedUpdateEntities().empty()) << "nothing after the failed actor preload";
    // Gone before this engine, whose shut-down ends the object manager.
    DestroyAllObjects();
    // The engine is a local object, so the global pointer is cleared before the engine goes out of
    // scope and would leave it dangling.
    gEngine = nullptr;
}

} // namespace
} // namespace GAME
