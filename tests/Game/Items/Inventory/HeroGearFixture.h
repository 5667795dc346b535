#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Items/Item.h"
#include "Game/Items/Player.h"
#include "Support/Game/BitmapItem.h"
#include "Support/Game/FightWorld.h"
#include "Support/Game/ItemRecords.h"
#include "Support/Game/PicturedOneShots.h"
#include "Support/NullGraphics.h"
#include "Writers/DdsWriter.h"

namespace GAME {

// A real hero in the fight world under the player controller made from its
// record: the controller's configuration commands run on the hero at once,
// so what the equipment slots attach shows in the hero's equip manager. Every
// item and one-shot takes one 32 × 32 cell of the bags.
class HeroGearTest : public FightWorldTest
{
protected:
    static constexpr const char* kControllerRecord = "Records/Controllers/Player/PlayerController.dbr";
    static constexpr const char* kHero = "Records/Creatures/GearHero.dbr";
    static constexpr float kHeroStrength = 60.0f;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(FightWorldTest::SetUp());
        controllerRecords.Controller(kControllerRecord, "ControllerPlayer");
        records.Record(kHero, {{"Class", std::string("Player")},
                               {"characterLife", 1000.0f},
                               {"characterMana", 500.0f},
                               {"characterStrength", kHeroStrength},
                               {"unloadedBoundingBoxExtents", 0.5f}});
        picture = std::make_unique<GraphicsTexture>(nullptr, "Textures/Gear.dds", &graphics.GetEngine());
        const std::vector<uint8_t> bytes = WriteSolidDds(32, 32, 4, 5, 6, 255, false);
        ASSERT_EQ(picture->Initialize(bytes.data(), static_cast<int>(bytes.size())), Resource::InitResultSuccess);
        BitmapItem::DefaultPicture() = picture.get();
        hero = DynamicCast<Player>(Spawn(kHero, Vec3(10, 0, 10)));
        ASSERT_NE(hero, nullptr);
        Mount();
        hero->SetIsControllingCharacter(true);
        controller = ObjectManager::Get()->GetObject<ControllerPlayer>(hero->GetControllerId());
        ASSERT_NE(controller, nullptr);
        StepFrames(1, 16);
    }

    void TearDown() override
    {
        BitmapItem::DefaultPicture() = nullptr;
        FightWorldTest::TearDown();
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

    NullGraphics graphics;
    std::unique_ptr<GraphicsTexture> picture;
    ItemRecords items{records};
    Player* hero = nullptr;
    ControllerPlayer* controller = nullptr;
};

} // namespace GAME
