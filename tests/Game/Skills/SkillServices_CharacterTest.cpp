/*
 * Checks which commands a character's skill services send, and how they decide on buffs and
 * auto-cast controllers. The usual hero keeps the commands it is given instead of running them, so
 * a test reads them back by type. A plain character runs them at once, which shows whether a
 * result reaches the skill itself. The hero's log and the services' buff list both carry over from
 * one step of a test to the next, so the expected command counts are running totals.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/CharConfigCommand.h"
#include "Game/Items/Weapon.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillBuff.h"
#include "Game/Skills/SkillServices_Character.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/Game/CommandLogCharacter.h"
#include "Support/Game/SkillRecords.h"
#include "Support/Game/TypedWeapon.h"

namespace GAME {

// A skill that notes every result it is handed.
class ResultNoteSkill : public Skill
{
    // Works together with the registration below, which lets a record ask for this class by name.
    GAME_DECLARE_CLASS(ResultNoteSkill)

public:
    // One result as it was handed over. The caster is kept as an id and the targets as a copy, so
    // a note depends on no other object.
    struct Note
    {
        uint32_t caster = 0;
        std::vector<uint32_t> targets;
        unsigned seed = 0;
        unsigned weaponId = 0;
        bool useWeapon = false;
    };
    // Does not call the base class, so a result is recorded and has no other effect. The values
    // are listed in the order of Note's fields, which must stay in step.
    void TargetResult(Character& character, const std::vector<uint32_t>& targets, const WorldCoords& /*origin*/,
                      unsigned seed, unsigned weaponId, bool useWeapon) override
    {
        notes.push_back({character.GetObjectId(), targets, seed, weaponId, useWeapon});
    }
    std::vector<Note> notes;
};
// Makes the name usable as the Class of a record; the fixture's noted skill is created that way.
GAME_REGISTER_CLASS(ResultNoteSkill, Skill)

namespace {

const char* const kHero = "Records/Creatures/Hero.dbr";
const char* const kPlainHero = "Records/Creatures/PlainHero.dbr";
const char* const kNoted = "Records/Skills/Noted.dbr";
const char* const kBuff = "Records/Skills/Buffs/Might.dbr";

class SkillServicesTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        // The two hero records differ only in their class, and that decides whether commands are
        // kept or run.
        records.Record(kHero, {{"Class", CommandLogCharacter::RecordClass()}, {"characterLife", 100.0f}});
        records.Record(kPlainHero, {{"Class", std::string("Character")}, {"characterLife", 100.0f}});
        skills.Skill(kNoted, "ResultNoteSkill");
        skills.Skill("Records/Skills/Bolt.dbr", "Skill");
        skills.Skill("Records/Skills/Nova.dbr", "Skill");
        skills.Skill(kBuff, "SkillBuff");
        // The sword's type number has to agree with Weapon_TypeSword, which the test of the weapon
        // rules asks for.
        for (auto [path, type] : {std::pair{"Records/Items/Sword.dbr", 3}, std::pair{"Records/Items/Axe.dbr", 2}})
            records.Record(path, {{"Class", TypedWeapon::RecordClass()}, {"testWeaponType", type}});
        MakeGameEngine();
        hero = dynamic_cast<CommandLogCharacter*>(PlaceCharacter(kHero, Vec3(1, 0, 2)));
        // A fatal failure in SetUp keeps the test body from running, so the tests use the hero
        // without checking it again.
        ASSERT_NE(hero, nullptr);
        services.SetParent(hero);
    }

    // A function that returns a value cannot use ASSERT, so a failure is reported with its path
    // and null is returned; callers check for it.
    template <class T>
    T* Make(const char* path)
    {
        T* object = ObjectManager::Get()->CreateObjectFromFile<T>(path);
        EXPECT_NE(object, nullptr) << path;
        return object;
    }
    // The order of learning matters: the first skill learned gets reference number 0 and the next
    // gets 1.
    Skill* Learn(const char* path)
    {
        Skill* skill = Make<Skill>(path);
        if (skill != nullptr)
            hero->GetSkillManager().AddSkillId(skill->GetObjectId());
        return skill;
    }
    // The assertion ends only this helper, not the test that called it.
    void Hold(const char* weaponPath, EquipLocations hand)
    {
        Weapon* weapon = Make<Weapon>(weaponPath);
        ASSERT_NE(weapon, nullptr);
        hero->AttachItemAction(weapon->GetObjectId(), hand);
    }
    // Lists the commands in the order they were sent. Removals are in it too, since a buff is
    // removed by the same command with level 0.
    std::vector<const CreateRemoveSkillBuffConfigCmd*> Buffs() const
    {
        return hero->Commands<CreateRemoveSkillBuffConfigCmd>();
    }

    // Writes into the record set of the base class, which is constructed before this member.
    SkillRecords skills{records};
    CommandLogCharacter* hero = nullptr;
    SkillServices_Character services;
};

// A buff without modifiers, so its level alone is its strength.
SkillBuffTransfer Might(unsigned level, uint32_t caster, int ttl = 5000)
{
    SkillBuffTransfer transfer;
    transfer.skillName = kBuff;
    transfer.level = level;
    transfer.timeToLive = ttl;
    transfer.casterId = caster;
    return transfer;
}

// The bolt is learned first and the nova second, but the nova is sent first. The expected numbers
// 1 and 0 therefore cannot come from the order of sending.
TEST_F(SkillServicesTest, EverySendNamesTheSkillByItsReferenceNumber)
{
    Skill* bolt = Learn("Records/Skills/Bolt.dbr");
    Skill* nova = Learn("Records/Skills/Nova.dbr");
    ASSERT_TRUE(bolt && nova);
    const uint32_t heroId = hero->GetObjectId();
    // Gives the nova a hit iteration of 2, so that the commands can be seen to carry the skill's
    // own count and not a default.
    nova->IncHitIteration();
    nova->IncHitIteration();
    const WorldCoords origin = hero->GetCoords();
    const WorldVec3 point(hero->GetRegion(), Vec3(4, 0, 4));

    // Only the low 16 bits of a seed travel, so 0x12345 arrives as 0x2345.
    services.SendCreateProjectile(nova, origin, 77, point, 0x12345u, 9);
    services.SendCreateProjectile(bolt, origin, 78, point, 0xFFFFu, 0);
    const auto shots = hero->Commands<CreateProjectileConfigCmd>();
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0]->GetParentId(), heroId);
    EXPECT_EQ(shots[0]->skillNumber, 1u);
    EXPECT_EQ(shots[1]->skillNumber, 0u);
    EXPECT_EQ(shots[0]->seed, 0x2345u);
    EXPECT_EQ(shots[0]->hitIteration, 2);
    EXPECT_EQ(shots[0]->targetId, 77u);
    EXPECT_EQ(shots[0]->weaponId, 9u);
    // Each projectile a new id that no object has yet.
    EXPECT_NE(shots[0]->projectileId, shots[1]->projectileId);
    // The services choose the id and send it while the projectile does not exist yet, so looking
    // it up must find nothing.
    for (const auto* shot : shots) {
        EXPECT_NE(shot->projectileId, 0u);
        EXPECT_EQ(ObjectManager::Get()->GetObject(shot->projectileId), nullptr);
    }

    // The seed is cut in the same way, from 0x7ABCD to 0xABCD, and the targets keep their order.
    services.SendTargetResult(nova, {5, 6}, origin, 0x7ABCDu, 4, true);
    const auto results = hero->Commands<SkillTargetResultConfigCmd>();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0]->skillNumber, 1u);
    EXPECT_EQ(results[0]->targets, (std::vector<uint32_t>{5, 6}));
    EXPECT_EQ(results[0]->seed, 0xABCDu);
    EXPECT_EQ(results[0]->hitIteration, 2);
    EXPECT_TRUE(results[0]->useWeapon);

    // Here the caller supplies the ids, and 41 passes through unchanged, unlike a projectile's id.
    // The value 0x10002 is cut to 2.
    services.SendSpawnObject(bolt, origin, 3, {origin}, {41}, 0x10002u);
    const auto spawns = hero->Commands<SpawnObjectConfigCmd>();
    ASSERT_EQ(spawns.size(), 1u);
    EXPECT_EQ(spawns[0]->skillNumber, 0u);
    EXPECT_EQ(spawns[0]->value, 2u);
    EXPECT_EQ(spawns[0]->spawnIds, (std::vector<uint32_t>{41}));

    // The two kinds of state go out as different commands, and each is compared as a whole with
    // what was passed in.
    services.SendSkillStateUpdate(nova, SkillState(4, true));
    services.SendSkillActiveUpdate(bolt, SkillActiveState(2, true, false));
    const auto states = hero->Commands<SkillStateUpdateConfigCmd>();
    const auto actives = hero->Commands<SkillActiveStateUpdateConfigCmd>();
    ASSERT_EQ(states.size(), 1u);
    ASSERT_EQ(actives.size(), 1u);
    EXPECT_EQ(states[0]->skillNumber, 1u);
    EXPECT_EQ(states[0]->state, SkillState(4, true));
    EXPECT_EQ(actives[0]->skillNumber, 0u);
    EXPECT_EQ(actives[0]->state, SkillActiveState(2, true, false));
}

// Outside a networked game a command runs here at once: a hit's result is
// then applied by the call itself, with what the command would carry. A
// character that keeps its commands gets the command and nothing is applied.
TEST_F(SkillServicesTest, AResultIsAppliedAtOnceOnlyWhereCommandsRunHere)
{
    Character* plain = PlaceCharacter(kPlainHero, Vec3(3, 0, 2));
    ASSERT_NE(plain, nullptr);
    // The cast gives both entries the same pointer type, which the braced list needs. The plain
    // character comes first, and the hero second.
    for (Character* caster : {plain, static_cast<Character*>(hero)}) {
        const bool atOnce = caster == plain;
        // Each caster gets a new skill, so its notes start out empty.
        auto* noted = Make<ResultNoteSkill>(kNoted);
        ASSERT_NE(noted, nullptr);
        caster->GetSkillManager().AddSkillId(noted->GetObjectId());
        noted->SetSkillLevel(1);
        noted->IncHitIteration();
        // The fixture's services belong to the hero, so each caster gets a sender of its own.
        SkillServices_Character sender;
        sender.SetParent(caster);
        EXPECT_EQ(caster->RunsCommandsAtOnce(), atOnce);

        sender.SendTargetResult(noted, {5, 6}, caster->GetCoords(), 0x7ABCDu, 4, true);
        // For the hero the command in the log is the only trace: the skill itself must not have
        // been told.
        if (!atOnce) {
            EXPECT_TRUE(noted->notes.empty());
            ASSERT_EQ(hero->Commands<SkillTargetResultConfigCmd>().size(), 1u);
            continue;
        }
        ASSERT_EQ(noted->notes.size(), 1u);
        const ResultNoteSkill::Note& note = noted->notes[0];
        EXPECT_EQ(note.caster, plain->GetObjectId());
        EXPECT_EQ(note.targets, (std::vector<uint32_t>{5, 6}));
        EXPECT_EQ(note.seed, 0xABCDu) << "16 bits, as the command carries";
        EXPECT_EQ(note.weaponId, 4u);
        EXPECT_TRUE(note.useWeapon);
    }
}

// Applied at once, the result still goes only to a skill the caster's
// manager names: one it has not learned, or learned by another character,
// is not handed the result, as the command would find no skill by its number.
TEST_F(SkillServicesTest, AResultAppliedAtOnceReachesOnlyASkillTheCasterOwns)
{
    // The three skills come from the same record and differ only in who has learned them: nobody,
    // the other character, or the caster.
    Character* plain = PlaceCharacter(kPlainHero, Vec3(3, 0, 2));
    Character* other = PlaceCharacter(kPlainHero, Vec3(4, 0, 2));
    ASSERT_TRUE(plain && other);
    auto* stranger = Make<ResultNoteSkill>(kNoted);
    auto* borrowed = Make<ResultNoteSkill>(kNoted);
    auto* own = Make<ResultNoteSkill>(kNoted);
    ASSERT_TRUE(stranger && borrowed && own);
    other->GetSkillManager().AddSkillId(borrowed->GetObjectId());
    plain->GetSkillManager().AddSkillId(own->GetObjectId());
    SkillServices_Character sender;
    sender.SetParent(plain);
    // If commands were only kept here, the empty notes below would prove nothing about ownership.
    ASSERT_TRUE(plain->RunsCommandsAtOnce());
    // The owned skill gets the same call as the others, so its single note shows that the call
    // does deliver.
    for (ResultNoteSkill* skill : {stranger, borrowed, own})
        sender.SendTargetResult(skill, {5}, plain->GetCoords(), 1, 0, false);
    EXPECT_TRUE(stranger->notes.empty());
    EXPECT_TRUE(borrowed->notes.empty());
    ASSERT_EQ(own->notes.size(), 1u);
    EXPECT_EQ(own->notes[0].caster, plain->GetObjectId());
}

TEST_F(SkillServicesTest, NoParentCharacterSendsNothing)
{
    Skill* bolt = Learn("Records/Skills/Bolt.dbr");
    ASSERT_NE(bolt, nullptr);
    // The bolt stays learned, so the missing parent is the only reason for silence. The hero's
    // whole log is checked, not just one type of command.
    services.SetParent(nullptr);
    services.SendSkillStateUpdate(bolt, SkillState(1, true));
    services.CreateUpdateSkillBuff(Might(1, 1), {}, false);
    EXPECT_TRUE(hero->commands.empty());
    EXPECT_EQ(services.GetParent(), nullptr);
}

TEST_F(SkillServicesTest, WeaponAndHandRulesDecideWhetherABuffArrives)
{
    // A buff can demand a weapon of a listed type and, separately, two weapons in hand. An empty
    // list asks for no type, so the two calls that follow test one rule each.
    const std::vector<Weapon_Type> sword = {Weapon_TypeSword};
    services.CreateUpdateSkillBuff(Might(1, 1), sword, false);
    services.CreateUpdateSkillBuff(Might(1, 1), {}, true);
    EXPECT_TRUE(Buffs().empty()) << "no weapon at all";

    Hold("Records/Items/Axe.dbr", EquipLocations_RightHand);
    services.CreateUpdateSkillBuff(Might(1, 1), sword, false);
    services.CreateUpdateSkillBuff(Might(1, 1), {}, true);
    EXPECT_TRUE(Buffs().empty()) << "an axe is no sword, and one weapon is no pair";

    // The axe is still in the right hand, so one matching weapon is enough and the other may be of
    // a different type.
    Hold("Records/Items/Sword.dbr", EquipLocations_LeftHand);
    services.CreateUpdateSkillBuff(Might(1, 1), sword, false);
    ASSERT_EQ(Buffs().size(), 1u) << "the sword in the left hand qualifies";

    // Without the removal, the next call would only renew the buff and send nothing. The removal
    // is itself a command, so the total goes from 1 to 2 here and to 3 with the new buff.
    services.RemoveSkillBuff(kBuff);
    ASSERT_EQ(hero->GetCombatManager().GetHandState(), 2);
    services.CreateUpdateSkillBuff(Might(1, 1), sword, true);
    EXPECT_EQ(Buffs().size(), 3u) << "two weapons in hand";
}

TEST_F(SkillServicesTest, TheStrongerOrTheSameCastersBuffReplacesTheOld)
{
    // The hero does not run its commands, so the buff command never creates a skill. The buff is
    // added by hand to give the services an object whose time they can renew.
    SkillBuff* buff = Make<SkillBuff>(kBuff);
    ASSERT_NE(buff, nullptr);
    hero->GetSkillManager().AddSkillId(buff->GetObjectId());
    const uint32_t casterA = 501, casterB = 502;

    services.CreateUpdateSkillBuff(Might(3, casterA), {}, false);
    ASSERT_EQ(Buffs().size(), 1u);
    EXPECT_EQ(Buffs()[0]->level, 3u);
    EXPECT_EQ(Buffs()[0]->skillId, 0u);

    // The same buff again: no command, its time starts over.
    buff->SetTimeToLive(1200);
    // Same level and same caster, but the path has backslashes and other capitals, so it also
    // shows that such spellings count as the same buff. The time goes from 1200 back to 5000 on
    // the skill itself.
    SkillBuffTransfer again = Might(3, casterA);
    again.skillName = "RECORDS\\Skills\\Buffs\\might.DBR";
    services.CreateUpdateSkillBuff(again, {}, false);
    EXPECT_EQ(Buffs().size(), 1u);
    EXPECT_EQ(buff->GetTimeToLive(), 5000);

    // The last field is the total number of buff commands after the step, starting from the one
    // already sent.
    struct Step
    {
        unsigned level;
        uint32_t caster;
        std::size_t sent;
    };
    // The order matters, since each step meets what the one before left. The buff starts at level
    // 3 from the first caster, the third step lowers it to 2, and the fourth beats that with 4.
    const Step steps[] = {
        {2, casterB, 1}, // weaker from another caster: ignored
        {3, casterB, 1}, // as strong from another caster: ignored
        {2, casterA, 2}, // the same caster may weaken it
        {4, casterB, 3}, // stronger from anyone
    };
    for (const Step& step : steps) {
        services.CreateUpdateSkillBuff(Might(step.level, step.caster), {}, false);
        EXPECT_EQ(Buffs().size(), step.sent) << step.level << " from " << step.caster;
    }
    // The accepted buffs replaced one another in a single entry instead of piling up.
    ASSERT_EQ(services.GetSkillBuffs().size(), 1u);
    EXPECT_EQ(services.GetSkillBuffs()[0].casterId, casterB);

    // Modifier levels count toward the strength.
    SkillBuffTransfer modified = Might(2, casterA);
    // The strength is 2 + 3 = 5, which beats the 4 in force although the buff's own level is lower
    // and it comes from the other caster.
    modified.modifierName1 = "Records/Skills/Buffs/MightModifier.dbr";
    modified.modifierLevel1 = 3;
    services.CreateUpdateSkillBuff(modified, {}, false);
    EXPECT_EQ(Buffs().size(), 4u);

    // After death the list is forgotten without a word; the same buff is sent anew.
    const std::size_t before = hero->commands.size();
    // While the buff was listed, sending it again would only have renewed it. With the list
    // emptied it counts as new, which gives the fifth command.
    services.Dead();
    EXPECT_EQ(hero->commands.size(), before);
    services.CreateUpdateSkillBuff(modified, {}, false);
    EXPECT_EQ(Buffs().size(), 5u);

    // The name is given in other capitals, yet the command carries the spelling the buff was
    // stored with.
    services.RemoveSkillBuff("records/skills/buffs/MIGHT.dbr");
    ASSERT_EQ(Buffs().size(), 6u);
    EXPECT_EQ(Buffs().back()->level, 0u);
    EXPECT_EQ(Buffs().back()->skillName, kBuff);
    EXPECT_TRUE(services.GetSkillBuffs().empty());
    // The buff is no longer listed, so a second removal sends nothing and the total stays at 6.
    services.RemoveSkillBuff(kBuff);
    EXPECT_EQ(Buffs().size(), 6u);
}

TEST_F(SkillServicesTest, ADeadCharacterGetsNoBuff)
{
    // The buff asks for no weapon and none is in force yet, so only the life state can hold it
    // back.
    hero->SetLifeState(Character_LifeStateDead);
    services.CreateUpdateSkillBuff(Might(1, 1), {}, false);
    EXPECT_TRUE(Buffs().empty());
}

TEST_F(SkillServicesTest, AutoCastControllersAreKeptOnePerSkill)
{
    skills.AutoCastController("Records/Controllers/Auto/OnEquipSelf.dbr", "OnEquip", "Self");
    // The controller's record is added after SetUp has run, so it has to be mounted before the
    // services refer to it.
    Mount();
    Skill* bolt = Learn("Records/Skills/Bolt.dbr");
    Skill* nova = Learn("Records/Skills/Nova.dbr");
    ASSERT_TRUE(bolt && nova);
    const uint32_t boltId = bolt->GetObjectId(), novaId = nova->GetObjectId();
    // The third call names the bolt again: its old controller is dropped and the new one goes to
    // the end. That leaves two, with the nova's in front.
    services.AddAutoCastController(boltId, "Records/Controllers/Auto/OnEquipSelf.dbr", 0);
    services.AddAutoCastController(novaId, "Records/Controllers/Auto/OnEquipSelf.dbr", 0);
    services.AddAutoCastController(boltId, "Records/Controllers/Auto/OnEquipSelf.dbr", 0);
    ASSERT_EQ(services.GetAutoCastControllers().size(), 2u);
    EXPECT_EQ(services.GetAutoCastControllers()[0]->GetSkillId(), novaId);

    // A copy owns copies of the controllers.
    SkillServices_Character copy(services);
    // Removes from the original only; if the copy shared its controllers, it would lose one too.
    services.RemoveAutoCastController(novaId);
    ASSERT_EQ(services.GetAutoCastControllers().size(), 1u);
    EXPECT_EQ(copy.GetAutoCastControllers().size(), 2u);

    // Updated only while the character lives: the equip trigger casts once.
    hero->SetLifeState(Character_LifeStateDead);
    // An update while dead must not use up the equip trigger either. Only the bolt's controller is
    // left, and it casts at the first update after life returns and not at the second.
    services.Update(10);
    EXPECT_TRUE(hero->Commands<ActivateSkillConfigCmd>().empty());
    hero->SetLifeState(Character_LifeStateAlive);
    services.Update(10);
    services.Update(10);
    EXPECT_EQ(hero->Commands<ActivateSkillConfigCmd>().size(), 1u);
    EXPECT_GT(services.CalculateAllocatedMemory(), 0u);
}

} // namespace
} // namespace GAME
