#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Math/Coords.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/WorldCoords.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Items/Inventory/HotSlotOption.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Game/Items/Item.h"
#include "Support/Game/BitmapItem.h"
#include "Support/Game/CommandLogPlayer.h"
#include "Support/Game/FightWorld.h"
#include "Support/Game/ScriptedPlayerSkill.h"
#include "Support/NullGraphics.h"
#include "Writers/DdsWriter.h"

namespace GAME {

// The hero in the fight world, driven by the player controller made from
// its record, as the in-game interface drives it: clicks at world points on
// what lies under the cursor.
class PlayerControlTest : public FightWorldTest
{
protected:
    static constexpr const char* kControllerRecord = "Records/Controllers/Player/PlayerController.dbr";
    static constexpr const char* kStubRecord = "Records/Controllers/Player/CharacterControllerStub.dbr";
    static constexpr const char* kLoggingHero = "Records/Creatures/LoggingHero.dbr";
    static constexpr const char* kPebble = "Records/Items/Pebble.dbr";

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(FightWorldTest::SetUp());
        controllerRecords.Controller(kControllerRecord, "ControllerPlayer", {{"controllerDeathDelay", 1.5f}});
        controllerRecords.Controller(kStubRecord, "ControllerCharacter");
        records.Record(kLoggingHero, {{"Class", std::string("CommandLogPlayer")},
                                      {"characterLife", 50.0f},
                                      {"unloadedBoundingBoxExtents", 0.5f}});
        records.Record(kPebble, {{"Class", BitmapItem::RecordClass()}, {"unloadedBoundingBoxExtents", 0.25f}});
        // A pebble's picture: one cell of the hero's bags.
        pebblePicture = std::make_unique<GraphicsTexture>(nullptr, "Textures/Pebble.dds", &pebbleGraphics.GetEngine());
        const std::vector<uint8_t> bytes = WriteSolidDds(32, 32, 1, 2, 3, 255, false);
        ASSERT_EQ(pebblePicture->Initialize(bytes.data(), static_cast<int>(bytes.size())), Resource::InitResultSuccess);
        BitmapItem::DefaultPicture() = pebblePicture.get();
        hero = DynamicCast<CommandLogPlayer>(Spawn(kLoggingHero, Vec3(10, 0, 10)));
        ASSERT_NE(hero, nullptr);
        Mount();
        hero->SetIsControllingCharacter(true);
        controller = ObjectManager::Get()->GetObject<ControllerPlayer>(hero->GetControllerId());
        ASSERT_NE(controller, nullptr);
        StepFrames(1, 16);
    }

    // A left click (or right, or held) at the point on the object.
    bool Click(const WorldVec3& point, uint32_t& target, bool repeat = false, bool standStill = false,
               bool primary = true)
    {
        return controller->HandleActionFromMouse(primary, standStill, false, repeat, point, target);
    }
    bool ClickGround(float x, float z)
    {
        uint32_t none = 0;
        return Click(At(x, z), none);
    }
    std::string State() const
    {
        const char* name = controller->GetExecutingStateName();
        return name != nullptr ? name : "";
    }
    // A skill of the hero's, on the left button's hot slot.
    ScriptedPlayerSkill* GiveSkill(int32_t targetKind, bool onPrimarySlot = true)
    {
        auto* skill = DynamicCast<ScriptedPlayerSkill>(
            ObjectManager::Get()->CreateObjectFromClassName("ScriptedPlayerSkill"));
        if (skill == nullptr)
            return nullptr;
        hero->GetSkillManager().AddSkillId(skill->GetObjectId());
        skill->Enable();
        skill->SetTargetKind(targetKind);
        if (onPrimarySlot) {
            HotSlotOptionSkill option(skill->GetObjectId());
            option.SetPlayer(hero);
            hero->GetPlayerHotSlotCtrl().SetPrimarySlot(&option);
        }
        return skill;
    }
    Item* PlaceItem(const std::string& record, float x, float z)
    {
        Mount();
        Item* item = ObjectManager::Get()->CreateObjectFromFile<Item>(record);
        if (item == nullptr || !world.AddEntity(item, WorldCoords(region, Coords::FromOrigin(Vec3(x, 0, z))), true))
            return nullptr;
        return item;
    }

    void TearDown() override
    {
        BitmapItem::DefaultPicture() = nullptr;
        FightWorldTest::TearDown();
    }

    CommandLogPlayer* hero = nullptr;
    ControllerPlayer* controller = nullptr;
    NullGraphics pebbleGraphics;
    std::unique_ptr<GraphicsTexture> pebblePicture;
};

} // namespace GAME
