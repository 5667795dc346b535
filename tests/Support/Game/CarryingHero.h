#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Display/InputDevice.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/Options.h"
#include "Engine/Math/Sphere.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Items/Inventory/PlayerInventoryCtrl.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/UICursorSet.h"
#include "Main/Hud/InGameUI.h"
#include "Support/Game/BitmapItem.h"
#include "Support/Game/ControlledHeroTest.h"
#include "Support/Game/CursorDoubles.h"

namespace GAME {

// The main player of the fight world, driven by its player controller, under
// an in-game screen of its own: items of one 32 x 32 cell ("Pebble",
// "Potion") go into its bags, and the screen's cursor item carries them.
class CarryingHeroTest : public ControlledHeroTest
{
protected:
    static constexpr const char* kPebble = "Records/Test/Pebble.dbr";
    static constexpr const char* kPotion = "Records/Test/Potion.dbr";
    static constexpr float kCell = 32.0f;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ControlledHeroTest::SetUp());
        controllerRecords.Controller(kControllerRecord, "ControllerPlayer");
        records.Record(kPebble, {{"Class", BitmapItem::RecordClass()}});
        records.Record(kPotion, {{"Class", BitmapPotion::RecordClass()}});
        WriteRecords();
        Mount();
        hero = SpawnControlledHero(kHero);
        ASSERT_NE(hero, nullptr);
        gGameEngine->GetPlayerManagerClient()->SetMainPlayer(hero->GetObjectId());
        gGameEngine->SetGameLoading(false);
        UseOneCellPicture("Textures/Cell.dds", 40, 80, 120);
        gEngine->GetOptions()->SetBool(Options::quickBuy, false);
        ui = std::make_unique<InGameUI>(&cursors);
    }

    void TearDown() override
    {
        ui.reset();
        ControlledHeroTest::TearDown();
    }

    // More records before they are mounted.
    virtual void WriteRecords() {}

    PlayerInventoryCtrl& Bags() { return controller->GetInventoryCtrl(); }
    EquipmentCtrl& Equipment() { return controller->GetEquipmentCtrl(); }
    UICursorItem& Cursor() { return *ui->GetCursorItem(); }

    // An item of the record the hero carries (not yet in a bag).
    template <typename T = Item>
    T* Carried(const std::string& record)
    {
        T* item = ObjectManager::Get()->CreateObjectFromFile<T>(record);
        EXPECT_NE(item, nullptr) << record;
        if (item != nullptr)
            hero->GetInventory().AddItemToInventory(item->GetObjectId(), true);
        return item;
    }
    // An item of the record in the shown bag with its top-left corner in
    // that cell; its id.
    uint32_t InBag(const std::string& record, int column, int row)
    {
        Item* item = Carried(record);
        if (item == nullptr)
            return 0;
        EXPECT_TRUE(Bags().AddItem(Vec2(column * kCell, row * kCell), item->GetObjectId(), -1)) << record;
        return item->GetObjectId();
    }
    bool InBags(uint32_t id) { return Bags().GetInventoryInSack(-1).count(id) != 0; }

    static InputDevice::MouseEvent Mouse(float x, float y, int type = InputDevice::MouseEvent::TypeState)
    {
        InputDevice::MouseEvent event;
        event.type = type;
        event.x = x;
        event.y = y;
        return event;
    }

    // Items of the record lying in the world within 3 m of the hero.
    std::vector<Item*> ItemsNearHero(const std::string& record)
    {
        std::vector<Entity*> near;
        world.GetEntitiesInSphere(near, region, Sphere(hero->GetCoords().GetOrigin().GetRegionPosition(), 3.0f), false,
                                  EntityListAll);
        std::vector<Item*> found;
        for (Entity* entity : near)
            if (auto* item = DynamicCast<Item>(entity); item != nullptr && record == item->GetObjectName())
                found.push_back(item);
        return found;
    }

    UICursorSet cursors;
    std::unique_ptr<InGameUI> ui;
    Player* hero = nullptr;
};

} // namespace GAME
