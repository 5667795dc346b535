#pragma once

#include <cstdint>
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
#include "Support/NullGraphics.h"
#include "Writers/DdsWriter.h"

namespace GAME {

// A hero in the fight world driven by the player controller made from its
// record, as the in-game interface drives it. Items without a picture of
// their own take one 32 x 32 cell of the bags.
class ControlledHeroTest : public FightWorldTest
{
protected:
    static constexpr const char* kControllerRecord = "Records/Controllers/Player/PlayerController.dbr";

    void TearDown() override
    {
        BitmapItem::DefaultPicture() = nullptr;
        FightWorldTest::TearDown();
    }

    // The default picture of test items, one cell, in a solid colour.
    void UseOneCellPicture(const char* path, uint8_t red, uint8_t green, uint8_t blue)
    {
        picture = std::make_unique<GraphicsTexture>(nullptr, path, &pictureGraphics.GetEngine());
        const std::vector<uint8_t> bytes = WriteSolidDds(32, 32, red, green, blue, 255, false);
        ASSERT_EQ(picture->Initialize(bytes.data(), static_cast<int>(bytes.size())), Resource::InitResultSuccess);
        BitmapItem::DefaultPicture() = picture.get();
    }
    // The record's hero at (10, 0, 10), made controlling, after one frame;
    // `controller` is its player controller.
    Player* SpawnControlledHero(const std::string& record)
    {
        auto* made = DynamicCast<Player>(Spawn(record, Vec3(10, 0, 10)));
        EXPECT_NE(made, nullptr) << record;
        if (made == nullptr)
            return nullptr;
        Mount();
        made->SetIsControllingCharacter(true);
        controller = ObjectManager::Get()->GetObject<ControllerPlayer>(made->GetControllerId());
        EXPECT_NE(controller, nullptr);
        StepFrames(1, 16);
        return made;
    }

    ControllerPlayer* controller = nullptr;
    NullGraphics pictureGraphics;
    std::unique_ptr<GraphicsTexture> picture;
};

} // namespace GAME
