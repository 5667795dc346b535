// Locking through a proxy: the fixed items it placed beside its creatures.

#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Game/Creatures/FixedItem.h"
#include "Game/Creatures/Proxy.h"
#include "Game/Quests/Triggers/QuestActions.h"
#include "Game/Rules/GameEvents.h"
#include "Support/Game/ProxyWorld.h"

namespace GAME {
namespace {

using WorldObjectProxyLockTest = ProxyWorldTest;

TEST_F(WorldObjectProxyLockTest, ALockNamingAProxyLocksTheFixedItemsItPlacedAsAccessories)
{
    // A chance of 100 and a single weighted name leave the chest as the only outcome, which is why
    // exactly one accessory can be required below.
    records.Record(kAccessories, {{"fixedItemChance", 100}, Text("fixedItemName1", kChest), {"fixedItemWeight1", 1}});
    ProxyRecord(kProxy, {Text("accessory1", kAccessories)});
    Mount();
    Proxy* proxy = MakeProxy();
    ASSERT_NE(proxy, nullptr);
    std::vector<uint32_t> accessories;
    proxy->GetAccessoryObjects(accessories);
    ASSERT_EQ(accessories.size(), 1u);
    rules->SetAsNetworkStub();

    // Built directly, without a trigger or a quest, so the test hands the event to the action
    // itself instead of sending it through the EventManager.
    Action_LockFixedItem lock(1);
    lock.SetFixedItem("records\\proxy\\PROXY.dbr");
    lock.Fire(0, false);
    EXPECT_TRUE(lock.IsPendingFire());
    GameEvent_GenericEntityInitialUpdate update;
    update.objectName = kProxy;
    update.objectId = proxy->GetObjectId();
    // The event carries only the proxy's id. The action has to reach the chest through the
    // accessories of that proxy.
    lock.OnGenericEntityInitialUpdate(update);
    EXPECT_FALSE(lock.IsPendingFire());
    EXPECT_TRUE(ObjectManager::Get()->GetObject<FixedItem>(accessories[0])->IsLocked());
}

} // namespace
} // namespace GAME
