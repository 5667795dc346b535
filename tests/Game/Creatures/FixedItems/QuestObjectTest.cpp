#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/EventManager.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Creatures/FixedItems/FixedItemQuestObject.h"
#include "Support/Game/MovementWorld.h"
#include "Support/Game/RecordingSoundPak.h"

namespace GAME {
namespace {

// Counts the fixed item uses it hears (event 18), by user.
class QuestObjectUseLog : public EventHandlerInterface
{
public:
    QuestObjectUseLog() { EventManager::Get()->Register(kFixedItemUseEventId, this); }
    ~QuestObjectUseLog() override { EventManager::Get()->UnRegister(kFixedItemUseEventId, this); }
    void HandleEvent(const GameEvent* event) override
    {
        users.push_back(static_cast<const GameEvent_FixedItemUse*>(event)->userId);
    }
    const char* GetHandlerTypeName() const override { return "QuestObjectUseLog"; }
    std::vector<uint32_t> users;
};

constexpr const char* kQuestObjectOpenSound = "Records/Sounds/AltarOpen.dbr";
constexpr const char* kQuestObjectClosedSound = "Records/Sounds/AltarShut.dbr";

class QuestObjectTest : public MovementWorldTest
{
};

// A quest object's look follows its lock: shown at once (silently) at its first update,
// then each lock change plays its animation and sound. Only while locked does a use report
// itself; the lock restored from a level state waits for the first update too.
TEST_F(QuestObjectTest, ItsLookFollowsTheLockAndOnlyALockedOneReportsUse)
{
    BuildFloor([](int, int) { return false; });
    World::SetCurrent(&world);
    for (const char* sound : {kQuestObjectOpenSound, kQuestObjectClosedSound})
        records.Record(sound, {Text("Class", "RecordingSoundPak")});
    records.Record("Records/Items/Altar.dbr", {Text("Class", "FixedItemQuestObject"), {"locked", true},
                                               Text("openSound", kQuestObjectOpenSound),
                                               Text("closedSound", kQuestObjectClosedSound)});
    MakeGameEngine();
    RecordingSoundPak::Played().clear();
    auto* altar = ObjectManager::Get()->CreateObjectFromFile<FixedItemQuestObject>("Records/Items/Altar.dbr", 0, true);
    ASSERT_NE(altar, nullptr);
    altar->SetLock(true); // before the first update: nothing plays yet
    ASSERT_TRUE(world.AddEntity(altar, WorldCoords(region, Coords::FromOrigin(Vec3(10, 0, 10))), true));
    altar->Update(1);
    EXPECT_TRUE(RecordingSoundPak::Played().empty());
    EXPECT_TRUE(altar->IsOfInterest());
    EXPECT_EQ(altar->GetController(), nullptr) << "quests drive it, not a controller";

    QuestObjectUseLog uses;
    altar->RequestToUse(7);
    EXPECT_EQ(uses.users, std::vector<uint32_t>{7});

    altar->SetLock(false);
    EXPECT_EQ(RecordingSoundPak::Played(), std::vector<std::string>{kQuestObjectOpenSound});
    EXPECT_FALSE(altar->IsOfInterest());
    altar->RequestToUse(7);
    EXPECT_EQ(uses.users.size(), 1u) << "an unlocked one reports nothing";
    // A quest locks it through the rules.
    rules->QuestCommandLockFixedItem(altar->GetObjectId(), true);
    EXPECT_TRUE(altar->IsLocked());
    EXPECT_EQ(RecordingSoundPak::Played(),
              (std::vector<std::string>{kQuestObjectOpenSound, kQuestObjectClosedSound}));
}

} // namespace
} // namespace GAME
