#pragma once

#include <string>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Game/Items/Item.h"
#include "Game/Items/Player.h"
#include "Support/Game/ControlledHeroTest.h"
#include "Support/Game/ItemRecords.h"
#include "Support/Game/PicturedOneShots.h"

namespace GAME {

// A real hero in the fight world under the player controller made from its
// record: the controller's configuration commands run on the hero at once,
// so what the equipment slots attach shows in the hero's equip manager. Every
// item and one-shot takes one 32 × 32 cell of the bags.
class HeroGearTest : public ControlledHeroTest
{
protected:
    static constexpr const char* kHero = "Records/Creatures/GearHero.dbr";
    static constexpr float kHeroStrength = 60.0f;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ControlledHeroTest::SetUp());
        controllerRecords.Controller(kControllerRecord, "ControllerPlayer");
        records.Record(kHero, {{"Class", std::string("Player")},
                               {"characterLife", 1000.0f},
                               {"characterMana", 500.0f},
                               {"characterStrength", kHeroStrength},
                               {"unloadedBoundingBoxExtents", 0.5f}});
        ASSERT_NO_FATAL_FAILURE(UseOneCellPicture("Textures/Gear.dds", 4, 5, 6));
        hero = SpawnControlledHero(kHero);
        ASSERT_TRUE(hero != nullptr && controller != nullptr);
    }

    uint32_t Make(const std::string& record)
    {
        Mount();
        Item* item = ObjectManager::Get()->CreateObjectFromFile<Item>(record);
        EXPECT_NE(item, nullptr) << record;
        return item != nullptr ? item->GetObjectId() : 0;
    }

    // Worn and counted on the hero itself.
    bool Worn(uint32_t itemId) { return hero->GetCombatManager().GetEquipManager().HasItem(itemId); }

    ItemRecords items{records};
    Player* hero = nullptr;
};

} // namespace GAME
