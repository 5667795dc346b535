#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Core/Name.h"
#include "Engine/Math/Coords.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Creatures/FixedItem.h"
#include "Game/Creatures/Monster.h"
#include "Game/Items/PlayStats.h"
#include "Support/Game/MovementWorld.h"
#include "Support/Game/RecordingFixedItem.h"
#include "Support/Game/RecordingLocalization.h"
#include "Support/Game/RecordingSoundPak.h"

namespace GAME {
namespace {

// A monster that keeps the ids of the allies it was told were attacked, and by whom.
class WakingMonster : public Monster
{
    GAME_DECLARE_CLASS(WakingMonster)

public:
    void AllyAttacked(unsigned allyId, unsigned attackerId) override { woken.push_back({allyId, attackerId}); }
    std::vector<std::pair<uint32_t, uint32_t>> woken;
};

// Fixed items of the recording kind on the movement world's floor, with sound
// records that note their plays.
class FixedItemUseTest : public MovementWorldTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MovementWorldTest::SetUp());
        BuildFloor([](int, int) { return false; });
        World::SetCurrent(&world);
        for (const char* sound : {"Records/Sounds/Creak.dbr", "Records/Sounds/Thud.dbr", "Records/Sounds/Locked.dbr"})
            records.Record(sound, {Text("Class", "RecordingSoundPak")});
        RecordingSoundPak::Played().clear();
    }

    RecordingFixedItem* Place(const std::string& record, const Coords& coords = Coords::FromOrigin(Vec3(10, 0, 10)))
    {
        auto* item = ObjectManager::Get()->CreateObjectFromFile<RecordingFixedItem>(record, 0, true);
        EXPECT_NE(item, nullptr);
        if (item != nullptr) {
            EXPECT_TRUE(world.AddEntity(item, WorldCoords(region, coords), true));
        }
        return item;
    }
};

// The record's keys: the skill delay in milliseconds and never 0, the animation sounds under
// their event names, the per-party-member drop's base name, the locked text.
TEST_F(FixedItemUseTest, TheRecordGivesDelaySoundsDropAndLock)
{
    const struct
    {
        const char* name;
        float delay;
        uint32_t expectedMs;
    } delays[] = {{"0 becomes 1 ms", 0.0f, 1}, {"a quarter second", 0.25f, 250}, {"negative", -2.0f, 1}};
    for (const auto& c : delays) {
        SCOPED_TRACE(c.name);
        records.Record(std::string("Records/Items/Delay") + c.name + ".dbr",
                       {Text("Class", "RecordingFixedItem"), {"skillDelay", c.delay}});
    }
    records.Record("Records/Items/Chest.dbr",
                   {Text("Class", "RecordingFixedItem"), Text("sound1", "Records/Sounds/Creak.dbr"),
                    Text("sound3", "Records/Sounds/Thud.dbr"), {"locked", true},
                    Text("lockedSound", "Records/Sounds/Locked.dbr"), Text("lockedTextTag", "tagLocked"),
                    Text("perPartyMemberDropItemName", "Records/Items/Key.dbr")});
    MakeGameEngine();
    for (const auto& c : delays) {
        SCOPED_TRACE(c.name);
        RecordingFixedItem* item = Place(std::string("Records/Items/Delay") + c.name + ".dbr");
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetSkillDelay(), c.expectedMs);
    }

    RecordingFixedItem* chest = Place("Records/Items/Chest.dbr");
    ASSERT_NE(chest, nullptr);
    EXPECT_TRUE(chest->IsLocked());
    EXPECT_EQ(chest->GetLockedTextTag(), "tagLocked");
    ItemReplicaInfo key;
    key.baseName = "Records/Items/Key.dbr";
    EXPECT_EQ(chest->GetDropPerPartyMemberItem(), key);
    chest->Update(1);
    EXPECT_EQ(chest->GetAnimationSounds().GetNumSounds(), 2);
    for (const char* event : {"sound1", "sound2", "sound3", "End"})
        chest->AnimationCallback(0, Name::Create(event));
    EXPECT_EQ(RecordingSoundPak::Played(),
              (std::vector<std::string>{"Records/Sounds/Creak.dbr", "Records/Sounds/Thud.dbr"}));

    // A locked item without a controller only plays its locked sound on use.
    RecordingSoundPak::Played().clear();
    chest->RequestToUse(0);
    EXPECT_EQ(RecordingSoundPak::Played(), std::vector<std::string>{"Records/Sounds/Locked.dbr"});
    EXPECT_TRUE(chest->stateChanges.empty());
    chest->SetLock(false);
    chest->RequestToUse(0);
    EXPECT_EQ(RecordingSoundPak::Played().size(), 1u);
}

// Under the cursor: the description, the colour code first when colour is asked, and the
// locked text after "^n" only while locked and without colour.
TEST_F(FixedItemUseTest, TheDescriptionShowsTheLockedText)
{
    records.Record("Records/Items/Chest.dbr", {Text("Class", "RecordingFixedItem"), Text("description", "tagChest"),
                                               {"locked", true}, Text("lockedTextTag", "tagLocked")});
    records.Record("Records/Items/Plain.dbr",
                   {Text("Class", "RecordingFixedItem"), Text("description", "tagChest"), {"locked", true}});
    MakeGameEngine();
    RecordingLocalization texts({{"SimpleStringFormat", "s"}, {"tagChest", ""}, {"tagLocked", ""}});
    RecordingFixedItem* chest = Place("Records/Items/Chest.dbr");
    RecordingFixedItem* plain = Place("Records/Items/Plain.dbr");
    ASSERT_TRUE(chest && plain);
    const std::u16string chestText = u"SimpleStringFormat(tagChest)";
    EXPECT_EQ(chest->GetGameDescription(false, false), chestText + u"^nSimpleStringFormat(tagLocked)");
    EXPECT_EQ(chest->GetGameDescription(false, true), u"^y" + chestText);
    EXPECT_EQ(plain->GetGameDescription(false, false), chestText) << "no locked text tag";
    chest->SetLock(false);
    EXPECT_EQ(chest->GetGameDescription(false, false), chestText);
}

// The level state after the actor's: the state (the pending one when set), the lock and the
// per-party-member drop; read back, the state waits for the first update and the drop
// survives.
TEST_F(FixedItemUseTest, TheLevelStateKeepsStateLockAndDrop)
{
    FixedItemLevelState state;
    state.state = FixedItemState_Open;
    state.locked = true;
    state.perPartyMemberDrop.baseName = "K";
    state.perPartyMemberDrop.seed = 0x1234;
    BinaryWriter writer(64u);
    state.Write(writer);
    // The drop's encoding is the item's own level state: id, five counted names, seed, var1.
    const std::vector<uint8_t> golden = {2, 0, 0, 0, 1, 0, 0, 0,                   // state, locked
                                         0, 0, 0, 0,                               // object id
                                         1, 0, 0, 0, 'K', 0, 0, 0, 0, 0, 0, 0, 0, // base, prefix, suffix
                                         0, 0, 0, 0, 0, 0, 0, 0,                   // relic, relic bonus
                                         0x34, 0x12, 0, 0, 0, 0, 0, 0};            // seed, var1
    EXPECT_EQ(writer.GetBytes(), golden);
    for (std::size_t size = 0; size < golden.size(); ++size) {
        BinaryReader cut(golden.data(), static_cast<uint32_t>(size));
        FixedItemLevelState partial;
        EXPECT_FALSE(partial.Read(cut)) << size;
    }

    records.Record("Records/Items/Chest.dbr", {Text("Class", "RecordingFixedItem")});
    MakeGameEngine();
    RecordingFixedItem* chest = Place("Records/Items/Chest.dbr");
    // The copy is restored before its first update, as a level's saved items are.
    RecordingFixedItem* copy = RecordingFixedItem::FromRecord("Records/Items/Chest.dbr", 0x00000777u);
    ASSERT_TRUE(chest && copy);
    chest->SetCurrentState(FixedItemState_Open);
    chest->SetLock(true);
    chest->SetDropPerPartyMemberItem(state.perPartyMemberDrop);
    BinaryWriter saved(256u);
    chest->SaveState(saved);
    BinaryReader reader(saved.GetBytes());
    copy->RestoreState(reader);
    EXPECT_TRUE(reader.IsValid());
    EXPECT_EQ(reader.GetRemaining(), 0u);
    EXPECT_TRUE(copy->IsLocked());
    EXPECT_EQ(copy->GetDropPerPartyMemberItem(), state.perPartyMemberDrop);
    EXPECT_EQ(copy->GetPendingState(), FixedItemState_Open);
    copy->InitialUpdate();
    EXPECT_EQ(copy->stateChanges, (std::vector<RecordingFixedItem::StateChange>{{FixedItemState_Open, 0, true, false}}))
        << "shown at once, without sound";
}

// Where a character stands to use the item and on which side it is: without a mesh the
// standing distance is the radius + 3; the front is the item's forward axis.
TEST_F(FixedItemUseTest, StandingPlacesFaceTheItem)
{
    records.Record("Records/Items/Chest.dbr", {Text("Class", "RecordingFixedItem")});
    MakeGameEngine();
    RecordingFixedItem* chest = Place("Records/Items/Chest.dbr");
    ASSERT_NE(chest, nullptr);
    Character* hero = Spawn(kHero, Vec3(10, 0, 16));
    ASSERT_NE(hero, nullptr);
    const float standing = chest->GetStandingDistance(hero->GetExtents());
    if (chest->GetMeshInstance() == nullptr)
        EXPECT_FLOAT_EQ(chest->GetStandingDistance(0.5f), 3.5f);
    else
        EXPECT_FLOAT_EQ(chest->GetStandingDistance(0.5f), chest->GetExtents() + 2.5f);
    const WorldVec3 point = chest->GetMoveToPoint(hero->GetObjectId());
    if (chest->GetMeshInstance() != nullptr) {
        const Vec3 offset = point - chest->GetCoords().GetOrigin();
        // The floor the point is put on lies within a hundredth of the path cells.
        EXPECT_NEAR(offset.x, 0.0f, 0.01f);
        EXPECT_NEAR(offset.z, standing, 0.01f) << "toward the hero, at its standing distance";
    }
    EXPECT_EQ(chest->GetMoveToPoint(0), chest->GetCoords().GetOrigin()) << "no character: the item's place";

    const struct
    {
        Vec3 where;
        bool front;
    } sides[] = {{Vec3(10, 0, 12), true}, {Vec3(10, 0, 8), false}, {Vec3(12, 0, 10), false}};
    for (const auto& c : sides)
        EXPECT_EQ(chest->IsCharacterInFront(WorldCoords(region, Coords::FromOrigin(c.where))), c.front)
            << c.where.x << "," << c.where.z;
}

// Remembers every fixed item use it hears.
class FixedItemUseListener : public EventHandlerInterface
{
public:
    FixedItemUseListener() { EventManager::Get()->Register(kFixedItemUseEventId, this); }
    ~FixedItemUseListener() override { EventManager::Get()->UnRegister(kFixedItemUseEventId, this); }
    void HandleEvent(const GameEvent* event) override
    {
        const auto* used = static_cast<const GameEvent_FixedItemUse*>(event);
        heard.push_back({used->userId, used->objectId});
    }
    const char* GetHandlerTypeName() const override { return "FixedItemUseListener"; }
    std::vector<std::pair<uint32_t, uint32_t>> heard;
};

// A use gives the item's bonus to every character among the targets, as a shrine's life while
// the item is active; a player as the primary target is announced as the user (event 18).
TEST_F(FixedItemUseTest, AUseGivesTheBonusAndAnnouncesThePlayer)
{
    records.Record("Records/Items/Well.dbr", {Text("Class", "RecordingFixedItem"), {"bonusLifePoints", 10.0f}});
    MakeGameEngine();
    RecordingFixedItem* well = Place("Records/Items/Well.dbr");
    Character* hero = Spawn(kHero, Vec3(8, 0, 10));
    Character* goblin = Spawn(kGoblin, Vec3(12, 0, 10));
    ASSERT_TRUE(well && hero && goblin);
    const struct
    {
        FixedItem_State state;
        uint32_t primary;
        PlayStatsLifeType lifeType;
        bool announced;
    } cases[] = {
        {FixedItemState_Active, hero->GetObjectId(), PlayStatsLifeType_Shrine, true},
        {FixedItemState_Idle, hero->GetObjectId(), static_cast<PlayStatsLifeType>(0), true},
        {FixedItemState_Active, goblin->GetObjectId(), PlayStatsLifeType_Shrine, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        FixedItemUseListener listener;
        well->SetCurrentState(c.state);
        hero->GetCharacterBio().SubtractLife(20);
        const float before = hero->GetPlayStats().GetLifeGained(c.lifeType);
        const float total = hero->GetPlayStats().GetLifeGained();
        well->UseOnTarget(c.primary, {hero->GetObjectId(), well->GetObjectId(), 0x0BADu});
        EXPECT_GT(hero->GetPlayStats().GetLifeGained(c.lifeType), before);
        EXPECT_FLOAT_EQ(hero->GetPlayStats().GetLifeGained() - total,
                        hero->GetPlayStats().GetLifeGained(c.lifeType) - before)
            << "all of it as that kind of life";
        using Heard = std::vector<std::pair<uint32_t, uint32_t>>;
        const Heard expected = c.announced ? Heard{{c.primary, well->GetObjectId()}} : Heard{};
        EXPECT_EQ(listener.heard, expected);
    }
}

// Using an item wakes the monsters of its team within 20, living and visible ones only.
TEST_F(FixedItemUseTest, UseWakesTheMonstersAround)
{
    records.Record("Records/Items/Chest.dbr", {Text("Class", "RecordingFixedItem")});
    records.Record("Records/Creatures/Waking.dbr", {Text("Class", "WakingMonster"), {"characterLife", 50.0f},
                                                    {"unloadedBoundingBoxExtents", 0.5f}});
    MakeGameEngine();
    RecordingFixedItem* chest = Place("Records/Items/Chest.dbr");
    ASSERT_NE(chest, nullptr);
    auto* near = DynamicCast<WakingMonster>(Spawn("Records/Creatures/Waking.dbr", Vec3(15, 0, 10)));
    auto* far = DynamicCast<WakingMonster>(Spawn("Records/Creatures/Waking.dbr", Vec3(10, 0, 10 + 25)));
    auto* dead = DynamicCast<WakingMonster>(Spawn("Records/Creatures/Waking.dbr", Vec3(12, 0, 12)));
    Character* hero = Spawn(kHero, Vec3(8, 0, 10));
    ASSERT_TRUE(near && far && dead && hero);
    ASSERT_EQ(near->GetTeam(), chest->GetTeam()) << "the monsters are the item's team";
    dead->SetLifeState(Character_LifeStateDead);
    chest->NotifyAllies(hero->GetObjectId());
    using Woken = std::vector<std::pair<uint32_t, uint32_t>>;
    EXPECT_EQ(near->woken, (Woken{{chest->GetObjectId(), hero->GetObjectId()}}));
    EXPECT_EQ(far->woken, Woken{}) << "beyond 20";
    EXPECT_EQ(dead->woken, Woken{});
}

} // namespace

GAME_REGISTER_CLASS(WakingMonster, Monster)

} // namespace GAME
