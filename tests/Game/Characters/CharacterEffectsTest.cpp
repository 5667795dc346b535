/*
 * Checks which particle effects and sounds a character starts, and when it keeps silent. SetUp
 * writes the sound, particle, pack, engine and creature records and then makes the game engine,
 * and Place puts a character into the world with a clean sound log. Sounds are read back from the
 * list in RecordingSoundPak::Played(), which the tests share, and particles through Playing, which
 * turns emitting effects into short names. Wolf names a sound for nearly every occasion, Mute
 * names none, and Wader has a splash, so the same calls can be compared with and without a record
 * entry.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Math/Rand15.h"
#include "Engine/Physics/CollisionPair.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/Particles/EffectEntity.h"
#include "Engine/World/Region.h"
#include "Game/Attributes/Combat/CombatAttributeType.h"
#include "Game/Characters/Character.h"
#include "Support/GameRecordWriter.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/Game/RecordingControllers.h"
#include "Support/Game/RecordingSoundPak.h"

namespace GAME {
namespace {

using Names = std::vector<std::string>;

// The damage packs' keys and the type that switches each on.
const struct
{
    // The key does three jobs: it is the engine record's field, the pack record's file name and
    // the particle's file name. That is why Playing can be compared with it directly.
    const char* key;
    CombatAttributeType type;
} kDamagePaks[] = {
    {"coldDamageFxPak", CombatAttributeType_Cold},
    {"fireDamageFxPak", CombatAttributeType_Fire},
    {"poisonDamageFxPak", CombatAttributeType_Poison},
    {"lightningDamageFxPak", CombatAttributeType_Lightning},
    {"lifeDamageFxPak", CombatAttributeType_Life},
    {"bleedingDamageFxPak", CombatAttributeType_Bleeding},
    {"attackSpeedDamageFxPak", CombatAttributeType_AttackSpeed},
    {"spellCastSpeedDamageFxPak", CombatAttributeType_SpellCastSpeed},
    {"runSpeedDamageFxPak", CombatAttributeType_RunSpeed},
    {"lifeLeachDamageFxPak", CombatAttributeType_LifeLeach},
    {"manaLeachDamageFxPak", CombatAttributeType_ManaLeach},
    {"offensiveAbilityDamageFxPak", CombatAttributeType_OffensiveAbility},
    {"defensiveAbilityDamageFxPak", CombatAttributeType_DefensiveAbility},
    {"offensiveReductionDamageFxPak", CombatAttributeType_OffensiveReduction},
    {"defensiveReductionDamageFxPak", CombatAttributeType_DefensiveReduction},
    {"fumbleDamageFxPak", CombatAttributeType_Fumble},
    {"sleepDamageFxPak", CombatAttributeType_Sleep},
};

class CharacterEffectsTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        // The list is static and would otherwise still hold what an earlier test played.
        RecordingSoundPak::Played().clear();
        // Rand15 draws from shared state, so a fixed seed makes the tests independent of their
        // order.
        SeedRand15(11);
        // Being of class RecordingSoundPak, these sounds add their record name to Played() when
        // they play.
        for (const char* sound : {"Records/Sounds/Attack.dbr", "Records/Sounds/Swipe.dbr", "Records/Sounds/Stun.dbr",
                                  "Records/Sounds/Loot.dbr", "Records/Sounds/Impact.dbr", "Records/Sounds/Low.dbr",
                                  "Records/Sounds/Fall.dbr", "Records/Sounds/Splash.dbr", "Records/Sounds/Cold.dbr",
                                  "Records/Sounds/Spawn.dbr", "Records/Sounds/Death.dbr"})
            records.Record(sound, {Text("Class", "RecordingSoundPak")});
        records.Record("Records/Fx/Burst.dbr", {Text("Class", "EffectEntity")});
        // One pack per damage kind, each with a particle named after its key.
        std::vector<GameRecordWriter::Field> engine = {
            {"absColdFx", Names{"Records/Fx/Burst.dbr"}}, Text("absColdFxSound", "Records/Sounds/Cold.dbr"),
            {"absFireFx", Names{"Records/Fx/Burst.dbr"}},
            {"poisonBuffFxPak", Names{"Records/Fx/poisonBuff.dbr"}}};
        // Each particle is a record of its own, named after its key.
        const auto particle = [this](const std::string& key) {
            // The key "poisonBuff" becomes "Records/Fx/Particles/poisonBuff.dbr", the form that
            // Playing cuts back to the key.
            const std::string path = "Records/Fx/Particles/" + key + ".dbr";
            records.Record(path, {Text("Class", "EffectEntity")});
            return path;
        };
        records.Record("Records/Fx/poisonBuff.dbr", {{"particleEffectNames", Names{particle("poisonBuff")}}});
        // The chain for a damage kind runs from the engine field to a pack record and from there
        // to a particle record: coldDamageFxPak names Records/Fx/coldDamageFxPak.dbr, which names
        // Records/Fx/Particles/coldDamageFxPak.dbr.
        for (const auto& pak : kDamagePaks) {
            const std::string record = std::string("Records/Fx/") + pak.key + ".dbr";
            records.Record(record, {{"particleEffectNames", Names{particle(pak.key)}}});
            engine.push_back({pak.key, Names{record}});
        }
        // Written after the loop, because the loop is what adds the pack fields to the engine
        // record.
        records.Record(GameEngine::kRecordPath, engine);
        // The low health levels are 30 and 50 on a total life of 100, so they come to the same
        // figures as points or as percent. The body fall chance of 100 makes that sound certain,
        // while the impact chance of 50 leaves it to the draw.
        records.Record("Records/Creatures/Wolf.dbr",
                       {Text("Class", "Character"),
                        {"characterLife", 100.0f},
                        Text("attackSound", "Records/Sounds/Attack.dbr"),
                        Text("swipeSound", "Records/Sounds/Swipe.dbr"),
                        Text("stunSound", "Records/Sounds/Stun.dbr"),
                        Text("lootSound", "Records/Sounds/Loot.dbr"),
                        Text("impactSound", "Records/Sounds/Impact.dbr"),
                        {"impactSoundChance", 50.0f},
                        Text("lowHealthSound", "Records/Sounds/Low.dbr"),
                        {"lowHealthTriggerLevel", 30.0f},
                        {"lowHealthResetLevel", 50.0f},
                        Text("bodyFallSound", "Records/Sounds/Fall.dbr"),
                        {"bodyFallSoundChance", 100.0f},
                        Text("deathSound1", "Records/Sounds/Death.dbr"),
                        Text("spawnEffect", "Records/Fx/Burst.dbr"),
                        Text("spawnSoundEffect", "Records/Sounds/Spawn.dbr")});
        // Without any sound or effect fields, this creature shows what the calls do when the
        // record is silent.
        records.Record("Records/Creatures/Mute.dbr", {Text("Class", "Character"), {"characterLife", 100.0f}});
        records.Record("Records/Creatures/Wader.dbr",
                       {Text("Class", "Character"), Text("splashSound", "Records/Sounds/Splash.dbr"),
                        Text("bodyFallSound", "Records/Sounds/Fall.dbr"), {"bodyFallSoundChance", 100.0f}});
        // The engine comes last, when the records it refers to have been written.
        MakeGameEngine();
    }

    Character* Place(const char* record, const Vec3& at = Vec3(3, 0, 3))
    {
        Character* character = PlaceCharacter(record, at);
        if (character != nullptr)
            character->Update(10);
        // Sounds from placing and from the first frame must not count. The list is shared, so
        // place the characters of a test before playing anything.
        RecordingSoundPak::Played().clear();
        return character;
    }

    // The particle effects that play on the character.
    static Names Playing(const Character& character)
    {
        Names out;
        // The cast is there to reach the manager from a const character; nothing is changed.
        // Entries that have stopped emitting, or whose object is gone, are left out.
        for (const auto& [id, entry] : const_cast<Character&>(character).GetPFxManager().GetParticleEffects())
            if (const Object* effect = ObjectManager::Get()->GetObject(id); effect != nullptr && entry.emitting) {
                const std::string name = effect->GetObjectName();
                // One past the last slash, or 0 for a name without a slash, since npos + 1 wraps
                // to 0.
                const std::size_t slash = name.rfind('/') + 1;
                // The 4 drops ".dbr". "Records/Fx/Particles/poisonBuff.dbr" has 35 characters and
                // its last part starts at 21, which leaves 35 - 21 - 4 = 10 for "poisonBuff".
                out.push_back(name.substr(slash, name.size() - slash - 4));
            }
        return out;
    }

    // Counts the effect objects that exist, whoever made them and whether they emit or not. Tests
    // therefore compare with a count taken beforehand.
    static std::size_t EffectEntities()
    {
        std::vector<Object*> objects;
        ObjectManager::Get()->GetObjectList(objects);
        std::size_t count = 0;
        for (Object* object : objects)
            count += DynamicCast<EffectEntity>(object) != nullptr ? 1 : 0;
        return count;
    }
};

TEST_F(CharacterEffectsTest, EachDamageKindSwitchesItsOwnPack)
{
    Character* wolf = Place("Records/Creatures/Wolf.dbr");
    ASSERT_NE(wolf, nullptr);
    for (const auto& pak : kDamagePaks) {
        wolf->StartDamageEffect(pak.type);
        // The whole list is compared, so a pack left on by an earlier type would fail here as
        // well.
        EXPECT_EQ(Playing(*wolf), Names{pak.key}) << pak.key;
        wolf->StopDamageEffect(pak.type);
        EXPECT_TRUE(Playing(*wolf).empty()) << pak.key;
    }
    // These types have no entry in the table, and 99 stands for a value outside it; starting them
    // must switch nothing on.
    for (CombatAttributeType other : {CombatAttributeType_ManaBurn, CombatAttributeType_Physical,
                                      CombatAttributeType_Stun, CombatAttributeType(99)}) {
        wolf->StartDamageEffect(other);
        EXPECT_TRUE(Playing(*wolf).empty()) << other;
    }

    // Two packs run together, so the clear has to switch off more than the latest one.
    wolf->StartDamageEffect(CombatAttributeType_Cold);
    wolf->StartDamageEffect(CombatAttributeType_Sleep);
    wolf->ClearDamageFxs();
    EXPECT_TRUE(Playing(*wolf).empty());
}

TEST_F(CharacterEffectsTest, BuffPacksFollowTheBuffByName)
{
    // Names must match in case: "fire" gives no buff, just like an empty or unknown name.
    const std::pair<const char*, CharacterBuff> names[] = {
        {"None", CharacterBuffNone}, {"Fire", CharacterBuffFire}, {"Poison", CharacterBuffPoison},
        {"fire", CharacterBuffNone}, {"", CharacterBuffNone},      {"Ice", CharacterBuffNone}};
    for (const auto& [name, buff] : names)
        EXPECT_EQ(Character::ConvertFxBuffName(name), buff) << name;

    Character* wolf = Place("Records/Creatures/Wolf.dbr");
    ASSERT_NE(wolf, nullptr);
    wolf->SetCharacterBuffFx(CharacterBuffPoison, true);
    EXPECT_EQ(Playing(*wolf), Names{"poisonBuff"});
    // Switching off no buff must leave the running poison pack alone.
    wolf->SetCharacterBuffFx(CharacterBuffNone, false);
    EXPECT_EQ(Playing(*wolf), Names{"poisonBuff"});
    wolf->SetCharacterBuffFx(CharacterBuffPoison, false);
    EXPECT_TRUE(Playing(*wolf).empty());
}

TEST_F(CharacterEffectsTest, AbsoluteEffectsShowOncePerKindInsideAnAttackOnly)
{
    Character* wolf = Place("Records/Creatures/Wolf.dbr");
    ASSERT_NE(wolf, nullptr);
    const std::size_t before = EffectEntities();
    // No ResetAbsEffects has come yet, so the effect is not armed and nothing plays.
    wolf->FireAbsEffect(CombatAttributeType_Cold);
    EXPECT_TRUE(RecordingSoundPak::Played().empty()) << "outside an attack";

    // The reset arms the effects for one attack. Within it a kind shows once, so the second cold
    // call is dropped.
    wolf->ResetAbsEffects();
    wolf->FireAbsEffect(CombatAttributeType_Cold);
    wolf->FireAbsEffect(CombatAttributeType_Cold);
    wolf->FireAbsEffect(CombatAttributeType_Fire);
    // The engine record has no absolute effect for bleeding, so this adds neither burst nor sound.
    wolf->FireAbsEffect(CombatAttributeType_Bleeding);
    // Fire has a burst but no sound in the engine record, which leaves the single cold sound.
    EXPECT_EQ(RecordingSoundPak::Played(), Names{"Records/Sounds/Cold.dbr"});
    EXPECT_EQ(EffectEntities(), before + 2) << "one cold burst and one fire burst";

    // A new reset lets cold show again, for a second sound and a third burst.
    wolf->ResetAbsEffects();
    wolf->FireAbsEffect(CombatAttributeType_Cold);
    EXPECT_EQ(RecordingSoundPak::Played().size(), 2u);
    // Disarming takes back the reset before it, so the last cold call changes neither count.
    wolf->ResetAbsEffects();
    wolf->DisarmAbsEffects();
    wolf->FireAbsEffect(CombatAttributeType_Cold);
    EXPECT_EQ(RecordingSoundPak::Played().size(), 2u);
    EXPECT_EQ(EffectEntities(), before + 3);
}

TEST_F(CharacterEffectsTest, TheLowHealthSoundPlaysOnceUntilLifeRecovers)
{
    Character* wolf = Place("Records/Creatures/Wolf.dbr");
    ASSERT_NE(wolf, nullptr);
    ASSERT_EQ(wolf->GetTotalCharAttribute(CharAttributeType_Life), 100.0f);
    RecordingControllerBase* controller = RecordingControllerBase::AttachTo(*wolf);
    // Life of 40 is above the trigger of 30; 25 is below and plays; 28 is still low but has been
    // announced; 55 passes the reset level of 50 and re-arms silently; 20 plays again. That makes
    // two sounds in five steps.
    const std::pair<float, bool> steps[] = {{40, false}, {25, true}, {28, false}, {55, false}, {20, true}};
    std::size_t plays = 0;
    for (const auto& [life, plays_] : steps) {
        wolf->PlayLowHealthSoundIfNeeded(life);
        plays += plays_ ? 1 : 0;
        EXPECT_EQ(RecordingSoundPak::Played().size(), plays) << life;
        // The controller hears of low health exactly as often as the sound plays.
        EXPECT_EQ(controller->calls.size(), plays) << life;
    }
    EXPECT_EQ(controller->calls.back(), "LowHealth()");
}

TEST_F(CharacterEffectsTest, TheImpactSoundPlaysWhenTheDrawIsBelowItsChance)
{
    Character* wolf = Place("Records/Creatures/Wolf.dbr");
    Character* mute = Place("Records/Creatures/Mute.dbr", Vec3(6, 0, 6));
    ASSERT_TRUE(wolf && mute);
    // A dry run counts the draws below 50, then the same seed is set again for the real calls. The
    // counts agree as long as PlayImpactSound takes one draw per call and nothing else draws in
    // between.
    SeedRand15(5);
    std::size_t below = 0;
    // The draw is scaled to 0 to 100 and compared strictly, so exactly 50 would not play.
    for (int i = 0; i < 40; ++i)
        below += static_cast<float>(Rand15()) * (1.0f / kRand15Max) * 100.0f < 50.0f ? 1 : 0;
    // A count of 0 or 40 would prove nothing, as a sound that never or always plays would match
    // it.
    ASSERT_GT(below, 0u);
    ASSERT_LT(below, 40u);
    SeedRand15(5);
    for (int i = 0; i < 40; ++i)
        wolf->PlayImpactSound();
    EXPECT_EQ(RecordingSoundPak::Played().size(), below);

    for (int i = 0; i < 40; ++i)
        mute->PlayImpactSound();
    EXPECT_EQ(RecordingSoundPak::Played().size(), below) << "no chance, no sound";
}

TEST_F(CharacterEffectsTest, OwnSoundsPlayWhereTheRecordNamesThem)
{
    Character* wolf = Place("Records/Creatures/Wolf.dbr");
    Character* mute = Place("Records/Creatures/Mute.dbr", Vec3(6, 0, 6));
    ASSERT_TRUE(wolf && mute);
    // Mute goes first, and the list must hold the five wolf sounds alone, so its calls added
    // nothing.
    for (Character* who : {mute, wolf}) {
        who->PlayAttackSound();
        who->PlayArmSwipeSound();
        who->PlayStunSound();
        who->PlayLootSound();
        who->PlayDeathSound();
    }
    EXPECT_EQ(RecordingSoundPak::Played(),
              (Names{"Records/Sounds/Attack.dbr", "Records/Sounds/Swipe.dbr", "Records/Sounds/Stun.dbr",
                     "Records/Sounds/Loot.dbr", "Records/Sounds/Death.dbr"}));
    ASSERT_NE(wolf->GetAttackSound(), nullptr);
    EXPECT_EQ(std::string(wolf->GetSwipeSound()->GetObjectName()), "Records/Sounds/Swipe.dbr");
    EXPECT_EQ(mute->GetAttackSound(), nullptr);
}

TEST_F(CharacterEffectsTest, ABodyFallSplashesInWaterAndThudsElsewhere)
{
    Character* wolf = Place("Records/Creatures/Wolf.dbr");
    Character* wader = Place("Records/Creatures/Wader.dbr", Vec3(6, 0, 6));
    ASSERT_TRUE(wolf && wader);
    // The wolf has no splash sound, and water does not fall back to its body fall sound.
    wolf->PlayBodyFallSound(PhysicsSurface::Water);
    EXPECT_TRUE(RecordingSoundPak::Played().empty()) << "no splash sound";
    ASSERT_NE(wader->GetMeshInstance(), nullptr);
    wader->PlayBodyFallSound(PhysicsSurface::Water);
    EXPECT_EQ(RecordingSoundPak::Played(), Names{"Records/Sounds/Splash.dbr"});
    RecordingSoundPak::Played().clear();

    // Other surfaces give the thud, and so does no surface at all.
    for (PhysicsSurface surface : {PhysicsSurface::Dirt, PhysicsSurface::Stone, PhysicsSurface::None})
        wolf->PlayBodyFallSound(surface);
    EXPECT_EQ(RecordingSoundPak::Played(), Names(3, "Records/Sounds/Fall.dbr"));

    CollisionData touch;
    // The flag for a first touch is still unset, so this contact counts as sliding on and stays
    // silent; once it is set, the same contact brings the total from 3 to 4.
    touch.surface = PhysicsSurface::Grass;
    wolf->CollisionCallback(touch);
    EXPECT_EQ(RecordingSoundPak::Played().size(), 3u) << "not an impact";
    touch.first = true;
    wolf->CollisionCallback(touch);
    EXPECT_EQ(RecordingSoundPak::Played().size(), 4u);
}

TEST_F(CharacterEffectsTest, NetSoundsPlayByTheirRegisteredPlaceOnly)
{
    Character* wolf = Place("Records/Creatures/Wolf.dbr");
    ASSERT_NE(wolf, nullptr);
    auto* attack = ObjectManager::Get()->GetObject<SoundPak>(wolf->GetAttackSound()->GetObjectId());
    SoundPak* swipe = wolf->GetSwipeSound();
    ASSERT_TRUE(attack && swipe);
    // The null takes no place: attack gets 0 and swipe gets 1, as the call with 1 at the end
    // shows.
    wolf->RegisterNetSound(nullptr);
    wolf->RegisterNetSound(attack);
    wolf->RegisterNetSound(swipe);

    // Played in the reverse of the registered order, so a mixed-up place would show in the list.
    wolf->PlayNetSound(swipe);
    wolf->PlayNetSound(attack);
    EXPECT_EQ(RecordingSoundPak::Played(), (Names{"Records/Sounds/Swipe.dbr", "Records/Sounds/Attack.dbr"}));

    RecordingSoundPak::Played().clear();
    // This sound is a valid object but was not registered, so it has no place to be played by.
    auto* stranger = ObjectManager::Get()->CreateObjectFromFile<SoundPak>("Records/Sounds/Loot.dbr");
    ASSERT_NE(stranger, nullptr);
    wolf->PlayNetSound(stranger);
    wolf->PlayNetSound(nullptr);
    // Two sounds fill places 0 and 1, so 2 is the first place past the end.
    wolf->OnPlayNetSound(2);
    EXPECT_TRUE(RecordingSoundPak::Played().empty());
    wolf->OnPlayNetSound(1);
    EXPECT_EQ(RecordingSoundPak::Played(), Names{"Records/Sounds/Swipe.dbr"});
}

TEST_F(CharacterEffectsTest, TheSpawnEffectComesWithItsSound)
{
    Character* wolf = Place("Records/Creatures/Wolf.dbr");
    Character* mute = Place("Records/Creatures/Mute.dbr", Vec3(6, 0, 6));
    ASSERT_TRUE(wolf && mute);
    // Without a spawn effect in the record no entity is made and the id stays 0.
    mute->StartSpawnEffect();
    EXPECT_EQ(mute->GetSpawnEffectId(), 0u);
    wolf->StartSpawnEffect();
    EXPECT_EQ(RecordingSoundPak::Played(), Names{"Records/Sounds/Spawn.dbr"});
    // The character keeps the effect by id, so it is looked up again to check that it stands in
    // the world at the character's own origin.
    auto* effect = ObjectManager::Get()->GetObject<EffectEntity>(wolf->GetSpawnEffectId());
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->IsInWorld());
    EXPECT_EQ(effect->GetCoords().GetOrigin(), wolf->GetCoords().GetOrigin());
    wolf->DetachSpawnEffect();
    EXPECT_EQ(wolf->GetSpawnEffectId(), 0u);
}

TEST_F(CharacterEffectsTest, AboveGroundNothingIsHighlighted)
{
    Character* wolf = Place("Records/Creatures/Wolf.dbr");
    ASSERT_NE(wolf, nullptr);
    // The highlight is expected to be 0 for a region above ground, so the test first makes sure
    // the region is one.
    ASSERT_FALSE(region->IsUnderground());
    EXPECT_EQ(wolf->GetAmbientHighlight(), 0.0f);
}

} // namespace
} // namespace GAME
