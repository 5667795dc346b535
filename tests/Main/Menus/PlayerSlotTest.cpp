// The game list's six player slots in the demo program: each reported player
// stands in its slot's own small scene as a figure of its sex dressed in the
// items its machine reported, drawn in the slot's frame (the chosen one lit
// green); free places keep their border and show no one; a figure goes with
// its player.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/TimeSystem.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Items/EquipManager.h"
#include "Game/Items/Item.h"
#include "Game/Items/Player.h"
#include "JoinPanelFixture.h"
#include "Main/Menus/MenuPaperDoll.h"
#include "MenuManagerFixture.h"
#include "Support/NullDevice.h"

namespace GAME {
namespace {

bool PlayerSlotSameRecord(std::string a, std::string b)
{
    for (std::string* text : {&a, &b})
        for (char& c : *text)
            c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return a == b;
}

GameInfoPlayer PlayerSlotHero(const char16_t* name, bool isMale, std::vector<GameInfoAttachedInventoryItem> items)
{
    GameInfoPlayer player;
    player.name = name;
    player.isMale = isMale;
    player.tunicTexture = isMale ? "Creatures/PC/TunicBlue.tex" : "Creatures/PC/TunicRed.tex";
    player.attachedItems = std::move(items);
    player.classLevel = 5;
    return player;
}

class PlayerSlotTest : public MenuManagerFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MenuManagerFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(StartOnMenus());
        host.choices.characterLevel = 20;
        panel = std::make_unique<ListedJoinPanel>(nullptr, nullptr, host, MenuJoinPanel::kModeCampaign);
    }
    void TearDown() override
    {
        panel.reset();
        ObjectManager::Get()->DestroyPendingObjects(static_cast<uint32_t>(-1));
        MenuManagerFixture::TearDown();
    }
    // A game of four on the campaign map with these players.
    ServerInfo& List(const std::vector<GameInfoPlayer>& players)
    {
        ServerInfo server;
        server.port = 27016;
        server.game.SetGameName(std::string("Evening"));
        server.game.SetLevelName("Levels/World/World01.map");
        server.game.SetMaxPlayers(4);
        server.game.SetNumOfPlayers(static_cast<unsigned>(players.size()));
        server.game.SetPlayerLevel(10);
        server.game.SetLevelRange(20);
        server.game.GetPlayers() = players;
        return panel->List(server);
    }
    void Frame()
    {
        Pass();
        panel->Update();
    }
    // The draws of one frame of the panel.
    std::vector<NullDeviceCall> Draw()
    {
        NullDeviceControl* control = GetNullDevice();
        control->ClearCalls();
        panel->Render(gEngine->GetGraphicsEngine()->GetCanvas());
        return control->GetCalls();
    }
    static std::vector<std::string> Worn(const Player& figure)
    {
        std::vector<std::string> records;
        for (const EquipManagerContainer& worn : figure.GetAttachedItems())
            if (const Item* item = ObjectManager::Get()->GetObject<Item>(worn.itemId))
                records.push_back(item->GetObjectName());
        return records;
    }

    RecordingJoinHost host;
    std::unique_ptr<ListedJoinPanel> panel;
};

// Two players of four: two dressed, two bordered empty, two without border.
TEST_F(PlayerSlotTest, TwoPlayersOfFourStandDressedInTheirSlotsAndTheRestShowNoOne)
{
    const std::vector<GameInfoAttachedInventoryItem> armed = {
        GameInfoAttachedInventoryItem("Records/Items/Sword.dbr", EquipLocations_RightHand),
        GameInfoAttachedInventoryItem("Records/Items/Shield.dbr", EquipLocations_LeftHand)};
    List({PlayerSlotHero(u"Ann", true, armed), PlayerSlotHero(u"Bea", false, {})});
    Frame();

    struct Case
    {
        const char* what;
        const char* record;
        std::vector<std::string> worn;
        bool bordered;
    };
    const Case cases[MenuJoinPanel::kSlotCount] = {
        {"armed man", MenuPaperDoll::kMaleRecord, {"Records/Items/Sword.dbr", "Records/Items/Shield.dbr"}, true},
        {"undressed woman", MenuPaperDoll::kFemaleRecord, {}, true},
        {"free place", nullptr, {}, true},
        {"free place", nullptr, {}, true},
        {"beyond the game", nullptr, {}, false},
        {"beyond the game", nullptr, {}, false},
    };
    for (int i = 0; i < MenuJoinPanel::kSlotCount; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(c.what) + " in slot " + std::to_string(i));
        MenuPlayerSlot& slot = *panel->GetSlot(i);
        EXPECT_EQ(slot.IsBordered(), c.bordered);
        Player* figure = slot.GetPaperDoll().GetPlayer();
        if (c.record == nullptr) {
            EXPECT_FALSE(slot.IsOccupied());
            EXPECT_EQ(figure, nullptr);
            continue;
        }
        ASSERT_NE(figure, nullptr);
        EXPECT_TRUE(PlayerSlotSameRecord(figure->GetObjectName(), c.record)) << figure->GetObjectName();
        EXPECT_EQ(figure->GetPlayerTexture(), slot.GetDressedAs().tunicTexture);
        const std::vector<std::string> worn = Worn(*figure);
        ASSERT_EQ(worn.size(), c.worn.size());
        for (std::size_t k = 0; k < worn.size(); ++k)
            EXPECT_TRUE(PlayerSlotSameRecord(worn[k], c.worn[k])) << worn[k];
        // In the slot's own scene, appearing once the panel has moved on.
        EXPECT_EQ(figure->GetRegion(), slot.GetSceneRegion());
        EXPECT_EQ(slot.GetSceneView().GetRegion(), slot.GetSceneRegion());
        EXPECT_FALSE(slot.GetPaperDoll().IsEffectPending());
        EXPECT_NE(figure->Entity::GetVisibility(), VisibilityHidden);
    }
    EXPECT_NE(panel->GetSlot(0)->GetSceneRegion(), panel->GetSlot(1)->GetSceneRegion()) << "a scene per slot";

    // Only the two figures' scenes are drawn, each in its slot's frame; the
    // chosen player's (the first) is lit green, the other as every view is.
    // Once faded in (0.75 s), a figure is drawn whole.
    for (int i = 0; i < 30; ++i)
        Frame();
    std::vector<Rect> viewports;
    std::vector<Color> clears;
    bool drewMeshes = false;
    for (const NullDeviceCall& call : Draw()) {
        if (call.name == "SetViewport" && call.values.size() >= 4)
            viewports.emplace_back(static_cast<float>(call.values[0]), static_cast<float>(call.values[1]),
                                   static_cast<float>(call.values[2]), static_cast<float>(call.values[3]));
        if (call.name == "SetClearColor" && call.values.size() >= 4)
            clears.emplace_back(static_cast<float>(call.values[0]), static_cast<float>(call.values[1]),
                                static_cast<float>(call.values[2]), static_cast<float>(call.values[3]));
        drewMeshes = drewMeshes || call.name == "DrawIndexedPrimitives";
    }
    for (int i = 0; i < MenuJoinPanel::kSlotCount; ++i) {
        const Rect frame = panel->GetSlot(i)->GetViewRect();
        const bool drawn = std::any_of(viewports.begin(), viewports.end(), [&](const Rect& r) {
            return std::abs(r.x - static_cast<int>(frame.x)) < 1.0f && std::abs(r.y - static_cast<int>(frame.y)) < 1.0f &&
                   std::abs(r.width - static_cast<int>(frame.width)) < 1.0f;
        });
        EXPECT_EQ(drawn, i < 2) << "slot " << i;
    }
    EXPECT_TRUE(drewMeshes) << "the figures are drawn";
    const auto cleared = [&](const Color& colour) {
        return std::any_of(clears.begin(), clears.end(), [&](const Color& c) {
            return std::abs(c.red - colour.red) < 1e-3f && std::abs(c.green - colour.green) < 1e-3f &&
                   std::abs(c.blue - colour.blue) < 1e-3f;
        });
    };
    EXPECT_TRUE(cleared(MenuPlayerSlot::kHighlightLightColor));
    EXPECT_TRUE(cleared(MenuPlayerSlot::kDefaultLightColor));
}

// A slot's figure goes with its player: another player in its place makes a
// new figure and the old one is destroyed; a player who left takes the figure
// out of the scene; the panel's end takes the rest.
TEST_F(PlayerSlotTest, AFigureIsReplacedWithItsPlayerAndGoesWhenThePlayerLeaves)
{
    ObjectManager& objects = *ObjectManager::Get();
    ServerInfo& server = List({PlayerSlotHero(u"Ann", true, {}), PlayerSlotHero(u"Bea", false, {})});
    Frame();
    const uint32_t ann = panel->GetSlot(0)->GetPaperDoll().GetFigureId();
    const uint32_t bea = panel->GetSlot(1)->GetPaperDoll().GetFigureId();
    ASSERT_NE(ann, 0u);
    ASSERT_NE(bea, 0u);

    // Same game, now Cid in Ann's place and Bea gone.
    server.game.GetPlayers() = {PlayerSlotHero(u"Cid", true, {})};
    server.game.SetNumOfPlayers(1);
    Frame();
    objects.DestroyPendingObjects(static_cast<uint32_t>(-1));
    EXPECT_EQ(objects.GetObject(ann), nullptr);
    EXPECT_EQ(objects.GetObject(bea), nullptr);
    const uint32_t cid = panel->GetSlot(0)->GetPaperDoll().GetFigureId();
    ASSERT_NE(cid, 0u);
    EXPECT_NE(cid, ann);
    EXPECT_EQ(panel->GetSlot(1)->GetPaperDoll().GetFigureId(), 0u);
    EXPECT_FALSE(panel->GetSlot(1)->IsOccupied());

    // The same player reported again keeps the figure standing.
    Frame();
    EXPECT_EQ(panel->GetSlot(0)->GetPaperDoll().GetFigureId(), cid);

    panel.reset();
    objects.DestroyPendingObjects(static_cast<uint32_t>(-1));
    EXPECT_EQ(objects.GetObject(cid), nullptr);
}

} // namespace
} // namespace GAME
