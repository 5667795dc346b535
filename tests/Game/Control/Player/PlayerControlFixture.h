#pragma once

#include <string>

#include <gtest/gtest.h>

#include "Engine/Math/Coords.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/WorldCoords.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Items/Inventory/HotSlotOption.h"
#include "Game/Items/Item.h"
#include "Support/Game/BitmapItem.h"
#include "Support/Game/CommandLogPlayer.h"
#include "Support/Game/ControlledHeroTest.h"
#include "Support/Game/ScriptedPlayerSkill.h"

namespace GAME {

// The hero in the fight world, driven by the player controller made from
// its record, as the in-game interface drives it: clicks at world points on
// what lies under the cursor.
class PlayerControlTest : public ControlledHeroTest
{
protected:
    static constexpr const char* kStubRecord = "Records/Controllers/Player/CharacterControllerStub.dbr";
    static constexpr const char* kLoggingHero = "Records/Creatures/LoggingHero.dbr";
    static constexpr const char* kPebble = "Records/Items/Pebble.dbr";

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ControlledHeroTest::SetUp());
        controllerRecords.Controller(kControllerRecord, "ControllerPlayer", {{"controllerDeathDelay", 1.5f}});
        controllerRecords.Controller(kStubRecord, "ControllerCharacter");
        records.Record(kLoggingHero, {{"Class", std::string("CommandLogPlayer")},
                                      {"characterLife", 50.0f},
                                      {"unloadedBoundingBoxExtents", 0.5f}});
        records.Record(kPebble, {{"Class", BitmapItem::RecordClass()}, {"unloadedBoundingBoxExtents", 0.25f}});
        // A pebble's picture: one cell of the hero's bags.
        ASSERT_NO_FATAL_FAILURE(UseOneCellPicture("Textures/Pebble.dds", 1, 2, 3));
        hero = DynamicCast<CommandLogPlayer>(SpawnControlledHero(kLoggingHero));
        ASSERT_TRUE(hero != nullptr && controller != nullptr);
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

    CommandLogPlayer* hero = nullptr;
};

} // namespace GAME
