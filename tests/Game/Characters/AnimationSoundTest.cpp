/*
 * Checks AnimationSound, which ties event names to sound records and plays them by chance. The
 * fixture describes the records in a character world and clears the lists in which
 * RecordingSoundPak notes the name and place of what was played. Tests add sounds under event
 * names, call PlaySound, and judge by its return value, by those lists and by the number of
 * objects in ObjectManager.
 */
#include <string>

#include <gtest/gtest.h>

#include "Engine/Audio/SoundPak.h"
#include "Engine/Math/Rand15.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/AnimationSound.h"
#include "Game/Characters/Character.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/Game/RecordingSoundPak.h"

namespace GAME {
namespace {

class AnimationSoundTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        records.Record("Records/Sounds/Cry.dbr", {{"Class", std::string("RecordingSoundPak")}});
        records.Record("Records/Sounds/Scream.dbr", {{"Class", std::string("RecordingSoundPak")}});
        // Makes a valid object of the wrong class, for the test of rejected sounds.
        records.Record("Records/Sounds/Crate.dbr", {{"Class", std::string("Object")}});
        records.Record("Records/Creatures/Hero.dbr", {{"Class", std::string("Character")}});
        Mount();
        // Both lists are static and outlast a test, so sounds from an earlier one would upset the
        // exact comparisons below.
        RecordingSoundPak::Played().clear();
        RecordingSoundPak::Places().clear();
        SeedRand15(3);
    }

    static Name N(const char* text) { return Name::Create(text); }
};

TEST_F(AnimationSoundTest, TheChanceDecidesHowOftenAnEventPlays)
{
    AnimationSound sounds;
    sounds.AddSound(N("always"), "Records/Sounds/Cry.dbr", 100.0f);
    sounds.AddSound(N("half"), "Records/Sounds/Cry.dbr", 50.0f);
    sounds.AddSound(N("rare"), "Records/Sounds/Cry.dbr", 0.05f);  // below the lowest roll
    int always = 0, half = 0, rare = 0;
    for (int i = 0; i < 1000; ++i) {
        always += sounds.PlaySound(nullptr, N("always"), nullptr);
        half += sounds.PlaySound(nullptr, N("half"), nullptr);
        rare += sounds.PlaySound(nullptr, N("rare"), nullptr);
    }
    EXPECT_EQ(always, 1000);
    // Some 500 of 1000 plays are expected at a chance of 50; the limits leave 70 on either side,
    // over four standard deviations of about 16.
    EXPECT_GT(half, 430);
    EXPECT_LT(half, 570);
    EXPECT_EQ(rare, 0);
    EXPECT_FALSE(sounds.PlaySound(nullptr, N("unknown"), nullptr));
}

TEST_F(AnimationSoundTest, NothingIsAddedWithoutARecordAChanceOrASoundPak)
{
    // Counted before anything is added, so that an object made from a record and then rejected
    // shows up if it stays.
    const unsigned before = ObjectManager::Get()->GetNumObjects();
    AnimationSound sounds;
    sounds.AddSound(N("zero"), "Records/Sounds/Cry.dbr", 0.0f);
    sounds.AddSound(N("negative"), "Records/Sounds/Cry.dbr", -5.0f);
    sounds.AddSound(N("empty"), "", 100.0f);
    sounds.AddSound(N("null"), nullptr, 100.0f);
    sounds.AddSound(N("crate"), "Records/Sounds/Crate.dbr", 100.0f);
    sounds.AddSound(N("missing"), "Records/Sounds/Nowhere.dbr", 100.0f);
    EXPECT_EQ(sounds.GetNumSounds(), 0);
    for (const char* event : {"zero", "empty", "crate", "missing"})
        EXPECT_FALSE(sounds.PlaySound(nullptr, N(event), nullptr)) << event;
    EXPECT_EQ(ObjectManager::Get()->GetNumObjects(), before) << "the object that was no sound pak is gone";
    EXPECT_TRUE(RecordingSoundPak::Played().empty());
}

TEST_F(AnimationSoundTest, AnEventKeepsItsFirstSoundAndTheTableDestroysItsPaks)
{
    const unsigned before = ObjectManager::Get()->GetNumObjects();
    {
        // The inner scope ends the table's life, so the count after it tells whether the pak went
        // with it.
        AnimationSound sounds;
        sounds.AddSound(N("death"), "Records/Sounds/Cry.dbr", 100.0f);
        sounds.AddSound(N("death"), "Records/Sounds/Scream.dbr", 100.0f);
        ASSERT_EQ(sounds.GetNumSounds(), 1);
        // One more object and not two: the second sound of the event leaves no pak behind.
        EXPECT_EQ(ObjectManager::Get()->GetNumObjects(), before + 1) << "made when added, not when first played";
        const WorldCoords here(region, Coords());
        EXPECT_TRUE(sounds.PlaySound(nullptr, N("death"), &here));
        EXPECT_EQ(RecordingSoundPak::Played(), std::vector<std::string>{"Records/Sounds/Cry.dbr"});
    }
    EXPECT_EQ(ObjectManager::Get()->GetNumObjects(), before);
}

TEST_F(AnimationSoundTest, ASoundPlaysWhereAskedElseAtTheEntity)
{
    Character* hero = PlaceCharacter("Records/Creatures/Hero.dbr", Vec3(4, 0, 6));
    ASSERT_NE(hero, nullptr);
    AnimationSound sounds;
    sounds.AddSound(N("cry"), "Records/Sounds/Cry.dbr", 100.0f);
    // Differs from the hero's position in each coordinate, so the two recorded places can't be
    // confused.
    const WorldCoords elsewhere(region, Coords::FromOrigin(Vec3(-3, 1, 2)));
    ASSERT_TRUE(sounds.PlaySound(hero, N("cry"), &elsewhere));
    ASSERT_TRUE(sounds.PlaySound(hero, N("cry"), nullptr));
    // Fatal, because the indexing below needs both entries.
    ASSERT_EQ(RecordingSoundPak::Places().size(), 2u);
    EXPECT_EQ(RecordingSoundPak::Places()[0], elsewhere.GetOrigin());
    EXPECT_EQ(RecordingSoundPak::Places()[1], hero->GetCoords().GetOrigin());
}

} // namespace
} // namespace GAME
