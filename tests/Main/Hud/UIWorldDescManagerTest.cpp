#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Graphics/RenderDeviceTypes.h"
#include "Engine/Math/Coords.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Characters/Character.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Creatures/FixedItems/FixedItemContainer.h"
#include "Game/Items/Item.h"
#include "Game/Rules/GameCamera.h"
#include "Game/Rules/GameEngine.h"
#include "HudWorldFixture.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Windows/UIWorldDescManager.h"

namespace GAME {
namespace {

class UIWorldDescManagerTest : public HudWorldTest
{
protected:
    UIWorldDescManager& Labels() { return *ui->GetWorldLabels(); }
    std::set<uint32_t> LabelledIds()
    {
        std::set<uint32_t> ids;
        for (const UIWorldDescManager::WorldLabel& label : Labels().GetLabels())
            ids.insert(label.object);
        return ids;
    }
    // The label's top-left corner for an object, from the camera's view of
    // its origin: centred, 40 pixels above, padded by 6.
    Vec2 ExpectedCorner(const Item& item, float width, float height) const
    {
        const Vec2 at = camera->Project(item.GetCoords().GetOrigin(), viewport);
        return Vec2(std::floor(at.x - width * 0.5f), std::floor(at.y - height * 0.5f - 40.0f));
    }
    std::string State() const
    {
        const char* name = controller->GetExecutingStateName();
        return name != nullptr ? name : "";
    }
};

// The item under the mouse gets its name, in its rarity's colour code, in a
// box of the text's size plus 6, centred 40 pixels above the item, drawn in
// the highlight colour; moving off it takes the label away.
TEST_F(UIWorldDescManagerTest, TheItemUnderTheMouseIsNamedInItsRarityColour)
{
    Item* gem = Drop(kGem, 12, 12);
    ASSERT_NE(gem, nullptr);
    StepFrames(1, 16);
    MoveTo(At(12, 12));
    ui->Update();

    ASSERT_EQ(Labels().GetLabels().size(), 1u);
    const UIWorldDescManager::WorldLabel& label = Labels().GetLabels()[0];
    EXPECT_EQ(label.object, gem->GetObjectId());
    EXPECT_EQ(label.text, u"^yGem");
    EXPECT_TRUE(label.highlighted);
    // Three glyphs of 8 pixels (the colour code takes no room), one line of 16.
    const float width = 3.0f * 8.0f + 6.0f;
    const float height = 16.0f + 6.0f;
    EXPECT_EQ(label.rect.width, width);
    EXPECT_EQ(label.rect.height, height);
    const Vec2 corner = ExpectedCorner(*gem, width, height);
    EXPECT_EQ(label.rect.x, corner.x);
    EXPECT_EQ(label.rect.y, corner.y);

    Draw();
    const std::vector<std::u16string> texts = DrawnTexts();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [](const std::u16string& text) { return text.find(u"Gem") != std::u16string::npos; }))
        << "the label's text is drawn";
    // Drawn in the rare colour the code names: yellow.
    bool yellow = false;
    for (const NullDeviceCall& call : control->GetCalls())
        if (call.text == u"Gem" && call.values.size() >= 6 &&
            static_cast<unsigned>(call.values[4]) == RenderFontFormatDraw) {
            const unsigned color = static_cast<unsigned>(call.values[5]);
            yellow = ((color >> 16) & 0xFF) > 240 && ((color >> 8) & 0xFF) > 230 && (color & 0xFF) < 60;
        }
    EXPECT_TRUE(yellow);
    const std::vector<Rect> rects = DrawnRects();
    const Rect box(static_cast<float>(viewport.x) + label.rect.x, static_cast<float>(viewport.y) + label.rect.y,
                   width, height);
    EXPECT_NE(std::find(rects.begin(), rects.end(), box), rects.end()) << "the label's box is filled";

    MoveTo(At(4, 14));
    ui->Update();
    EXPECT_TRUE(Labels().GetLabels().empty());
}

// Held label keys label every item of interest in view; 33 leaves broken
// items out, 34 broken and common ones, and those two tell the game rules
// that a filtering key was used. An item that cannot be picked up never gets
// one. The key's release, or any other key, ends it.
TEST_F(UIWorldDescManagerTest, LabelKeysLabelAllInViewLessTheFilteredKinds)
{
    Item* pebble = Drop(kPebble, 7, 12);
    Item* shard = Drop(kShard, 10, 14);
    Item* gem = Drop(kGem, 13, 12);
    Item* stuck = Drop(kStuck, 10, 9);
    ASSERT_TRUE(pebble != nullptr && shard != nullptr && gem != nullptr && stuck != nullptr);
    StepFrames(1, 16);

    struct Case
    {
        int action;
        std::set<uint32_t> labelled;
        bool filterKeyNoted;
    };
    const Case cases[] = {
        {UIWorldDescManager::ActionShowAll, {pebble->GetObjectId(), shard->GetObjectId(), gem->GetObjectId()}, false},
        {UIWorldDescManager::ActionShowAllButBroken, {pebble->GetObjectId(), gem->GetObjectId()}, true},
        {UIWorldDescManager::ActionShowAllButBrokenAndCommon, {gem->GetObjectId()}, true},
    };
    bool& filterKeyUsed = gGameEngine->GetTutorialCounters().labelFilterKeyUsed;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        filterKeyUsed = false;
        Key(c.action, true);
        ui->Update();
        EXPECT_TRUE(Labels().IsShowingAll());
        EXPECT_EQ(LabelledIds(), c.labelled);
        EXPECT_EQ(filterKeyUsed, c.filterKeyNoted);
        // Key repeat keeps it; every frame rebuilds the list.
        Key(c.action, true);
        ui->Update();
        ui->Update();
        EXPECT_EQ(LabelledIds(), c.labelled);
        Key(c.action, false);
        ui->Update();
        EXPECT_FALSE(Labels().IsShowingAll());
        EXPECT_TRUE(Labels().GetLabels().empty());
        EXPECT_EQ(filterKeyUsed, c.filterKeyNoted) << "the release leaves the note as it was";
    }

    Key(UIWorldDescManager::ActionShowAll, true);
    Key(InGameUI::ActionCameraZoomIn, true);
    ui->Update();
    EXPECT_FALSE(Labels().IsShowingAll()) << "another key ends show-all";
    EXPECT_TRUE(Labels().GetLabels().empty());
}

// Only items lying still that the hero may pick up and closed chests get a
// label, chests whatever the filters; a rolling item, an opened chest and a
// monster get none.
TEST_F(UIWorldDescManagerTest, OnlyStillItemsOfInterestAndClosedChestsAreLabelled)
{
    constexpr const char* kChest = "Records/Test/Labels/Chest.dbr";
    records.Record(kChest, {{"Class", std::string("FixedItemContainer")},
                            {"description", std::string("tagChest")},
                            {"unloadedBoundingBoxExtents", 0.5f}});
    LocalizationManager::Instance()->AddTagToMap("tagChest=Chest", "test", false);
    Item* gem = Drop(kGem, 13, 12);
    Item* rolling = Drop(kGem, 7, 12);
    Item* stuck = Drop(kStuck, 10, 9);
    ASSERT_TRUE(gem != nullptr && rolling != nullptr && stuck != nullptr);
    Mount();
    auto* chest = ObjectManager::Get()->CreateObjectFromFile<FixedItemContainer>(kChest);
    ASSERT_NE(chest, nullptr);
    ASSERT_TRUE(world.AddEntity(chest, WorldCoords(region, Coords::FromOrigin(Vec3(10, 0, 14))), true));
    chest->SetFixedItemState(FixedItemState_Closed, 0, true, false);
    Character* goblin = Spawn(kGoblin, Vec3(12, 0, 14));
    ASSERT_NE(goblin, nullptr);
    StepFrames(1, 16);
    rolling->SetPhysicsType(PhysicsTypeRigidBody);
    rolling->CreatePhysicsObject();
    ASSERT_TRUE(rolling->IsSimulationEnabled());

    const std::set<uint32_t> labelled = {gem->GetObjectId(), chest->GetObjectId()};
    for (int action : {UIWorldDescManager::ActionShowAll, UIWorldDescManager::ActionShowAllButBrokenAndCommon}) {
        SCOPED_TRACE(action);
        Key(action, true);
        ui->Update();
        EXPECT_EQ(LabelledIds(), labelled);
        for (const UIWorldDescManager::WorldLabel& label : Labels().GetLabels())
            if (label.object == chest->GetObjectId()) {
                EXPECT_EQ(label.text, u"^yChest") << "a chest's name in yellow";
            }
        Entity* const unlabelled[] = {rolling, stuck, goblin};
        for (Entity* none : unlabelled)
            EXPECT_TRUE(Labels().IsExcluded(none));
        Key(action, false);
    }

    chest->SetFixedItemState(FixedItemState_Open, 0, true, false);
    Key(UIWorldDescManager::ActionShowAll, true);
    ui->Update();
    EXPECT_EQ(LabelledIds(), std::set<uint32_t>{gem->GetObjectId()}) << "an opened chest is of no more interest";
    Key(UIWorldDescManager::ActionShowAll, false);
}

// An item the held key's filter hides is not remembered as the one under
// the mouse, so pointing at it does not bring its label back; without the
// key the same item is named when pointed at.
TEST_F(UIWorldDescManagerTest, AFilteredItemUnderTheMouseStaysUnnamed)
{
    Item* pebble = Drop(kPebble, 12, 12);
    ASSERT_NE(pebble, nullptr);
    StepFrames(1, 16);

    Key(UIWorldDescManager::ActionShowAllButBrokenAndCommon, true);
    ui->Update();
    MoveTo(At(12, 12));
    EXPECT_EQ(Labels().GetHoveredObject(), 0u);
    EXPECT_TRUE(Labels().SetHoveredObject(pebble->GetObjectId())) << "excluded, so not stored";
    EXPECT_EQ(Labels().GetHoveredObject(), 0u);
    ui->Update();
    EXPECT_TRUE(Labels().GetLabels().empty());

    Key(UIWorldDescManager::ActionShowAllButBrokenAndCommon, false);
    MoveTo(At(12, 12));
    ui->Update();
    EXPECT_EQ(LabelledIds(), std::set<uint32_t>{pebble->GetObjectId()});
}

// Labels that would overlap climb in steps of the label's height + 4; one
// that would leave the top of the view is dropped.
TEST_F(UIWorldDescManagerTest, OverlappingLabelsStackUpAndStopAtTheTopOfTheView)
{
    constexpr int kItems = 40;
    for (int i = 0; i < kItems; ++i)
        ASSERT_NE(Drop(kGem, 12, 12), nullptr);
    StepFrames(1, 16);
    Key(UIWorldDescManager::ActionShowAll, true);
    ui->Update();

    const std::vector<UIWorldDescManager::WorldLabel>& labels = Labels().GetLabels();
    ASSERT_FALSE(labels.empty());
    const float first = labels[0].rect.y;
    const float step = labels[0].rect.height + 4.0f;
    const size_t fitting = static_cast<size_t>(std::floor(first / step)) + 1;
    ASSERT_LT(fitting, static_cast<size_t>(kItems)) << "the view is short enough to drop some";
    ASSERT_EQ(labels.size(), fitting);
    for (size_t i = 0; i < labels.size(); ++i) {
        EXPECT_EQ(labels[i].rect.y, first - step * static_cast<float>(i)) << i;
        EXPECT_EQ(labels[i].rect.x, labels[0].rect.x) << "only y moves";
        EXPECT_GE(labels[i].rect.y, 0.0f);
    }

    // Touching edges do not overlap.
    const Rect a(0, 0, 10, 10);
    EXPECT_FALSE(UIWorldDescManager::RectsOverlap(a, Rect(10, 0, 10, 10)));
    EXPECT_FALSE(UIWorldDescManager::RectsOverlap(a, Rect(0, 10, 10, 10)));
    EXPECT_TRUE(UIWorldDescManager::RectsOverlap(a, Rect(9.5f, 9.5f, 10, 10)));
}

// A press on a label is a click on its item: the hero goes to pick it up.
// A label whose item is gone still takes the press and does nothing.
TEST_F(UIWorldDescManagerTest, APressOnALabelGoesForTheItem)
{
    Item* gem = Drop(kGem, 13, 12);
    ASSERT_NE(gem, nullptr);
    StepFrames(1, 16);
    Key(UIWorldDescManager::ActionShowAll, true);
    ui->Update();
    ASSERT_EQ(Labels().GetLabels().size(), 1u);
    const Rect box = Labels().GetLabels()[0].rect;
    const Vec2 centre(static_cast<float>(viewport.x) + box.x + box.width / 2,
                      static_cast<float>(viewport.y) + box.y + box.height / 2);

    // The mouse over the label highlights it.
    Mouse(InputDevice::MouseEvent::TypeState, centre);
    ui->Update();
    ASSERT_EQ(Labels().GetLabels().size(), 1u);
    EXPECT_TRUE(Labels().GetLabels()[0].highlighted);

    InputDevice::MouseEvent press;
    press.type = InputDevice::MouseEvent::TypeLeftDown;
    press.left = 1;
    press.x = centre.x;
    press.y = centre.y;
    EXPECT_TRUE(ui->HandleMouseEvent(press));
    EXPECT_TRUE(State() == "MoveToItem" || State() == "PickupItem") << State();
    EXPECT_EQ(controller->GetCurrentAlly(), gem->GetObjectId());

    controller->ClearTarget();
    const std::string before = State();
    world.RemoveEntity(gem);
    ObjectManager::Get()->DestroyObjectEx(gem, __FILE__, __LINE__);
    EXPECT_TRUE(Labels().HandleMouseEvent(press)) << "taken though the item is gone";
    EXPECT_EQ(State(), before);
}

// While a text field holds the keyboard nothing is labelled, drawn or hit;
// the labels come back once it lets go.
TEST_F(UIWorldDescManagerTest, NothingWhileATextFieldHoldsTheKeyboard)
{
    ASSERT_NE(Drop(kGem, 13, 12), nullptr);
    StepFrames(1, 16);
    Key(UIWorldDescManager::ActionShowAll, true);
    ui->Update();
    ASSERT_EQ(Labels().GetLabels().size(), 1u);
    const Rect box = Labels().GetLabels()[0].rect;
    InputDevice::MouseEvent press;
    press.type = InputDevice::MouseEvent::TypeLeftDown;
    press.left = 1;
    press.x = static_cast<float>(viewport.x) + box.x + 2;
    press.y = static_cast<float>(viewport.y) + box.y + 2;

    ui->BeginTextEntry();
    Key(UIWorldDescManager::ActionShowAll, true);
    EXPECT_TRUE(Labels().IsDisabled());
    ui->Update();
    EXPECT_TRUE(Labels().GetLabels().empty());
    EXPECT_FALSE(Labels().HandleMouseEvent(press));
    Draw();
    for (const std::u16string& text : DrawnTexts())
        EXPECT_EQ(text.find(u"Gem"), std::u16string::npos);

    ui->EndTextEntry();
    Key(UIWorldDescManager::ActionShowAll, true);
    ui->Update();
    EXPECT_EQ(Labels().GetLabels().size(), 1u);
}

} // namespace
} // namespace GAME
