/*
 * Covers what a monster takes from its record and how its state is saved and replicated:
 * classification, controllers, skills, sounds, leaders, banners, gear, balance attributes and
 * display texts. The fixture writes the shared records and makes the game engine; tests add their
 * own records and mount them before creating monsters. Monsters come from Make(), or from
 * PlaceCharacter() where they have to live through frames. Whether the rules act as a network
 * client is looked at when a monster is made, so tests switch that between two creations. The
 * serialization tests work on raw bytes, both as written and cut short.
 */
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Net/Packets/NetPacket.h"
#include "Engine/Net/Packets/NetPacketInBuffer.h"
#include "Engine/Net/Packets/NetPacketOutBuffer.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Control/Monster/ControllerMonster.h"
#include "Game/Creatures/Monster.h"
#include "Game/Creatures/MonsterRecordStates.h"
#include "Game/Creatures/Pet.h"
#include "Game/Items/Item.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameText.h"
#include "Game/Rules/TeamManager.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/Game/RecordingLocalization.h"

namespace GAME {
namespace {

constexpr const char* kMonsterSword = "Records/Items/Sword.dbr";
constexpr const char* kMonsterRing = "Records/Items/Ring.dbr";
constexpr const char* kArmed = "Records/Creatures/Armed.dbr";
constexpr const char* kBalancePak = "Records/Game/MonsterBalance.dbr";

// A monster's replication message as it travels: the packet's header and payload.
std::vector<uint8_t> SentReplication(Monster& monster)
{
    NetPacket packet(static_cast<PACKET_TYPE>(5));
    NetPacketOutBuffer out(&packet);
    monster.WriteReplicationData(out);
    // Done() closes the message and gives its size with the header included, so the copy below is
    // what a receiving buffer expects to be built over.
    const unsigned size = out.Done();
    const auto* bytes = reinterpret_cast<const uint8_t*>(packet.GetOutBuffer());
    // The packet is local to this function, so its bytes are copied out before it goes away.
    return std::vector<uint8_t>(bytes, bytes + size);
}

std::vector<uint8_t> SentReplica(const MonsterReplica& replica)
{
    NetPacket packet(static_cast<PACKET_TYPE>(5));
    NetPacketOutBuffer out(&packet);
    replica.Write(out);
    const unsigned size = out.Done();
    const auto* bytes = reinterpret_cast<const uint8_t*>(packet.GetOutBuffer());
    // Here the header is dropped, so index 0 of the result is the first byte the replica wrote.
    // SentReplication() keeps the header.
    return std::vector<uint8_t>(bytes + NetPacketHeader::kSize, bytes + size);
}

// Monsters made from records in a world with game rules: an armed one that
// always rolls a sword and a ring, and one of each classification.
class MonsterTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        // The balance pak adds nothing below balance level 1.
        records.Record(GameEngine::kRecordPath,
                       {{"monsterRunSpeedCapMin", 50.0f}, {"monsterRunSpeedCapMax", 150.0f},
                        {"bossRunSpeedCapMin", 80.0f}, {"bossRunSpeedCapMax", 120.0f},
                        Text("monsterAttributePak", kBalancePak)});
        // One entry for each balance level from 1 upwards: level 1 adds 4 to strength and level 2
        // adds 7. The balance tests use both numbers.
        records.Record(kBalancePak, {{"characterStrength", std::vector<float>{4.0f, 7.0f}}});
        // There is no icon for heroes in this set, which is why the classification test expects an
        // empty name for them.
        records.Record(Monster::kIconSetRecord,
                       {Text("CommonIcon", "Records/Fx/CommonIcon.dbr"), Text("BossIcon", "Records/Fx/BossIcon.dbr"),
                        Text("QuestIcon", "Records/Fx/QuestIcon.dbr"), Text("ChampionIcon", "Records/Fx/ChampIcon.dbr")});
        for (const char* item : {kMonsterSword, kMonsterRing})
            records.Record(item, {Text("Class", "Item")});
        // Chances of 100 with one candidate of weight 1 make both rolls certain, so tests may rely
        // on exactly two worn items.
        records.Record(kArmed, {Text("Class", "Monster"),
                                {"characterRunSpeed", 10.0f},
                                {"chanceToEquipRightHand", 100.0f},
                                {"chanceToEquipRightHandItem1", 1},
                                {"lootRightHandItem1", std::vector<std::string>{kMonsterSword}},
                                {"chanceToEquipFinger1", 100.0f},
                                {"chanceToEquipFinger1Item1", 1},
                                {"lootFinger1Item1", std::vector<std::string>{kMonsterRing}}});
        // Guard, Pet and PetNonScaling begin with G or P and use their own name as the class; the
        // other kinds are plain monsters. The lower-case "boss" is written to LowerBoss.dbr,
        // because its record name would differ from that of "Boss" in case alone. Common gets an
        // ambient period of one second and the rest get none.
        for (const char* kind : {"Common", "Champion", "Hero", "Boss", "Quest", "boss", "Guard", "Pet", "PetNonScaling"})
            records.Record(std::string("Records/Creatures/") + (std::string(kind) == "boss" ? "LowerBoss" : kind) + ".dbr",
                           {Text("Class", std::string(kind).find_first_of("GP") == 0 ? kind : "Monster"),
                            Text("monsterClassification", kind),
                            {"characterRunSpeed", 10.0f},
                            {"ambientPeriodMin", std::string(kind) == "Common" ? 1.0f : 0.0f},
                            {"ambientPeriodMax", std::string(kind) == "Common" ? 1.0f : 0.0f}});
        MakeGameEngine();
    }

    // Returns null when the record gives no monster, so callers assert on it. Unlike
    // PlaceCharacter() it takes no position, and tests that run frames use that one instead.
    Monster* Make(const std::string& record)
    {
        return DynamicCast<Monster>(MakeCharacter(record));
    }

    // The order of the attached items is kept; the replication test relies on it to pair the gear
    // of two monsters by index.
    static std::vector<uint32_t> Worn(const Character& character)
    {
        std::vector<uint32_t> ids;
        for (const EquipManagerContainer& worn : character.GetAttachedItems())
            ids.push_back(worn.itemId);
        return ids;
    }
};

// The classification text is compared with its case, so "boss" is unknown and falls back to Common
// with Common's icon and caps. Heroes share the rule against broken items with bosses and quest
// monsters, yet keep the wide speed caps of the ordinary ones.
TEST_F(MonsterTest, TheClassificationTextPicksIconCapsAndTheBrokenItemsRule)
{
    const struct
    {
        const char* record;
        MonsterClassification classification;
        const char* icon;
        bool noBroken;
        float low;  // the run speed cap of 1 and 100 for a base of 10
        float high;
    } cases[] = {
        {"Common", MonsterClassificationCommon, "Records/Fx/CommonIcon.dbr", false, 5.0f, 15.0f},
        {"Champion", MonsterClassificationChampion, "Records/Fx/ChampIcon.dbr", false, 5.0f, 15.0f},
        {"Hero", MonsterClassificationHero, "", true, 5.0f, 15.0f},
        {"Boss", MonsterClassificationBoss, "Records/Fx/BossIcon.dbr", true, 8.0f, 12.0f},
        {"Quest", MonsterClassificationQuest, "Records/Fx/QuestIcon.dbr", true, 8.0f, 12.0f},
        {"LowerBoss", MonsterClassificationCommon, "Records/Fx/CommonIcon.dbr", false, 5.0f, 15.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        Monster* monster = Make(std::string("Records/Creatures/") + c.record + ".dbr");
        ASSERT_NE(monster, nullptr);
        // The caps are a percentage of the base speed held by the bio, so the bio gets its first
        // update before a cap is asked for.
        monster->GetCharacterBio().InitialUpdate(*monster);
        EXPECT_EQ(monster->GetMonsterClassification(), c.classification);
        EXPECT_EQ(monster->GetClassificationIcon(), c.icon);
        EXPECT_EQ(monster->GetNoBrokenItems(), c.noBroken);
        // The caps are percentages of the base speed of 10. For ordinary monsters 50 and 150 give
        // 5 and 15, for bosses and quest monsters 80 and 120 give 8 and 12. A speed of 1 is raised
        // to the lower bound, 100 is cut to the upper one and 10 passes unchanged.
        EXPECT_FLOAT_EQ(monster->CapRunSpeed(1.0f), c.low);
        EXPECT_FLOAT_EQ(monster->CapRunSpeed(100.0f), c.high);
        EXPECT_FLOAT_EQ(monster->CapRunSpeed(10.0f), 10.0f);
        EXPECT_FLOAT_EQ(monster->CapAttackSpeed(1.0f), 1.0f) << "no attack caps in the record";
    }
}

TEST_F(MonsterTest, ControllersAreMadeByRoleAndOneOfThemDrives)
{
    records.Record("Records/Controllers/Test/Base.dbr", {Text("Class", "ControllerMonster")});
    records.Record("Records/Controllers/Test/Aggressive.dbr", {Text("Class", "ControllerMonster")});
    records.Record("Records/Controllers/Player/CharacterControllerStub.dbr", {Text("Class", "ControllerCharacter")});
    records.Record("Records/Creatures/Roles.dbr", {Text("Class", "Monster"),
                                                   Text("controller", "Records/Controllers/Test/Base.dbr"),
                                                   Text("controllerAggressive", "Records/Controllers/Test/Aggressive.dbr")});
    Mount();
    Monster* monster = DynamicCast<Monster>(PlaceCharacter("Records/Creatures/Roles.dbr", Vec3(2, 0, 2)));
    ASSERT_NE(monster, nullptr);
    Frame(16);
    const uint32_t base = monster->GetControllerIdOfType(Monster::ControllerTypeBase);
    const uint32_t aggressive = monster->GetControllerIdOfType(Monster::ControllerTypeAggressive);
    EXPECT_NE(base, 0u);
    EXPECT_NE(aggressive, 0u);
    EXPECT_NE(base, aggressive);
    // A role without a key in the record has no controller, and its id reads 0.
    EXPECT_EQ(monster->GetControllerIdOfType(Monster::ControllerTypeDefensive), 0u);
    EXPECT_EQ(monster->GetControllerId(), base);
    EXPECT_TRUE(monster->IsControllingCharacter());
    monster->UseController(Monster::ControllerTypeAggressive);
    EXPECT_EQ(monster->GetControllerId(), aggressive);
    // A number for which this monster has no controller leaves the present one driving. Clearing
    // it instead would leave the monster with nothing in control.
    for (uint8_t unknown : {2, 7}) {
        monster->UseController(unknown);
        EXPECT_EQ(monster->GetControllerId(), aggressive) << int(unknown);
    }

    // A client gets the stub alone and controls nothing.
    rules->SetAsNetworkClient();
    Monster* copy = Make("Records/Creatures/Roles.dbr");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetControllerIdOfType(Monster::ControllerTypeAggressive), 0u);
    EXPECT_FALSE(copy->IsControllingCharacter());
}

TEST_F(MonsterTest, TheRecordsSkillsReachEachControllerAndUnknownOnesAreSkipped)
{
    // These are the skills that exist. The name Missing.dbr used below has no record, which stands
    // for a slot that points at nothing.
    for (const char* skill : {"Bite", "Howl", "Rage", "Mend"})
        records.Record(std::string("Records/Skills/") + skill + ".dbr", {Text("Class", "Skill")});
    records.Record("Records/Controllers/Test/Base.dbr", {Text("Class", "ControllerMonster")});
    records.Record("Records/Controllers/Test/Defensive.dbr", {Text("Class", "ControllerMonster")});
    // skillName1 to skillName4 put skills into the monster's manager, and the other keys pick from
    // these by record name for a certain use. A slot whose skill the manager does not hold stays
    // at 0, as the first special attack and the dying skill show.
    records.Record("Records/Creatures/Skilled.dbr",
                   {Text("Class", "Monster"), Text("controller", "Records/Controllers/Test/Base.dbr"),
                    Text("controllerDefensive", "Records/Controllers/Test/Defensive.dbr"),
                    Text("skillName1", "Records/Skills/Bite.dbr"), Text("skillName2", "Records/Skills/Howl.dbr"),
                    Text("skillName3", "Records/Skills/Rage.dbr"), Text("skillName4", "Records/Skills/Mend.dbr"),
                    Text("attackSkillName", "Records/Skills/Bite.dbr"),
                    Text("specialAttack2SkillName", "Records/Skills/Howl.dbr"), {"specialAttack2Timeout", 2.5f},
                    {"specialAttack2Delay", 0.5f}, {"specialAttack2Chance", 30.7f},
                    Text("specialAttack2Range", "MediumRange"),
                    Text("specialAttackSkillName", "Records/Skills/Missing.dbr"),
                    Text("buffSelf3SkillName", "Records/Skills/Rage.dbr"),
                    Text("healSkillName", "Records/Skills/Mend.dbr"),
                    Text("dyingSkillName", "Records/Skills/Missing.dbr"), {"shortRangeMax", 3.0f},
                    Text("chainBehavior", "UseOnAllies")});
    Mount();
    Monster* monster = Make("Records/Creatures/Skilled.dbr");
    ASSERT_NE(monster, nullptr);
    const uint32_t bite = monster->FindSkillId("Records/Skills/Bite.dbr");
    const uint32_t howl = monster->FindSkillId("Records/Skills/Howl.dbr");
    ASSERT_NE(bite, 0u);
    ASSERT_NE(howl, 0u);
    // Both controllers are checked with the same expectations, because a monster that changes its
    // role must find the same skills there.
    for (Monster::ControllerType type : {Monster::ControllerTypeBase, Monster::ControllerTypeDefensive}) {
        SCOPED_TRACE(int(type));
        auto* controller =
            ObjectManager::Get()->GetObject<ControllerMonster>(monster->GetControllerIdOfType(type));
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->GetNormalSkillId(), bite);
        EXPECT_EQ(controller->GetSpecialAttackSkillId(0), 0u) << "a skill the manager lacks is skipped";
        // Slots count from 0, so the keys beginning with specialAttack2 land at index 1, while the
        // ones without a number belong to index 0.
        const SpecialAttackSkill* special = controller->GetSpecialAttackSkillInfo(1);
        ASSERT_NE(special, nullptr);
        EXPECT_EQ(special->skillId, howl);
        // Times are written in seconds and kept in whole milliseconds: 2.5 becomes 2500 and the
        // delay of 0.5 becomes 500.
        EXPECT_EQ(special->timeout, 2500);
        EXPECT_EQ(special->delay, 500);
        // The chance is cut to a whole number and not rounded: 30.7 gives 30.
        EXPECT_EQ(special->chance, 30);
        EXPECT_EQ(special->range, SkillUseRange_Medium);
        EXPECT_EQ(controller->GetBuffSelf3SkillId(), monster->FindSkillId("Records/Skills/Rage.dbr"));
        // The third buff slot is filled while the first has no key, so a slot left out does not
        // move the later ones forward.
        EXPECT_EQ(controller->GetBuffSelfSkillId(), 0u);
        EXPECT_EQ(controller->GetHealSkillId(), monster->FindSkillId("Records/Skills/Mend.dbr"));
        EXPECT_EQ(controller->GetHealDelay(), 3000) << "3 s unless the record says";
        EXPECT_EQ(controller->GetDyingSkillId(), 0u);
        EXPECT_FLOAT_EQ(controller->GetShortRangeMax(), 3.0f);
        // The record sets the short range alone; the medium one keeps its default of 8.
        EXPECT_FLOAT_EQ(controller->GetMediumRangeMax(), 8.0f);
        EXPECT_EQ(controller->GetChainBehavior(), ChainedSkillBehavior_UseOnAllies);
    }
}

TEST_F(MonsterTest, GuardsAndPetsAreMonsterKinds)
{
    Monster* guard = Make("Records/Creatures/Guard.dbr");
    ASSERT_NE(guard, nullptr);
    // Nothing in the guard's record asks for this or for the players' team. Both come with the
    // Guard class, while the common monster further down gets the monsters' team.
    EXPECT_TRUE(guard->IsInvincible());
    EXPECT_EQ(guard->GetOwnTeam(), TeamManager::DefaultPlayerTeam());
    // Make() hands back a Monster pointer, so a pet that passes here is both a Monster and the
    // narrower class its record names.
    EXPECT_NE(DynamicCast<Pet>(Make("Records/Creatures/Pet.dbr")), nullptr);
    Monster* common = Make("Records/Creatures/Common.dbr");
    ASSERT_NE(common, nullptr);
    EXPECT_EQ(common->GetOwnTeam(), TeamManager::DefaultMonsterTeam());
    EXPECT_NE(DynamicCast<PetNonScaling>(Make("Records/Creatures/PetNonScaling.dbr")), nullptr);
}

TEST_F(MonsterTest, TheAmbientSoundWaitsItsPeriodAndNeverComesWithoutOne)
{
    Monster* timed = DynamicCast<Monster>(PlaceCharacter("Records/Creatures/Common.dbr", Vec3(1, 0, 1)));
    Monster* silent = DynamicCast<Monster>(PlaceCharacter("Records/Creatures/Champion.dbr", Vec3(4, 0, 1)));
    ASSERT_NE(timed, nullptr);
    ASSERT_NE(silent, nullptr);
    // The period is drawn between 1 and 1 second and kept in milliseconds, so the timer starts at
    // exactly 1000.
    EXPECT_FLOAT_EQ(timed->GetAmbientTimer(), 1000.0f);
    // Nine frames of 100 ms leave 100 ms on the timer, so nothing has played; the tenth brings it
    // to zero and gives the first play.
    for (int frame = 0; frame < 9; ++frame)
        Frame(100);
    EXPECT_EQ(timed->GetAmbientPlays(), 0);
    Frame(100);
    EXPECT_EQ(timed->GetAmbientPlays(), 1);
    // Another 3000 ms hold three periods, which makes four plays in all. The timer therefore
    // starts again after each play.
    for (int frame = 0; frame < 30; ++frame)
        Frame(100);
    EXPECT_EQ(timed->GetAmbientPlays(), 4);
    // A period of 0 means no sound at all, and not one on every frame.
    EXPECT_EQ(silent->GetAmbientPlays(), 0);
}

TEST_F(MonsterTest, ATimedJoinRefusesASecondOneAndEndsByItself)
{
    Monster* follower = DynamicCast<Monster>(PlaceCharacter("Records/Creatures/Common.dbr", Vec3(1, 0, 1)));
    Monster* first = DynamicCast<Monster>(PlaceCharacter("Records/Creatures/Boss.dbr", Vec3(3, 0, 1)));
    Monster* second = DynamicCast<Monster>(PlaceCharacter("Records/Creatures/Quest.dbr", Vec3(5, 0, 1)));
    ASSERT_TRUE(follower != nullptr && first != nullptr && second != nullptr);
    // The leader gets a team other than the default, since otherwise the follower would seem to
    // keep its own when it takes over the leader's.
    first->SetTeam(Team(3, 4));
    // The second argument is the length of the join in milliseconds; -1, as used below, sets no
    // end. While a timed join runs, another leader is refused.
    follower->JoinMe(first->GetObjectId(), 300, false, true);
    EXPECT_EQ(follower->GetLeader(), first->GetObjectId());
    EXPECT_EQ(follower->GetOwnTeam(), Team(3, 4));
    follower->JoinMe(second->GetObjectId(), -1, false, true);
    EXPECT_EQ(follower->GetLeader(), first->GetObjectId()) << "a timed join still runs";
    EXPECT_FALSE(follower->ShouldSaveState()) << "a follower is not kept in level state";
    // 200 of the 300 ms have passed and the leader still stands. The next 100 ms reach the limit
    // exactly, and that is enough to end the join.
    Frame(200);
    EXPECT_EQ(follower->GetLeader(), first->GetObjectId());
    Frame(100);
    EXPECT_EQ(follower->GetLeader(), 0u) << "the time ran out";
    // Leaving the leader also gives back the team the monster had of its own.
    EXPECT_EQ(follower->GetOwnTeam(), TeamManager::DefaultMonsterTeam());
    // The same call that was refused before now works, as no timed join is running any more. The
    // convert level is taken from the new leader's character level.
    follower->JoinMe(second->GetObjectId(), -1, false, true);
    EXPECT_EQ(follower->GetLeader(), second->GetObjectId());
    EXPECT_EQ(follower->GetConvertLevel(), second->GetCharLevel());
    // An id that leads to no character changes nothing: the follower stays with the leader it has
    // and is not set free.
    follower->JoinMe(12345, -1, false, true);
    EXPECT_EQ(follower->GetLeader(), second->GetObjectId()) << "no character of that id";
}

TEST_F(MonsterTest, OneBannerShowsAtATimeControlOverConvertOverBase)
{
    for (const char* banner : {"Base", "Convert", "Control"})
        records.Record(std::string("Records/Fx/") + banner + "Banner.dbr", {Text("Class", "Actor")});
    Mount();
    Monster* pet = DynamicCast<Monster>(PlaceCharacter("Records/Creatures/Common.dbr", Vec3(1, 0, 1)));
    ASSERT_NE(pet, nullptr);
    // Gives the record name of the banner on show, or an empty text when its id leads to no
    // object.
    const auto shown = [&]() -> std::string {
        const Object* banner = ObjectManager::Get()->GetObject(pet->GetShownBanner());
        return banner != nullptr ? banner->GetObjectName() : "";
    };
    // Looks for the banner's name anywhere in the record name, so the folder and the ending do not
    // matter.
    const auto is = [](const std::string& name, const char* banner) {
        return name.find(banner) != std::string::npos;
    };
    pet->SetBaseBanner("Records/Fx/BaseBanner.dbr");
    EXPECT_TRUE(is(shown(), "BaseBanner")) << shown();
    // Control is set before convert on purpose: convert comes last and is still hidden, so rank
    // decides and not the order of the calls.
    pet->SetControlBanner("Records/Fx/ControlBanner.dbr");
    pet->SetConvertBanner("Records/Fx/ConvertBanner.dbr");
    EXPECT_TRUE(is(shown(), "ControlBanner")) << shown();
    // The id is kept because after the removal the banner can be asked for by id alone. It must be
    // gone at once, without waiting for pending objects to be destroyed.
    const uint32_t control = pet->GetShownBanner();
    pet->RemoveControlBanner();
    EXPECT_EQ(ObjectManager::Get()->GetObject(control), nullptr) << "a removed banner is destroyed";
    EXPECT_TRUE(is(shown(), "ConvertBanner")) << shown();
    // With control and convert both gone the base banner set at the start shows again, so it was
    // kept while the others covered it.
    pet->SetConvertBanner("");
    EXPECT_TRUE(is(shown(), "BaseBanner")) << "an empty record only removes";
    pet->RemoveAllPetBanners();
    EXPECT_EQ(pet->GetShownBanner(), 0u);
}

TEST_F(MonsterTest, TheLevelStateRecordHasItsFieldsInOrder)
{
    // Neighbouring fields get different values so that two swapped ones would show in the bytes.
    // Leader, convert level, drop and treasure proxy are left at their defaults and are written as
    // zeros.
    MonsterLevelState state;
    state.lifeState = 2;
    state.patrolPoints = {UniqueId(1, 2, 3, 4)};
    state.lootSeed = 0x1234;
    state.lootLevel = 7;
    state.proxyParent = "P";
    state.proxySiblings = 3;
    state.poppedOut = true;
    state.hasAnimation = true;
    state.animationType = 9;
    state.animationLoop = true;
    BinaryWriter writer(16u);
    state.Write(writer);
    // Numbers are stored low byte first: the 16-bit seed 0x1234 becomes 0x34, 0x12. Flags take
    // four bytes like whole numbers, and both a list and a text begin with a four-byte count, so
    // "P" is 1, 0, 0, 0, 'P'. Changing any width or the order here makes states saved earlier
    // unreadable.
    const std::vector<uint8_t> golden = {
        2, 0, 0, 0,                                                // life state
        1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, // one patrol point
        0x34, 0x12, 7, 0,                                          // loot seed and level
        0, 0, 0, 0, 0, 0, 0, 0,                                    // leader, convert level
        1, 0, 0, 0, 'P',                                           // proxy parent
        3, 0, 0, 0,                                                // siblings
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // no drop
        1, 0, 0, 0,                                                // popped out
        0, 0, 0, 0,                                                // no treasure proxy
        1, 0, 0, 0, 9, 0, 0, 0, 1, 0, 0, 0,                        // a looping animation
    };
    EXPECT_EQ(writer.GetBytes(), golden);

    // Cut anywhere, or with a count past the data, nothing is taken.
    for (std::size_t cut = 0; cut < golden.size(); ++cut) {
        BinaryReader reader(golden.data(), static_cast<uint32_t>(cut));
        MonsterLevelState read;
        EXPECT_FALSE(read.Read(reader)) << cut;
    }
    std::vector<uint8_t> counted = golden;
    // Byte 4 is the low byte of the patrol point count, right after the four bytes of the life
    // state. It turns the count of 1 into 255, and at 16 bytes a point that would need 4080 bytes.
    counted[4] = 0xff;
    BinaryReader reader(counted.data(), static_cast<uint32_t>(counted.size()));
    MonsterLevelState read;
    EXPECT_FALSE(read.Read(reader));
    EXPECT_TRUE(read.patrolPoints.empty()) << "no room is made for a count the data cannot hold";
}

TEST_F(MonsterTest, ARestoredMonsterWearsItsGearAgainUnlessItWasDead)
{
    Monster* armed = Make(kArmed);
    ASSERT_NE(armed, nullptr);
    ASSERT_EQ(Worn(*armed).size(), 2u);
    // Neither value is in the record, so finding them on the restored monster shows that they came
    // through the saved state.
    armed->SetPatrolPoints({UniqueId(5, 6, 7, 8)});
    armed->SetProxyParent("Proxy02");
    for (Character_LifeState life : {Character_LifeStateAlive, Character_LifeStateDead}) {
        SCOPED_TRACE(Character::GetLifeStateAsText(life));
        armed->SetLifeState(life);
        BinaryWriter writer(64u);
        armed->SaveState(writer);
        const std::vector<uint8_t> bytes = writer.GetBytes();
        Monster* restored = Make(kArmed);
        ASSERT_NE(restored, nullptr);
        // A new monster has already rolled its own gear. It is taken off first, so what is worn
        // after RestoreState() can only have come from there.
        for (uint32_t id : Worn(*restored))
            restored->DetachItemAction(id);
        BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
        restored->RestoreState(reader);
        EXPECT_EQ(restored->GetPatrolPoints(), armed->GetPatrolPoints());
        EXPECT_EQ(restored->GetProxyParent(), "Proxy02");
        // The loot seed is compared for a living monster alone; a dead one makes no gear again and
        // wears nothing after the restore.
        if (life != Character_LifeStateDead) {
            EXPECT_EQ(restored->GetLootStruct().seed, armed->GetLootStruct().seed);
        }
        EXPECT_EQ(Worn(*restored).size(), life == Character_LifeStateDead ? 0u : 2u);

        // The same record cut short changes nothing of the monster's part.
        Monster* cut = Make(kArmed);
        ASSERT_NE(cut, nullptr);
        // Patrol points and proxy parent are stored well ahead of the last five bytes and could be
        // read from the shortened data. They must stay empty, so the state has to be read
        // completely before any of it is applied.
        BinaryReader shortReader(bytes.data(), static_cast<uint32_t>(bytes.size() - 5));
        cut->RestoreState(shortReader);
        EXPECT_TRUE(cut->GetPatrolPoints().empty());
        EXPECT_TRUE(cut->GetProxyParent().empty());
    }
}

TEST_F(MonsterTest, ConsecutiveGearIdsTravelAsTheHeadsAlone)
{
    MonsterReplica replica;
    replica.lifeState = 2;
    replica.alive = true;
    // Nine ids from 40 to 48, each one above the last. This is the run that can travel as its
    // first id alone.
    for (uint32_t i = 0; i < 9; ++i)
        replica.lootIds[i] = 40 + i;
    const std::vector<uint8_t> consecutive = SentReplica(replica);
    ASSERT_FALSE(consecutive.empty());
    // The first byte holds the life state in its low bits, 0x10 for alive and 0x80 for a run of
    // ids, here 0x92 in all. The reader needs the top bit to know whether one id follows or nine.
    EXPECT_EQ(consecutive[0], 0x80 | 0x10 | 2);
    // One id out of line is enough to give up the short form. All nine are then listed, which adds
    // eight ids of four bytes, 32 bytes in all, and the top bit is clear.
    replica.lootIds[8] = 7;
    const std::vector<uint8_t> listed = SentReplica(replica);
    EXPECT_EQ(listed[0], 0x10 | 2);
    EXPECT_EQ(listed.size(), consecutive.size() + 8 * 4);

    NetPacket packet(static_cast<PACKET_TYPE>(5));
    NetPacketOutBuffer out(&packet);
    // Back to 48, so the ids form a run again and the reader has to rebuild the other eight from
    // the head.
    replica.lootIds[8] = 48;
    replica.Write(out);
    const unsigned size = out.Done();
    NetPacketHeader header;
    NetPacketInBuffer in(&header, reinterpret_cast<const unsigned char*>(packet.GetOutBuffer()),
                         static_cast<int>(size));
    MonsterReplica read;
    ASSERT_TRUE(read.Read(in));
    EXPECT_EQ(read.lootIds, replica.lootIds) << "head + 1 ... head + 8";
}

// The replication message laid out by hand from its rows: a standing monster
// that is not alive, with one buff: three skill entries, then its caster id.
TEST_F(MonsterTest, AMessageLaidOutByItsRowsEndsWithTheBuffsCaster)
{
    // The payload starts after the header's space, which is filled with zeros because the
    // receiving buffer is built over the whole message.
    std::vector<uint8_t> bytes(NetPacketHeader::kSize, 0);
    auto u8 = [&](uint32_t value) { bytes.push_back(static_cast<uint8_t>(value)); };
    // Low byte first, as on the wire: u16(2) adds 2, 0. u32() sends its low half first and so
    // keeps the same order.
    auto u16 = [&](uint32_t value) { u8(value & 0xff); u8(value >> 8); };
    auto u32 = [&](uint32_t value) { u16(value & 0xffff); u16(value >> 16); };
    // One entry takes nine bytes: a four-byte word, two numbers of two bytes and one byte of
    // flags.
    auto skillEntry = [&](uint32_t level, uint32_t subLevel, uint32_t flags) {
        u32(0xFFFFFFFFu);
        u16(level);
        u16(subLevel);
        u8(flags);
    };
    // Bits 0x10 and 0x80 are clear, so the monster is not alive and has no run of gear ids. The
    // next row follows directly, without any ids between.
    u8(0x02);                                        // 1 life state 2
    // 0x42C80000 is the bit pattern of the float 100.0, which is checked as the life at the end.
    u32(4); u32(0x42C80000); u32(0); u32(0); u32(0); // 2 action, life 100.0, mana, leader, convert
    u8(0);                                           // 3 siblings
    u32(0);                                          // 4 visibility
    u32(0xFFFFFFFFu);                                // 5 no proxy parent
    u8(0x04 | 0x08 | 1); u8(3);                      // 6 team
    u8(0); u8(0); u8(0);                             // 7, 8, 9
    // The buff count is one byte. The three entries for that buff come before its caster id, so a
    // reader that expects the caster first would take it from the wrong place.
    u8(1);                                           // 10 one buff
    skillEntry(2, 2, 0x03);
    skillEntry(0, 0, 0);
    skillEntry(0, 0, 0);
    u32(0x66);

    NetPacketHeader header;
    NetPacketInBuffer in(&header, bytes.data(), static_cast<int>(bytes.size()));
    MonsterReplica read;
    ASSERT_TRUE(read.Read(in));
    // Nothing may be left over. A field read too narrow or a row left out would show here even if
    // the values checked below happened to be right.
    EXPECT_EQ(in.GetRemaining(), 0u);
    ASSERT_EQ(read.skillTransfer.buffs.size(), 1u);
    EXPECT_EQ(read.skillTransfer.buffs[0].casterId, 0x66u);
    EXPECT_EQ(read.skillTransfer.buffs[0].buff.state.level, 2);
    EXPECT_TRUE(read.skillTransfer.buffs[0].buff.activeState.active);
    EXPECT_EQ(read.actionState, 4);
    EXPECT_FLOAT_EQ(read.life, 100.0f);
}

TEST_F(MonsterTest, AReplicaMakesTheSameGearUnderFreshIdsAndACutOneAppliesNothing)
{
    Monster* owner = Make(kArmed);
    ASSERT_NE(owner, nullptr);
    const std::vector<uint32_t> ownerGear = Worn(*owner);
    ASSERT_EQ(ownerGear.size(), 2u);
    owner->SetProxyParent("");
    // Written while the rules do not yet act as a client, so the message comes from the side that
    // rolled the gear.
    const std::vector<uint8_t> sent = SentReplication(*owner);

    // From here on new monsters are made as on a client: they wait for the message and roll
    // nothing themselves.
    rules->SetAsNetworkClient();
    Monster* copy = Make(kArmed);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(Worn(*copy).empty()) << "a client never rolls";

    // Cut short: nothing is applied.
    NetPacketHeader header;
    // Three bytes are missing at the end. Reading and applying are separate steps, and a message
    // that was not read completely must leave nothing for the second one to apply.
    NetPacketInBuffer cut(&header, sent.data(), static_cast<int>(sent.size() - 3));
    copy->ReadReplicationData(cut);
    copy->ApplyReplicationData();
    EXPECT_TRUE(Worn(*copy).empty());

    // A new buffer over the full message starts again from its beginning, so the failed read
    // before it has no influence.
    NetPacketInBuffer whole(&header, sent.data(), static_cast<int>(sent.size()));
    copy->ReadReplicationData(whole);
    EXPECT_TRUE(whole.IsValid());
    EXPECT_EQ(whole.GetRemaining(), 0u);
    copy->ApplyReplicationData();
    const std::vector<uint32_t> copyGear = Worn(*copy);
    ASSERT_EQ(copyGear.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        // The ids name the owner's gear in this process: the copy's is made anew.
        EXPECT_NE(copyGear[i], ownerGear[i]);
        const Item* mine = ObjectManager::Get()->GetObject<Item>(ownerGear[i]);
        const Item* theirs = ObjectManager::Get()->GetObject<Item>(copyGear[i]);
        ASSERT_TRUE(mine != nullptr && theirs != nullptr);
        // The record names agree pair by pair while the ids differ: the message tells which items
        // to make, and each side has its own objects for them.
        EXPECT_EQ(std::string(mine->GetObjectName()), theirs->GetObjectName());
    }
    EXPECT_EQ(Worn(*owner), ownerGear) << "the owner's gear is untouched";
}

// The stub takes over from the monster controller that drove the monster, which goes to the
// caller; the monster's other controllers stay its own. Without a controller it refuses to
// talk and a lobotomy hands nothing over.
TEST_F(MonsterTest, ALobotomyHandsTheDrivingControllerToTheCaller)
{
    records.Record("Records/Controllers/Test/Base.dbr", {Text("Class", "ControllerMonster")});
    records.Record("Records/Controllers/Test/Aggressive.dbr", {Text("Class", "ControllerMonster")});
    records.Record("Records/Controllers/Player/CharacterControllerStub.dbr", {Text("Class", "ControllerCharacter")});
    records.Record("Records/Creatures/Roles.dbr", {Text("Class", "Monster"),
                                                   Text("controller", "Records/Controllers/Test/Base.dbr"),
                                                   Text("controllerAggressive", "Records/Controllers/Test/Aggressive.dbr")});
    Mount();
    Monster* monster = DynamicCast<Monster>(PlaceCharacter("Records/Creatures/Roles.dbr", Vec3(2, 0, 2)));
    Monster* other = DynamicCast<Monster>(PlaceCharacter("Records/Creatures/Roles.dbr", Vec3(4, 0, 2)));
    ASSERT_NE(monster, nullptr);
    ASSERT_NE(other, nullptr);
    Frame(16);
    const uint32_t base = monster->GetControllerIdOfType(Monster::ControllerTypeBase);
    // Another role than the base drives when the controller is taken, so the test can tell the
    // driving controller from the first one made.
    monster->UseController(Monster::ControllerTypeAggressive);
    const uint32_t aggressive = monster->GetControllerId();

    ControllerMonster* taken = monster->Lobotomize();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->GetObjectId(), aggressive);
    // The stub is an object with its own id, so the monster is not left without a controller.
    EXPECT_NE(monster->GetControllerId(), 0u);
    EXPECT_NE(monster->GetControllerId(), aggressive);
    EXPECT_EQ(monster->GetMonsterController(), nullptr) << "the stub drives now";
    EXPECT_EQ(monster->GetControllerIdOfType(Monster::ControllerTypeBase), base);
    // Only a monster controller can be handed over, and the stub is none, so the second call
    // returns null and changes nothing for the caller.
    EXPECT_EQ(monster->Lobotomize(), nullptr) << "a second one has no monster controller to hand over";
    EXPECT_FALSE(monster->RequestConversation(*other)) << "the stub has no conversations";

    // The caller owns what it was given: the monster goes without it.
    const uint32_t monsterId = monster->GetObjectId();
    ObjectManager::Get()->DestroyObjectEx(monster, __FILE__, __LINE__);
    // Two rounds, so that objects put up for destruction while the first one runs are gone too
    // before the ids are looked up.
    ObjectManager::Get()->DestroyPendingObjects(1000);
    ObjectManager::Get()->DestroyPendingObjects(1000);
    ASSERT_EQ(ObjectManager::Get()->GetObject(monsterId), nullptr);
    // Taking the controller moves its ownership: it outlives the monster, while the base
    // controller, which stayed with the monster, goes with it.
    EXPECT_EQ(ObjectManager::Get()->GetObject<ControllerMonster>(aggressive), taken);
    EXPECT_EQ(ObjectManager::Get()->GetObject<ControllerMonster>(base), nullptr);
    // The test is the caller that was given the controller, so it has to destroy it.
    ObjectManager::Get()->DestroyObjectEx(taken, __FILE__, __LINE__);
}

// The game engine's monster pak adds its attributes at the balance level the monster has,
// which follows the balance event.
TEST_F(MonsterTest, TheBalanceLevelPicksTheMonsterPaksContribution)
{
    Monster* monster = Make("Records/Creatures/Common.dbr");
    ASSERT_NE(monster, nullptr);
    // The first update is what brings a monster to the engine's balance level, so the strength
    // read next is the plain one at level 0.
    monster->InitialUpdate();
    const float strength = monster->GetTotalCharAttribute(CharAttributeType_Strength);
    EXPECT_EQ(monster->GetBalanceLevel(), 0u);
    // The levels go down on purpose. From 2 to 1 the bonus must change from 7 to 4 and not add up
    // to 11, and at 0 it must vanish, so each level's share replaces the one before.
    for (const auto& [level, added] : {std::pair{2, 7.0f}, {1, 4.0f}, {0, 0.0f}}) {
        // No further InitialUpdate() is needed: a monster that has had its first update follows
        // each change by itself.
        gGameEngine->SetGameBalanceLevel(level);
        EXPECT_EQ(monster->GetBalanceLevel(), static_cast<unsigned>(level));
        EXPECT_FLOAT_EQ(monster->GetTotalCharAttribute(CharAttributeType_Strength), strength + added) << level;
    }
    gGameEngine->SetGameBalanceLevel(2);
    Monster* later = Make("Records/Creatures/Common.dbr");
    ASSERT_NE(later, nullptr);
    later->InitialUpdate();
    EXPECT_EQ(later->GetBalanceLevel(), 2u) << "a new monster starts at the engine's level";
}

// Monsters are made and loaded on the level-loading thread while the game changes its balance
// level: none hears a change before its first update, as its attributes are still being filled
// there, and that update takes the level the engine has then.
TEST_F(MonsterTest, AMonsterMadeOnAnotherThreadTakesTheBalanceLevelAtItsFirstUpdate)
{
    // This monster gives the plain strength to compare with. It is taken before the other thread
    // starts, while the level is still 0.
    Monster* first = Make("Records/Creatures/Common.dbr");
    ASSERT_NE(first, nullptr);
    first->InitialUpdate();
    const float strength = first->GetTotalCharAttribute(CharAttributeType_Strength);
    // Filled by the loading thread alone and read after join(), so it needs no lock. The flag is
    // atomic because both threads use it at the same time.
    std::vector<Monster*> made;
    std::atomic<bool> done{false};
    std::thread loader([&] {
        for (int i = 0; i < 20; ++i)
            made.push_back(DynamicCast<Monster>(
                ObjectManager::Get()->CreateObjectFromFile<Character>("Records/Creatures/Common.dbr")));
        done = true;
    });
    // 3 - level switches between 1 and 2 and does not come to 0. A monster that heard any of these
    // changes too early would therefore show a level other than 0 below.
    for (int level = 1; !done; level = 3 - level)
        gGameEngine->SetGameBalanceLevel(level);
    loader.join();
    // The loop may end on either level, so it is fixed at 2 before the first updates. This change
    // must not reach the new monsters early either.
    gGameEngine->SetGameBalanceLevel(2);
    for (Monster* monster : made) {
        ASSERT_NE(monster, nullptr);
        EXPECT_EQ(monster->GetBalanceLevel(), 0u) << "heard a change before its first update";
        monster->InitialUpdate();
        EXPECT_EQ(monster->GetBalanceLevel(), 2u);
        // Level 2 picks the second entry of the pak, so the monster gains 7 over the plain
        // strength, just as if it had been made on this thread.
        EXPECT_FLOAT_EQ(monster->GetTotalCharAttribute(CharAttributeType_Strength), strength + 7.0f);
    }
}

// The monster's name in its classification's colour, its races (or the mind-control text),
// and the pet summary without the mana and damage it does not have.
TEST_F(MonsterTest, TheTextsNameTheMonsterItsRacesAndWhatItHas)
{
    // A text comes out as its tag with the arguments in brackets, so the expected strings show
    // which format was used and with what. The letters give the kinds of arguments. The mana and
    // damage formats are listed too, so their absence later comes from the monster and not from a
    // missing text.
    RecordingLocalization texts({{"SimpleStringFormat", "s"},
                                 {"tagSatyr", ""},
                                 {"tagRace03", ""},
                                 {"tagRace06", ""},
                                 {"xtagMindcontrolledMonster", ""},
                                 {"SkillPetDescriptionHealth", "f"},
                                 {"SkillPetDescriptionMana", "f"},
                                 {"tagSkillPetAbilities", "s"},
                                 {"SkillPetDescriptionDamageMinOnly", "f"},
                                 {"SkillPetDescriptionDamageMinMax", "ff"}});
    // Two races are given to check the separator as well. Beast and Undead lead to the tags
    // tagRace03 and tagRace06.
    records.Record("Records/Creatures/Satyr.dbr", {Text("Class", "Monster"), Text("description", "tagSatyr"),
                                                   {"characterLife", 120.0f},
                                                   {"characterRacialProfile", std::vector<std::string>{"Beast", "Undead"}}});
    Mount();
    Monster* monster = DynamicCast<Monster>(PlaceCharacter("Records/Creatures/Satyr.dbr", Vec3(2, 0, 2)));
    ASSERT_NE(monster, nullptr);
    Frame(16);
    EXPECT_EQ(monster->GetGameDescription(false, false), u"SimpleStringFormat(tagSatyr)");

    // The text already holds something when it is passed in, which would be lost if the method
    // assigned its result instead of adding to it.
    std::u16string races = u"Kin: ";
    monster->GetRaceText(races);
    EXPECT_EQ(races, u"Kin: SimpleStringFormat(tagRace03) - SimpleStringFormat(tagRace06)") << "appended";

    std::vector<GameTextLine> lines;
    monster->CreateUISummaryText(GameTextClassItemNameCommon, lines);
    std::vector<std::u16string> shown;
    for (const GameTextLine& line : lines)
        shown.push_back(line.text);
    // Asserted first because the lines are then read by index. The exact number is checked at the
    // end, so that a surplus line still lets the others be compared.
    ASSERT_GE(shown.size(), 3u);
    // The life of 120 from the record comes first, written with one decimal.
    EXPECT_EQ(shown[0], u"SkillPetDescriptionHealth(120.0)");
    EXPECT_EQ(shown[2], u"tagSkillPetAbilities(tagSatyr)") << "no mana line";
    EXPECT_EQ(shown.size(), 3u) << "no skills and no hand damage: nothing more";
}

} // namespace
} // namespace GAME
