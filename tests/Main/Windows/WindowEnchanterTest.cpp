/*
 * Takes the enchanter window through opening, tab switching, closing and late results, and checks
 * where the items end up: in a box of the window, in the hero's bags or on the ground. SetUp
 * registers the HUD with the game engine, so calls such as GiveArtifactToEnchanterWindow reach
 * this window through gGameEngine, and TearDown unregisters it first. Some tests work the tabs
 * with Drop and button events, while others execute the config commands themselves to play an
 * answer that comes after the window has closed.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectLookup.h"
#include "Game/Characters/CharConfigCommand.h"
#include "Game/Creatures/Npcs/MerchantDialogPak.h"
#include "Game/Creatures/Npcs/NpcSkillReallocator.h"
#include "Game/Rules/DialogManager.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Windows/UIWindowEnchanter.h"
#include "Support/Game/RecordingGameUI.h"
#include "EnchanterFixture.h"

namespace GAME {
namespace {

// The HUD's own enchanter window, registered as the game's interface.
class WindowEnchanterTest : public EnchanterTest
{
protected:
    static constexpr const char* kEnchanterNpc = "Records/Test/Enchant/Enchanter.dbr";
    static constexpr const char* kTutorNpc = "Records/Test/Enchant/Tutor.dbr";
    static constexpr const char* kServiceTalk = "Records/Test/Enchant/ServiceTalk.dbr";

    // The base records come first because the tests here use them too. The talk record needs no
    // more than one text tag for ServiceNpc to give an NPC a dialog pack.
    void WriteRecords() override
    {
        EnchanterTest::WriteRecords();
        records.Record(kServiceTalk, {{"globalDialogTextTag1", std::string("tagWelcome")}});
        records.Record(kEnchanterNpc, {{"Class", std::string("NpcEnchanter")}});
        // A service NPC that could say goodbye, but is no enchanter.
        records.Record(kTutorNpc, {{"Class", std::string("NpcSkillReallocator")}});
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(EnchanterTest::SetUp());
        hud = ui->GetPlayerHud();
        window = hud->GetEnchanterWindow();
        ASSERT_NE(window, nullptr);
        window->LoadFromRecord(kEnchanterWindow);
        // The HUD is told its player before it becomes the game's interface, so calls coming
        // through gGameEngine find both the window and the hero in place.
        hud->SetPlayer(hero->GetObjectId());
        gGameEngine->SetUI(hud);
        // Money in hand, so that a cost does not stand in the way of the tests that create
        // artifacts or part items.
        hero->AddMoney(10000);
    }
    void TearDown() override
    {
        // The HUD comes from the base fixture's ui, so the game engine has to let go of it before
        // that fixture is taken down.
        gGameEngine->SetUI(nullptr);
        EnchanterTest::TearDown();
    }

    UIEnchanterArtifactTab& Artifacts() { return window->GetArtifactTab(); }

    // An NPC of the record with a service pack of talk; its pack's mode tells
    // whether it was bid goodbye.
    Npc* ServiceNpc(const char* record)
    {
        // Both NPC records are requested as NpcSkillReallocator, although the enchanter's Class is
        // NpcEnchanter, so the helper counts on the one being usable as the other. A failed
        // creation is reported here and null is returned, which callers must check.
        auto* npc = ObjectManager::Get()->CreateObjectFromFile<NpcSkillReallocator>(record);
        EXPECT_NE(npc, nullptr) << record;
        if (npc != nullptr)
            npc->Dialog_ReplaceStatic(kServiceTalk, nullptr, false);
        return npc;
    }
    static int TalkMode(const Npc& npc)
    {
        // The cast gives null both for an NPC without a pack and for a pack of another type, and
        // either one reads as -1.
        const auto* pack = dynamic_cast<const MerchantDialogPak*>(npc.GetDialogPak());
        return pack != nullptr ? pack->GetMode() : -1;
    }

    // The item of the record lying within 3 m of the hero; null when none.
    Item* LyingNearHero(const std::string& record)
    {
        std::vector<Entity*> near;
        world.GetEntitiesInSphere(near, region, Sphere(hero->GetCoords().GetOrigin().GetRegionPosition(), 3.0f), false,
                                  EntityListAll);
        // The sphere holds entities of many kinds. DynamicCast passes over those that are not
        // items, and the record names are compared by the reagent box's own rule. The first match
        // is returned.
        for (Entity* entity : near)
            if (auto* item = DynamicCast<Item>(entity);
                item != nullptr && UIEnchanterReagentBox::SameRecordName(record, item->GetObjectName()))
                return item;
        return nullptr;
    }

    UIPlayerHud* hud = nullptr;
    UIWindowEnchanter* window = nullptr;
};

TEST_F(WindowEnchanterTest, TheHudOpensItBesideTheCharacterWindowWithTheNpcsName)
{
    // The hero stands in for the NPC: the window needs only the id of a character whose name it
    // can show.
    EXPECT_TRUE(gGameEngine->DisplayEnchanterWindow(hero->GetObjectId()));
    EXPECT_TRUE(window->IsVisible());
    EXPECT_TRUE(hud->IsWindowVisible(HudWindow::Character));
    EXPECT_EQ(window->GetEnchanterNpc(), hero->GetObjectId());
    EXPECT_EQ(window->GetNameText().GetText(), hero->GetGameDescription(false, false));
    EXPECT_TRUE(Artifacts().IsTabShown());

    // An id that names no character leaves the name empty.
    window->SetEnchanterNpc(Make(kRing)->GetObjectId());
    EXPECT_TRUE(window->GetNameText().GetText().empty());
}

TEST_F(WindowEnchanterTest, ClosingPutsFormulaAndReagentsBackIntoTheBags)
{
    window->SetVisible(true);
    Drop(window->GetArtifactTab(), 120, 120, Make(kFormula));
    Item* ring = Make(kRing);
    Drop(window->GetArtifactTab(), 220, 120, ring);
    // Read back from the box rather than from the made item, so the assertion below also proves
    // that the drop at (120, 120) landed in the formula box.
    const uint32_t formulaId = Artifacts().GetFormulaBox().GetItem();
    ASSERT_NE(formulaId, 0u);
    EXPECT_TRUE(window->HandleEscape());
    EXPECT_FALSE(window->IsVisible());
    EXPECT_TRUE(InBags(formulaId));
    EXPECT_TRUE(Kept(ring->GetObjectId()));
    EXPECT_FALSE(window->HandleEscape());
}

TEST_F(WindowEnchanterTest, AnArtifactArrivingOnTheRecoveryTabSwitchesToTheArtifactTab)
{
    window->SetVisible(true);
    // Tab 1 is the recovery tab and tab 0 the artifact tab. Starting on 1 makes the switch caused
    // by the arriving artifact visible.
    window->OnButtonEvent(UIButtonListener::EventPressed, &window->GetRecoveryTabButton());
    EXPECT_EQ(window->GetCurrentTab(), 1);
    Item* artifact = Make(kArtifact);
    EXPECT_TRUE(gGameEngine->GiveArtifactToEnchanterWindow(artifact->GetObjectId()));
    EXPECT_EQ(window->GetCurrentTab(), 0);
    EXPECT_TRUE(Artifacts().IsTabShown());
    EXPECT_FALSE(window->GetRecoveryTab().IsTabShown());
    EXPECT_EQ(Artifacts().GetArtifactBox().GetItem(), artifact->GetObjectId());

    Item* result = Make(kSword);
    // The way back: a recovered item brings up tab 1. Leaving tab 0 empties its artifact box into
    // the hero's keeping, as the last check shows.
    EXPECT_TRUE(gGameEngine->GiveRecoveredItemToEnchanterWindow(result->GetObjectId()));
    EXPECT_EQ(window->GetCurrentTab(), 1);
    EXPECT_EQ(window->GetRecoveryTab().GetBox().GetItem(), result->GetObjectId());
    EXPECT_TRUE(Kept(artifact->GetObjectId())) << "leaving the artifact tab gave its artifact back";
}

TEST_F(WindowEnchanterTest, AnArtifactFinishedAfterTheWindowClosedGoesIntoTheBags)
{
    window->SetVisible(true);
    Drop(Artifacts(), 120, 120, Make(kFormula));
    Artifacts().Update(16);
    // The formula lies in its box and has had one update before the three reagents follow at x
    // 220, 300 and 380: a ring, a helm and a sword with the prefix.
    Drop(Artifacts(), 220, 120, Make(kRing));
    Drop(Artifacts(), 300, 120, Make(kHelm));
    Drop(Artifacts(), 380, 120, Make(kSword, kPrefix));
    Artifacts().OnButtonEvent(UIButtonListener::EventPressed, &Artifacts().GetCreateButton());
    // The create button only asks. The yes given here is picked up by the next Update, which sends
    // the command and empties the formula box.
    Answer(UIEnchanterArtifactTab::kCreateParty, true);
    window->Update(16);
    ASSERT_EQ(Artifacts().GetFormulaBox().GetItem(), 0u) << "the command was sent";

    window->SetVisible(false);
    // The window closes after the command was sent but before its result, and these two frames let
    // the artifact be finished with the window already hidden.
    StepFrames(2, 16);
    ASSERT_TRUE(hero->HasItem(std::string(kArtifact)));
    EXPECT_NE(KeptOfRecord(kArtifact), 0u) << "the finished artifact went to the hero";
    EXPECT_EQ(Artifacts().GetArtifactBox().GetItem(), 0u);
    // A hidden window also refuses a recovered item: false tells the caller that the item was not
    // taken.
    EXPECT_FALSE(gGameEngine->GiveRecoveredItemToEnchanterWindow(Make(kSword)->GetObjectId()));
}

// Closing ends the visit: an enchanter is bid goodbye, any other NPC is not,
// and the game is saved once an NPC was set; a window opened without an NPC
// saves nothing.
TEST_F(WindowEnchanterTest, ClosingBidsAnEnchanterGoodbyeAndSavesTheGame)
{
    struct Case
    {
        const char* name;
        const char* npc;
        // Whether the NPC's dialog pack must be in goodbye mode after the close.
        bool goodbye;
        bool saved;
    };
    const Case cases[] = {
        {"an enchanter", kEnchanterNpc, true, true},
        {"a tutor", kTutorNpc, false, true},
        {"no NPC", nullptr, false, false},
    };
    RecordingGameUI game;
    // Saving on close is what this test counts, so auto save is switched on first.
    gGameEngine->SetAutoSave(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Npc* npc = c.npc != nullptr ? ServiceNpc(c.npc) : nullptr;
        if (c.npc != nullptr) {
            ASSERT_NE(npc, nullptr);
        }
        window->SetEnchanterNpc(npc != nullptr ? npc->GetObjectId() : 0);
        window->SetVisible(true);
        // The recorder lives through all cases, so the SaveGame of an earlier case must not be
        // counted again.
        game.calls.clear();
        // The recorder replaces the HUD only while the window is hidden, to catch the SaveGame
        // call. The HUD is put back straight after, ready for the next case.
        gGameEngine->SetUI(&game);
        window->SetVisible(false);
        gGameEngine->SetUI(hud);
        if (npc != nullptr) {
            EXPECT_EQ(TalkMode(*npc) == MerchantDialogPak::ModeGoodbye, c.goodbye);
        }
        EXPECT_EQ(std::count(game.calls.begin(), game.calls.end(), "SaveGame"), c.saved ? 1 : 0);
        EXPECT_EQ(window->GetEnchanterNpc(), 0u);
    }
}

// Where the game's answer comes later than the question (a networked game
// relays the command), the window may be closed when an artifact or a parted
// item arrives. It is not lost: it goes into the bags or, when they cannot
// take it, to the ground beside the hero.
TEST_F(WindowEnchanterTest, AResultArrivingAfterTheWindowClosedGoesToTheHero)
{
    enum Kind
    {
        Artifact,
        PartedItem,
        PartedRelic,
    };
    struct Case
    {
        const char* name;
        Kind kind;
        bool fullBags;
        const char* result;
    };
    // The case with full bags stands last because nothing empties them again, and a later case
    // would find no room for its result.
    const Case cases[] = {
        {"an artifact, into the bags", Artifact, false, kArtifact},
        {"a parted item, into the bags", PartedItem, false, kCostlySword},
        {"a parted relic, into the bags", PartedRelic, false, kRelic},
        {"a parted relic, beside the hero when the bags are full", PartedRelic, true, kRelic},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->SetVisible(true);
        // Shown and hidden again, so that the result meets a window that was closed after use and
        // not one that was never opened.
        window->SetVisible(false);
        uint32_t resultId = 0;
        if (c.kind == Artifact) {
            // The id is reserved before the command runs and passed along with it, so the test
            // knows which object to look for afterwards.
            resultId = ObjectManager::Get()->CreateObjectID();
            CreateArtifactConfigInfo info;
            info.artifactId = resultId;
            info.artifactName = kArtifact;
            info.formulaId = Make(kFormula)->GetObjectId();
            info.reagentIds[0] = Make(kRing)->GetObjectId();
            info.reagentIds[1] = Make(kHelm)->GetObjectId();
            info.reagentIds[2] = Make(kSword, kPrefix)->GetObjectId();
            info.cost = kCost;
            // Executed directly, without the window's question or any frames in between, as if the
            // answer had just arrived.
            CreateArtifactConfigCmd(hero->GetObjectId(), info).Execute();
        } else {
            const uint32_t socketed = Make(kCostlySword, "", kRelic)->GetObjectId();
            if (c.fullBags) {
                ASSERT_GT(FillBags(), 0);
            }
            resultId = ObjectManager::Get()->CreateObjectID();
            // The sword carries a relic, so parting it can yield either one. The last argument
            // picks the result that gets resultId: true for the relic, false for the sword.
            EnchanterRecoveryConfigCmd(hero->GetObjectId(), socketed, resultId, c.kind == PartedRelic).Execute();
        }
        EXPECT_EQ(Artifacts().GetArtifactBox().GetItem(), 0u);
        EXPECT_EQ(window->GetRecoveryTab().GetBox().GetItem(), 0u);
        if (c.fullBags) {
            // With full bags the result is looked up by its record: the hero must keep no relic,
            // and one must lie within 3 m.
            EXPECT_EQ(KeptOfRecord(c.result), 0u);
            EXPECT_NE(LyingNearHero(c.result), nullptr);
        } else {
            EXPECT_TRUE(Kept(resultId));
            // Taken away again, so the next case starts with room.
            hero->TakeItemFromCharacter(resultId);
        }
    }
}

TEST_F(WindowEnchanterTest, WhileShownItTakesEveryMouseEvent)
{
    // The same point is used hidden and shown, so visibility alone decides whether the event is
    // taken.
    EXPECT_FALSE(Click(*window, 900, 700, InputDevice::MouseEvent::TypeState));
    window->SetVisible(true);
    for (int type : {InputDevice::MouseEvent::TypeState, InputDevice::MouseEvent::TypeLeftDown,
                     InputDevice::MouseEvent::TypeRightDown})
        EXPECT_TRUE(Click(*window, 900, 700, type));
}

} // namespace
} // namespace GAME
