// Inspecting another player: the figure in its own small world, the request sent, the answer
// (only for the player asked about) turned into fresh items on the icons and the figure, the
// waiting shade, turning, and everything gone when the window closes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Core/Name.h"
#include "Engine/Net/Packets/NetPacket.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Game/Items/Item.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/SessionPackets.h"
#include "Game/Rules/GameEngine.h"
#include "HudWorldFixture.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Windows/UIWindowInspect.h"
#include "Support/NullCanvas.h"
#include "Support/RecordingConnectionManager.h"

namespace GAME {
namespace {

constexpr const char* kHelm = "Records/Test/Inspect/Helm.dbr";
constexpr const char* kTunic = "Records/Test/Inspect/Tunic.dbr";
constexpr const char* kSword = "Records/Test/Inspect/Sword.dbr";
constexpr const char* kShield = "Records/Test/Inspect/Shield.dbr";
constexpr const char* kBow = "Records/Test/Inspect/Bow.dbr";
constexpr const char* kStaff = "Records/Test/Inspect/Staff.dbr";
constexpr const char* kNotAnItem = "Records/Test/Inspect/Banner.dbr";
// The icons the tests point at, centred at these places of the window.
const Vec2 kHeadIconAt(50.0f, 50.0f);
const Vec2 kLeftHandIconAt(100.0f, 200.0f);
constexpr float kIconSize = 20.0f;
// The ids the other machine gave the items of its answer.
constexpr uint32_t kSentIds = 0x2000'0100u;

// The other hero at (13, 0, 10) of the HUD world, inspected from a client whose sends are kept.
class InspectWindowTest : public HudWorldTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(HudWorldTest::SetUp());
        WriteTexture("Items/Test/Icon.tex", static_cast<int>(kIconSize), static_cast<int>(kIconSize));
        WriteTexture("InGameUI/Test/InspectBackground.tex", 300, 400);
        const auto item = [this](const char* path, const char* kind) {
            records.Record(path, {{"Class", std::string(kind)}, {"bitmap", std::string("Items/Test/Icon.tex")},
                                  {"unloadedBoundingBoxExtents", 0.3f}});
        };
        item(kHelm, "ArmorProtective_Head");
        item(kTunic, "ArmorProtective_UpperBody");
        item(kSword, "WeaponMelee_Sword");
        item(kShield, "WeaponArmor_Shield");
        item(kBow, "WeaponHunting_Bow");
        item(kStaff, "WeaponMagical_Staff");
        records.Record(kNotAnItem, {{"Class", std::string("Actor")}});
        records.Record(UIWindowInspect::kBackgroundRecord,
                       {{"bitmapName", std::string("InGameUI/Test/InspectBackground.tex")}});
        records.Record("Records/ZIrad/UI/Inspect/headItem.dbr",
                       {{"LocationX", static_cast<int>(kHeadIconAt.x)}, {"LocationY", static_cast<int>(kHeadIconAt.y)}});
        records.Record("Records/ZIrad/UI/Inspect/leftHandItem.dbr", {{"LocationX", static_cast<int>(kLeftHandIconAt.x)},
                                                                     {"LocationY", static_cast<int>(kLeftHandIconAt.y)}});
        Mount();
        // Record names travel as indices of the string table.
        for (const char* name : {kHelm, kTunic, kSword, kShield, kBow, kStaff, kNotAnItem})
            gEngine->GetDatabaseArchive()->GetOrAddStringId(DatabaseArchive::NormalizePath(name));
        other = DynamicCast<Player>(Spawn(kHero, Vec3(13, 0, 10)));
        ASSERT_NE(other, nullptr);
        hud = ui->GetPlayerHud();
        gGameEngine->SetUI(hud);
        window = hud->GetInspectWindow();
        ASSERT_NE(window, nullptr);
        window->LoadFromRecord("");
        RecordingConnectionManager::Install(*gEngine);
        gEngine->SetAsNetworkClient();
        gGameEngine->SetAsNetworkClient();
    }
    void TearDown() override
    {
        if (gGameEngine != nullptr)
            gGameEngine->SetUI(nullptr);
        HudWorldTest::TearDown();
    }

    // The answer for that player as it arrives: through its bytes.
    void Answer(uint32_t player, const std::vector<std::pair<int, const char*>>& worn, bool alternate)
    {
        InspectHelperPacket sent;
        sent.playerId = player;
        sent.equipAlternate = alternate;
        sent.playDays = 2;
        sent.playHours = 3;
        sent.playMinutes = 4;
        for (const auto& [place, record] : worn) {
            sent.items[place].baseName = record;
            sent.items[place].objectId = kSentIds + static_cast<uint32_t>(place);
            sent.items[place].seed = 7;
        }
        const unsigned size = sent.PrepareOutBuffer();
        InspectHelperPacket received;
        received.CopyInbound(reinterpret_cast<const unsigned char*>(sent.GetOutBuffer()), static_cast<int>(size));
        gGameEngine->HandleInboundInspectHelper(&received);
    }
    Item* ItemAt(int slot) const { return FindItem(window->GetItemId(slot)); }
    static Item* FindItem(uint32_t id) { return id != 0 ? ObjectManager::Get()->GetObject<Item>(id) : nullptr; }
    Player* Figure() const { return ObjectManager::Get()->GetObject<Player>(window->GetFigureId()); }
    // Whether the item is worn by the figure at that point; "" : worn nowhere.
    bool WornAt(const Item* item, const char* point) const
    {
        if (item == nullptr)
            return false;
        if (*point == '\0')
            return item->GetParent() == nullptr;
        return item->GetParent() == Figure() && item->GetAttachPoint() == Name::Create(point);
    }
    std::vector<NullDeviceCall> DrawWindow()
    {
        control->ClearCalls();
        window->Render(*gEngine->GetGraphicsEngine()->GetCanvas(), Vec2(), 1.0f);
        return ShapesOf(control);
    }

    Player* other = nullptr;
    UIPlayerHud* hud = nullptr;
    UIWindowInspect* window = nullptr;
};

// The figure is a copy of the other hero standing alone in a 20-unit world of its own, shown by
// the figure view; the request names that hero and this one and goes to the server; the window
// waits hidden for the answer.
TEST_F(InspectWindowTest, InspectingBuildsTheFigureApartAndAsksTheServer)
{
    hud->ShowWindow(HudWindow::Character, true);
    gGameEngine->InspectPlayer(other->GetObjectId());
    EXPECT_FALSE(hud->IsWindowVisible(HudWindow::Character)) << "every window closes first";
    EXPECT_FALSE(window->IsVisible());
    EXPECT_EQ(window->GetInspectedPlayerId(), other->GetObjectId());
    Player* figure = Figure();
    ASSERT_NE(figure, nullptr);
    EXPECT_NE(figure, other);
    Region* region = window->GetFigureRegion();
    ASSERT_NE(region, nullptr);
    EXPECT_NE(region, other->GetPaperDollRegion());
    EXPECT_EQ(region->GetBoundingBox().GetMin(), Vec3(0, 0, 0));
    EXPECT_EQ(region->GetBoundingBox().GetMax(), Vec3(20, 20, 20));
    EXPECT_EQ(figure->GetCoords().GetRegion(), region);
    EXPECT_EQ(window->GetFigureView().GetRegion(), region);
    EXPECT_EQ(window->GetFigureView().GetPlayer(), figure);

    const std::vector<std::vector<uint8_t>>& sent = RecordingConnectionManager::SentBy(*gEngine);
    ASSERT_EQ(sent.size(), 1u);
    NetPacketHeader header;
    header.Deserialize(sent[0].data());
    ASSERT_EQ(header.type, InspectRequestPacket::kType);
    InspectRequestPacket request;
    request.CopyInbound(sent[0].data(), static_cast<int>(sent[0].size()));
    EXPECT_EQ(request.requestId, other->GetObjectId());
    EXPECT_EQ(request.requesterId, gGameEngine->GetPlayerId());
}

// The answer becomes fresh items (never the other machine's ids) on the icons and the figure:
// the hands of the set in use, a bow or a staff never in the left hand, worn pieces at their
// places; a record that names no item leaves its place empty.
TEST_F(InspectWindowTest, TheAnswerDressesTheFigureWithFreshItems)
{
    using P = InspectHelperPacket;
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, const char*>> worn;
        bool alternate;
        const char* leftShown;
        const char* leftPoint;
    };
    const Case cases[] = {
        {"sword and shield", {{P::RightHand, kSword}, {P::LeftHand, kShield}}, false, kShield, "L Hand"},
        {"a bow", {{P::LeftHand, kBow}}, false, kBow, ""},
        {"a staff", {{P::LeftHand, kStaff}}, false, kStaff, ""},
        {"the other set", {{P::LeftHand, kShield}, {P::AlternateLeftHand, kBow}}, true, kBow, ""},
        {"no item", {{P::LeftHand, kNotAnItem}}, false, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hud->InspectPlayer(other);
        std::vector<std::pair<int, const char*>> worn = c.worn;
        worn.push_back({P::Head, kHelm});
        worn.push_back({P::UpperBody, kTunic});
        Answer(other->GetObjectId(), worn, c.alternate);
        ASSERT_TRUE(window->IsVisible());
        ASSERT_TRUE(window->HasData());
        EXPECT_EQ(window->IsAlternateSet(), c.alternate);
        for (int slot = 0; slot < UIWindowInspect::SlotCount; ++slot)
            EXPECT_NE(window->GetItemId(slot) & 0xFFFF'FF00u, kSentIds) << "slot " << slot << " is a fresh object";
        Item* helm = ItemAt(UIWindowInspect::SlotHead);
        ASSERT_NE(helm, nullptr);
        EXPECT_EQ(window->GetIcon(0).GetItemId(), helm->GetObjectId());
        EXPECT_EQ(helm->GetParent(), Figure());
        EXPECT_TRUE(WornAt(helm, "Head"));
        EXPECT_TRUE(WornAt(ItemAt(UIWindowInspect::SlotUpperBody), "Upper Body"));

        const int leftSlot = c.alternate ? UIWindowInspect::SlotAlternateLeftHand : UIWindowInspect::SlotLeftHand;
        Item* left = ItemAt(leftSlot);
        if (c.leftShown == nullptr) {
            EXPECT_EQ(left, nullptr);
            EXPECT_EQ(window->GetIcon(6).GetItemId(), 0u);
        } else {
            ASSERT_NE(left, nullptr);
            EXPECT_EQ(DatabaseArchive::NormalizePath(left->GetObjectName()), DatabaseArchive::NormalizePath(c.leftShown));
            EXPECT_EQ(window->GetIcon(6).GetItemId(), left->GetObjectId()) << "the set in use";
            EXPECT_TRUE(WornAt(left, c.leftPoint)) << "at \"" << c.leftPoint << "\"";
        }
        if (c.alternate) {
            Item* unused = ItemAt(UIWindowInspect::SlotLeftHand);
            ASSERT_NE(unused, nullptr);
            EXPECT_EQ(unused->GetParent(), nullptr) << "the set not in use is not worn";
        }
        if (Item* right = ItemAt(UIWindowInspect::SlotRightHand); right != nullptr && !c.alternate)
            EXPECT_TRUE(WornAt(right, "R Hand"));
        window->SetVisible(false);
    }
}

// An answer about another player than the one asked for is ignored; so is a late answer for a
// player whose inspection was replaced by a second one, whose figure replaced the first.
TEST_F(InspectWindowTest, AnswersForAnotherPlayerAreIgnored)
{
    Player* third = DynamicCast<Player>(Spawn(kHero, Vec3(7, 0, 10)));
    ASSERT_NE(third, nullptr);
    gGameEngine->InspectPlayer(other->GetObjectId());
    const uint32_t firstFigure = window->GetFigureId();
    gGameEngine->InspectPlayer(third->GetObjectId());
    EXPECT_EQ(ObjectManager::Get()->GetObject<Player>(firstFigure), nullptr) << "the first figure is gone";
    EXPECT_NE(Figure(), nullptr);

    Answer(other->GetObjectId(), {{InspectHelperPacket::Head, kHelm}}, false);
    EXPECT_FALSE(window->IsVisible()) << "no empty window opens";
    EXPECT_FALSE(window->HasData());
    EXPECT_EQ(window->GetItemId(UIWindowInspect::SlotHead), 0u);
    window->Update(10);
    EXPECT_TRUE(window->IsWaiting());

    Answer(third->GetObjectId(), {{InspectHelperPacket::Head, kHelm}}, false);
    EXPECT_TRUE(window->HasData());
    EXPECT_TRUE(window->IsVisible());

    // Closed, the window takes no answer at all, not even the one it asked for.
    window->SetVisible(false);
    Answer(third->GetObjectId(), {{InspectHelperPacket::Head, kHelm}}, false);
    EXPECT_FALSE(window->IsVisible());
    EXPECT_EQ(window->GetItemId(UIWindowInspect::SlotHead), 0u);
}

// Until the answer the window is its background darkened by half, nothing else; from the first
// update after it, the icons are drawn. An icon of an empty place takes no mouse: the window is
// what lies under it.
TEST_F(InspectWindowTest, TheBackgroundIsDarkUntilTheAnswerAndEmptyPlacesTakeNoMouse)
{
    gGameEngine->InspectPlayer(other->GetObjectId());
    window->SetVisible(true);
    std::vector<NullDeviceCall> shapes = DrawWindow();
    ASSERT_EQ(shapes.size(), 2u) << "the background and its shade";
    EXPECT_EQ(RectOf(shapes[1]), Rect(0.0f, 0.0f, 300.0f, 400.0f));
    EXPECT_EQ(ColorOf(shapes[1]), Color(0.0f, 0.0f, 0.0f, 0.5f));

    Answer(other->GetObjectId(), {{InspectHelperPacket::Head, kHelm}}, false);
    window->Update(10);
    EXPECT_FALSE(window->IsWaiting());
    const Rect headIcon(kHeadIconAt.x - kIconSize / 2, kHeadIconAt.y - kIconSize / 2, kIconSize, kIconSize);
    shapes = DrawWindow();
    bool iconDrawn = false;
    for (const NullDeviceCall& shape : shapes) {
        iconDrawn = iconDrawn || RectOf(shape) == headIcon;
        EXPECT_NE(ColorOf(shape), Color(0.0f, 0.0f, 0.0f, 0.5f)) << "no shade";
    }
    EXPECT_TRUE(iconDrawn);

    const auto under = [this](const Vec2& at) {
        InputDevice::MouseEvent move;
        move.type = InputDevice::MouseEvent::TypeState;
        move.x = at.x;
        move.y = at.y;
        UIWidget* taker = nullptr;
        EXPECT_TRUE(window->HandleMouseEvent(move, Vec2(), &taker));
        return taker;
    };
    EXPECT_EQ(under(kHeadIconAt), &window->GetIcon(0));
    EXPECT_EQ(under(kLeftHandIconAt), window) << "the left hand holds nothing";
    InputDevice::MouseEvent outside;
    outside.x = 500.0f;
    outside.y = 500.0f;
    EXPECT_FALSE(window->HandleMouseEvent(outside, Vec2(), nullptr));
}

// A held turn button turns the figure 0.15 rad each 25 ms, left up and right down, until released.
TEST_F(InspectWindowTest, HeldTurnButtonsTurnTheFigureInSteps)
{
    gGameEngine->InspectPlayer(other->GetObjectId());
    window->SetVisible(true);
    UIBitmapButton* left = window->GetButton("rotateLeftButton");
    UIBitmapButton* right = window->GetButton("rotateRightButton");
    ASSERT_TRUE(left != nullptr && right != nullptr);
    UICharacterSceneView& view = window->GetFigureView();
    view.SetRotation(0.0f);
    window->OnButtonEvent(UIButtonListener::EventPressed, left);
    window->Update(10); // the first step at once
    EXPECT_FLOAT_EQ(view.GetRotation(), 0.15f);
    window->Update(20);
    EXPECT_FLOAT_EQ(view.GetRotation(), 0.15f);
    window->Update(10);
    EXPECT_FLOAT_EQ(view.GetRotation(), 0.30f);
    window->OnButtonEvent(UIButtonListener::EventReleased, left);
    window->Update(100);
    EXPECT_FLOAT_EQ(view.GetRotation(), 0.30f);
    window->OnButtonEvent(UIButtonListener::EventPressed, right);
    for (int i = 0; i < 4; ++i)
        window->Update(26);
    EXPECT_NEAR(view.GetRotation(), 0.30f - 4 * 0.15f, 1e-5f);
    // A whole turn wraps, keeping its sign.
    view.SetRotation(-6.2f);
    window->Update(26);
    EXPECT_NEAR(view.GetRotation(), std::fmod(-6.35f, 6.28318530718f), 1e-4f);
}

// Both pages show the inspected player; the page buttons switch between them. Escape closes the
// window, and with it go the figure, its world and every item of the answer.
TEST_F(InspectWindowTest, PagesAreInspectPagesAndClosingDestroysEverything)
{
    EXPECT_TRUE(window->GetPageOne().IsInspectMode());
    EXPECT_TRUE(window->GetPageTwo().IsInspectMode());
    gGameEngine->InspectPlayer(other->GetObjectId());
    Answer(other->GetObjectId(), {{InspectHelperPacket::Head, kHelm}, {InspectHelperPacket::RightHand, kSword}},
           false);
    window->OnButtonEvent(UIButtonListener::EventPressed, window->GetButton("characterTab2Button"));
    EXPECT_EQ(window->GetCurrentPage(), 1);
    for (int frame = 0; frame < 3; ++frame)
        window->Update(16);
    EXPECT_EQ(window->GetPageTwo().GetPlayTime(), (std::array<int, 3>{2, 3, 4})) << "the inspected player's";
    window->OnButtonEvent(UIButtonListener::EventPressed, window->GetButton("characterTab1Button"));
    EXPECT_EQ(window->GetCurrentPage(), 0);

    const uint32_t figure = window->GetFigureId();
    const uint32_t helm = window->GetItemId(UIWindowInspect::SlotHead);
    const uint32_t sword = window->GetItemId(UIWindowInspect::SlotRightHand);
    ASSERT_TRUE(figure != 0 && helm != 0 && sword != 0);
    EXPECT_TRUE(window->HandleEscape());
    EXPECT_FALSE(window->IsVisible());
    for (uint32_t id : {figure, helm, sword})
        EXPECT_EQ(ObjectManager::Get()->GetObject<Object>(id), nullptr);
    EXPECT_EQ(window->GetFigureRegion(), nullptr);
    EXPECT_EQ(window->GetFigureView().GetRegion(), nullptr);
    EXPECT_EQ(window->GetFigureView().GetPlayer(), nullptr);
    EXPECT_EQ(window->GetInspectedPlayerId(), 0u);
    EXPECT_TRUE(window->IsWaiting());
    EXPECT_FALSE(window->HandleEscape()) << "hidden, it leaves Escape to others";
}

} // namespace
} // namespace GAME
