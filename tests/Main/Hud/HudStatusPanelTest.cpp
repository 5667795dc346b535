// The status panels at the side of the HUD: their stacking, a party member's bars, flash and
// death, and the menu a right click opens.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Main/Hud/UIChatWindow.h"
#include "Main/Hud/UIHudStatusManager.h"
#include "SocialWindowFixture.h"
#include "Support/Game/GameEngineTestPeer.h"

namespace GAME {
namespace {

// Ids double as party numbers here: a member's party is the id of the player who leads it, cast to
// int32_t, and 0 stands for no party. Whose id the lists below carry therefore decides who leads.
constexpr uint32_t kMe = 0x00000001;
constexpr uint32_t kBob = 0x10000001;
constexpr uint32_t kAnn = 0x20000001;
constexpr const char* kManagerRecord = "Records/Test/Social/Status.dbr";

// Builds a status manager over small records written for the test, so that each expected position
// and bar width can be worked out from the numbers in SetUp. The player list is replaced through
// SetPlayers, and the tests call the manager's Update before they look at the panels again.
class HudStatusPanelTest : public SocialWindowFixture
{
protected:
    void SetUp() override
    {
        // A fatal failure inside the base SetUp only returns from that function; the macro makes
        // this one stop too, before it writes textures and records on a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(SocialWindowFixture::SetUp());
        WriteTexture("InGameUI/Test/Panel.tex", 100, 40);
        for (const char* name : {"HudPartyPlayerIcon01", "HudPartyGrayPlayerIcon01", "HudPartyRedPlayerIcon01"})
            WriteTexture(std::string("InGameUI/") + name + ".tex", 30, 30);
        records.Record("Records/Test/Social/PanelBackground.dbr",
                       {{"bitmapName", std::string("InGameUI/Test/Panel.tex")}});
        // The bar places are offsets from the panel's corner. With the first panel at (8, 100),
        // the health bar starts at (8 + 40, 100 + 20) = (48, 120). A full bar is 50 wide, so a
        // fill is 50 times the value over its maximum.
        records.Record(UIHudStatusPanel::kRecord, {{"BackgroundImagePlayer", std::string("Records/Test/Social/PanelBackground.dbr")},
                                                   {"PlayerHealthBarX", 40},
                                                   {"PlayerHealthBarY", 20},
                                                   {"PlayerHealthBarWidth", 50},
                                                   {"PlayerHealthBarHeight", 4},
                                                   {"PlayerManaBarX", 40},
                                                   {"PlayerManaBarY", 26},
                                                   {"PlayerManaBarWidth", 50},
                                                   {"PlayerManaBarHeight", 4}});
        // Panel n of the stack, counted from 0, stands at x 8 and y 100 + 50 * n.
        records.Record(kManagerRecord, {{"initialPanelPositionX", 8}, {"initialPanelPositionY", 100}, {"panelDistance", 50}});
        // The manager reads its record right after this, so the records have to be written and
        // mounted first.
        ASSERT_TRUE(records.Mount());
        manager = std::make_unique<UIHudStatusManager>();
        manager->LoadFromRecord(kManagerRecord);
    }
    void TearDown() override
    {
        // The manager goes first, while what the base fixture set up for it still stands.
        manager.reset();
        SocialWindowFixture::TearDown();
    }

    // Maximum life is 100, so the life passed in reads as a percentage; mana is fixed at 10 of 40,
    // a quarter.
    static PlayerNetBasicInfo Member(uint32_t id, const std::u16string& name, int32_t party, float life)
    {
        PlayerNetBasicInfo info = Entry(id, name, party);
        info.heartbeat.life = life;
        info.heartbeat.maxLife = 100.0f;
        info.heartbeat.mana = 10.0f;
        info.heartbeat.maxMana = 40.0f;
        return info;
    }
    void Party(float bobLife, float annLife)
    {
        const int32_t mine = static_cast<int32_t>(kMe);
        SetPlayers({Member(kMe, u"Me", mine, 100.0f), Member(kBob, u"Bob", mine, bobLife),
                    Member(kAnn, u"Ann Lee", mine, annLife)});
    }
    // Finds the panel by its player, since an index shifts when a member leaves. A function that
    // returns a reference cannot use the ASSERT macros, so a miss is recorded as a failure and the
    // first panel returned instead; callers need at least one party panel to exist.
    UIHudStatusPanel& PanelOf(uint32_t id)
    {
        for (const auto& panel : manager->GetPartyPanels())
            if (panel->GetSubject() == id)
                return *panel;
        ADD_FAILURE() << "no panel";
        return *manager->GetPartyPanels().front();
    }
    // The point lies 5 pixels in from the panel's corner, well within the 100 by 40 background.
    // The panel must already have been placed by an Update.
    static InputDevice::MouseEvent Press(int type, const UIHudStatusPanel& panel)
    {
        InputDevice::MouseEvent event;
        event.type = type;
        event.x = panel.GetPosition().x + 5.0f;
        event.y = panel.GetPosition().y + 5.0f;
        return event;
    }

    std::unique_ptr<UIHudStatusManager> manager;
};

// Pets come first, members after them, each a panel distance lower; hidden pet panels keep
// their places. A member who leaves the party loses his panel.
TEST_F(HudStatusPanelTest, PetsThenMembersStackDownTheSide)
{
    Party(100.0f, 100.0f);
    for (uint32_t pet : {0x00000011u, 0x00000012u, 0x00000013u})
        rules->RegisterLocalPet(pet);
    manager->TogglePetPanels();
    manager->Update(10);
    ASSERT_EQ(manager->GetPetPanels().size(), 3u);
    // Three players are in the party but only two get panels: the local player has none.
    ASSERT_EQ(manager->GetPartyPanels().size(), 2u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(manager->GetPetPanels()[i]->GetPosition(), Vec2(8.0f, 100.0f + 50.0f * static_cast<float>(i)));
    EXPECT_EQ(manager->GetPartyPanels()[0]->GetSubject(), kBob);
    // The three pets still count after the toggle, so Bob stands at 100 + 3 * 50 = 250 and Ann at
    // 300.
    EXPECT_EQ(manager->GetPartyPanels()[0]->GetPosition(), Vec2(8.0f, 250.0f));
    EXPECT_EQ(manager->GetPartyPanels()[1]->GetPosition(), Vec2(8.0f, 300.0f));

    // Bob stays in the player list and only his party changes to 0, so it is leaving the party
    // that costs him the panel, not leaving the game.
    SetPlayers({Member(kMe, u"Me", static_cast<int32_t>(kMe), 100.0f), Member(kBob, u"Bob", 0, 100.0f),
                Member(kAnn, u"Ann Lee", static_cast<int32_t>(kMe), 100.0f)});
    manager->Update(10);
    ASSERT_EQ(manager->GetPartyPanels().size(), 1u);
    EXPECT_EQ(manager->GetPartyPanels()[0]->GetSubject(), kAnn);
}

// A hit flashes the portrait red for 500 ms, a heal does not; at life 0 the portrait is grey and
// the health bar empty, the level still shown.
TEST_F(HudStatusPanelTest, AMembersPanelFlashesOnAHitAndGreysAtDeath)
{
    Party(80.0f, 100.0f);
    manager->Update(10);
    UIHudStatusPanel& bob = PanelOf(kBob);
    // The first life a panel sees is no hit, even at 80 of 100.
    EXPECT_FALSE(bob.IsFlashing());
    // Bar 2 is the health fill, 50 * 80 / 100 = 40, and bar 3 the mana fill, 50 * 10 / 40 = 12.5.
    // Bar 0 keeps the full width of 50 whatever the life is.
    EXPECT_FLOAT_EQ(bob.GetBarRect(2).width, 40.0f);
    EXPECT_FLOAT_EQ(bob.GetBarRect(3).width, 12.5f);
    EXPECT_EQ(bob.GetBarRect(0), Rect(48.0f, 120.0f, 50.0f, 4.0f));
    EXPECT_EQ(bob.GetNameText().GetText(), u"Bob");

    Party(90.0f, 100.0f);
    manager->Update(10);
    EXPECT_FALSE(PanelOf(kBob).IsFlashing()) << "a heal";
    Party(50.0f, 100.0f);
    manager->Update(10);
    // Life fell from 90 to 50. The update that notices the hit starts the full 500 ms without
    // taking off its own 10.
    EXPECT_EQ(PanelOf(kBob).GetFlashTime(), 500);
    // Portraits are told apart by address, so the red and normal ones are kept to compare with the
    // grey one after death.
    const UIBitmap* red = &PanelOf(kBob).GetShownPortrait();
    manager->Update(499);
    EXPECT_TRUE(PanelOf(kBob).IsFlashing());
    manager->Update(1);
    EXPECT_FALSE(PanelOf(kBob).IsFlashing());
    const UIBitmap* normal = &PanelOf(kBob).GetShownPortrait();
    EXPECT_NE(red, normal);

    Party(0.0f, 100.0f);
    // The first update takes in the fall from 50 to 0; the second lets 500 ms more pass, so a
    // flash begun by that hit is over when the portrait is compared.
    manager->Update(500);
    manager->Update(500);
    UIHudStatusPanel& dead = PanelOf(kBob);
    EXPECT_TRUE(dead.IsDead());
    EXPECT_FLOAT_EQ(dead.GetBarRect(2).width, 0.0f);
    EXPECT_NE(&dead.GetShownPortrait(), normal);
    EXPECT_NE(&dead.GetShownPortrait(), red) << "grey, not red";
    EXPECT_EQ(dead.GetLevelText().GetText(), u"3");
}

// A right click opens the panel's menu, closing any other; remove is offered to the leader only,
// ban on the server only; the chat choice opens the chat addressed to that player.
TEST_F(HudStatusPanelTest, ARightClickOpensOneMenuWithTheChoicesAllowed)
{
    Party(100.0f, 100.0f);
    manager->Update(10);
    manager->Render(*gEngine->GetGraphicsEngine()->GetCanvas(), Vec2(), 1.0f);
    UIHudStatusPanel& bob = PanelOf(kBob);
    UIHudStatusPanel& ann = PanelOf(kAnn);
    EXPECT_TRUE(manager->HandleMouseEvent(Press(InputDevice::MouseEvent::TypeRightDown, bob), Vec2(), nullptr));
    ASSERT_NE(bob.GetMenu(), nullptr);
    // The local player's own id is the party number, so he leads and is offered remove; the rules
    // are not yet a network client, so ban is there too. The order of the tags is compared as
    // well.
    EXPECT_EQ(bob.GetMenu()->GetItemTags(), (std::vector<std::string>{"tagPortraitRemove", "xtagInspectOption",
                                                                      "tagPortraitTrade", "tagPortraitChat", "tagSBan"}));
    EXPECT_TRUE(manager->HandleMouseEvent(Press(InputDevice::MouseEvent::TypeRightDown, ann), Vec2(), nullptr));
    EXPECT_EQ(bob.GetMenu(), nullptr) << "one menu at a time";
    ASSERT_NE(ann.GetMenu(), nullptr);

    // The window is not handed to the panel, but it has to exist before the choice is made for the
    // choice to open it.
    UIChatWindow chat;
    ann.OnDropDownItemChosen("tagPortraitChat");
    EXPECT_TRUE(chat.IsVisible());
    // The quotes hold a name with a space together as one addressee.
    EXPECT_EQ(chat.GetInputLine().GetText(), u"/Whisper \"Ann Lee\" ");

    // Trading with or inspecting a player out of reach (here: no hero to measure from) is
    // refused with a message.
    for (const char* choice : {"tagPortraitTrade", "xtagInspectOption"}) {
        SCOPED_TRACE(choice);
        // The dialogs are not cleared between the two choices, so each is measured against the
        // count just before it.
        const int before = rules->GetDialogManager().GetNumDialog();
        ann.OnDropDownItemChosen(choice);
        EXPECT_EQ(rules->GetDialogManager().GetNumDialog(), before + 1);
        EXPECT_EQ(rules->GetDialogManager().GetTopInterestedParty(), UIHudStatusPanel::kDialogParty);
    }

    // A member who does not lead, on a client: neither remove nor ban.
    rules->SetAsNetworkClient();
    GameEngineTestPeer::SetNetworkInterface(*rules, &network);
    const int32_t bobs = static_cast<int32_t>(kBob);
    // Bob's id is now the party number, which makes him the leader. Ann is no longer listed, so
    // her earlier panel reference must not be used after the update, and Bob's panel is looked up
    // afresh.
    SetPlayers({Member(kMe, u"Me", bobs, 100.0f), Member(kBob, u"Bob", bobs, 100.0f)});
    manager->Update(10);
    manager->Render(*gEngine->GetGraphicsEngine()->GetCanvas(), Vec2(), 1.0f);
    UIHudStatusPanel& leader = PanelOf(kBob);
    // The menu is opened directly rather than by a click, as only its choices matter here.
    leader.OpenMenu(Vec2());
    EXPECT_EQ(leader.GetMenu()->GetItemTags(),
              (std::vector<std::string>{"xtagInspectOption", "tagPortraitTrade", "tagPortraitChat"}));
}

} // namespace
} // namespace GAME
