// Picking pets for an order: who may be picked, the banner and the sounds, the order a world click
// gives, the HUD's pet keys, pruning, Escape and the pet panels' clicks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/CharConfigCommand.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Creatures/Monster.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/ConfigCmdPackets.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/TeamManager.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillManager.h"
#include "HotSlotFixture.h"
#include "HudWorldFixture.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIHudStatusManager.h"
#include "Main/Widgets/InGame/UIRolloverRequest.h"
#include "Support/Game/RecordingSoundPak.h"
#include "Support/RecordingConnectionManager.h"

namespace GAME {

// One order a pet was handed, as it arrived.
struct PetOrder
{
    std::string kind;
    uint32_t pet = 0;
    uint32_t requester = 0;
    uint32_t target = 0;
    WorldVec3 point;
};

// A pet that notes every attack or move order handed to it, then carries it out.
class PetOrderMonster : public Monster
{
    GAME_DECLARE_CLASS(PetOrderMonster)

public:
    bool LocalEnqueue(ActorConfigCommand* command) override
    {
        if (const auto* attack = dynamic_cast<const RequestAllyAttackConfigCmd*>(command))
            Orders().push_back({"attack", attack->GetParentId(), attack->requesterId, attack->targetId, {}});
        if (const auto* move = dynamic_cast<const RequestAllyMoveConfigCmd*>(command))
            Orders().push_back({"move", move->GetParentId(), move->requesterId, 0, move->point});
        return Monster::LocalEnqueue(command);
    }
    static std::vector<PetOrder>& Orders()
    {
        static std::vector<PetOrder> orders;
        return orders;
    }
};

GAME_REGISTER_CLASS(PetOrderMonster, Monster)

// A buff always shown among its bearer's status skills, with a heading of its own.
class PanelBuffSkill : public Skill
{
    GAME_DECLARE_CLASS(PanelBuffSkill)

public:
    bool HasIconDisplay(uint32_t /*characterId*/) const override { return true; }
    void CreateUISkillHeading(std::vector<GameTextLine>& lines) const override
    {
        lines.emplace_back(GameTextClassSkillName, u"Pack ward", false);
    }
};

GAME_REGISTER_CLASS(PanelBuffSkill, Skill)

namespace {

constexpr const char* kPetRecord = "Records/Test/Pets/Wolf.dbr";
constexpr const char* kAcknowledge = "Records/Test/Pets/Acknowledge.dbr";
constexpr const char* kAttackSound = "Records/Test/Pets/Attack.dbr";
constexpr const char* kBanner = "Records/Test/Pets/Banner.dbr";

// Key actions of the pet orders.
constexpr int kSelectPet1 = 41;
constexpr int kSelectPet3 = 43;
constexpr int kSelectPetAll = 46;
constexpr int kTargetPet = 35;

class PetSelectionTest : public HudWorldTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(HudWorldTest::SetUp());
        records.Record(kAcknowledge, {{"Class", std::string("RecordingSoundPak")}});
        records.Record(kAttackSound, {{"Class", std::string("RecordingSoundPak")}});
        records.Record(kBanner, {{"Class", std::string("Actor")}});
        records.Record(kPetRecord, {{"Class", std::string("PetOrderMonster")},
                                    {"characterLife", 50.0f},
                                    {"unloadedBoundingBoxExtents", 0.5f},
                                    {"petAcknowledgeSound", std::string(kAcknowledge)},
                                    {"petAttackSound", std::string(kAttackSound)}});
        records.Record(GameEngine::kRecordPath, {{"petBannerName", std::string(kBanner)}});
        Mount();
        // The rules read their record again, now with the banner.
        ObjectManager::Get()->ClearCache();
        PetOrderMonster::Orders().clear();
        RecordingSoundPak::Played().clear();
    }
    void TearDown() override
    {
        PetOrderMonster::Orders().clear();
        RecordingSoundPak::Played().clear();
        HudWorldTest::TearDown();
    }

    // A pet of the leader (0: nobody's) standing at (x, 0, z).
    Monster* Pet(float x, float z, uint32_t leader)
    {
        auto* pet = DynamicCast<Monster>(Spawn(kPetRecord, Vec3(x, 0, z)));
        EXPECT_NE(pet, nullptr);
        if (pet == nullptr)
            return nullptr;
        pet->SetTeam(TeamManager::DefaultPlayerTeam());
        if (leader != 0)
            pet->SetLeader(leader);
        return pet;
    }
    Monster* Goblin()
    {
        Character* goblin = Spawn(kGoblin, Vec3(7, 0, 13));
        EXPECT_NE(goblin, nullptr);
        if (goblin != nullptr)
            goblin->SetTeam(TeamManager::DefaultMonsterTeam());
        return DynamicCast<Monster>(goblin);
    }
    void Click(const WorldVec3& point)
    {
        Mouse(InputDevice::MouseEvent::TypeLeftDown, ScreenOf(point));
        Mouse(InputDevice::MouseEvent::TypeLeftUp, ScreenOf(point));
    }
    UIPetSelection& Selection() { return ui->GetPetSelection(); }
    static int Plays(const char* record)
    {
        int count = 0;
        for (const std::string& played : RecordingSoundPak::Played())
            count += DatabaseArchive::NormalizePath(played) == DatabaseArchive::NormalizePath(record);
        return count;
    }
    // Makes the status panels of the pets the rules list.
    void Panels(const std::vector<Monster*>& pets)
    {
        for (Monster* pet : pets)
            gGameEngine->RegisterLocalPet(pet->GetObjectId());
        ui->GetPlayerHud()->GetStatusManager()->Update(10);
    }
};

// Only the hero's own pets can be picked. Picking raises the banner and plays the acknowledgement;
// a second toggle drops the pet and its banner; picking it again acknowledges again.
TEST_F(PetSelectionTest, OnlyTheOwnersPetsArePickedWithBannerAndSound)
{
    struct Case
    {
        const char* what;
        bool ours;
        bool picked;
    };
    const Case cases[] = {{"the hero's pet", true, true}, {"another's pet", false, false}};
    Monster* stranger = Pet(14, 14, 0);
    ASSERT_NE(stranger, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingSoundPak::Played().clear();
        Monster* pet = Pet(12, 8, c.ours ? hero->GetObjectId() : stranger->GetObjectId());
        ASSERT_NE(pet, nullptr);
        Selection().ToggleById(pet->GetObjectId());
        EXPECT_EQ(Selection().Contains(pet->GetObjectId()), c.picked);
        EXPECT_EQ(pet->GetShownBanner() != 0, c.picked);
        EXPECT_EQ(Plays(kAcknowledge), c.picked ? 1 : 0);
        Selection().Clear();
    }

    Monster* pet = Pet(12, 8, hero->GetObjectId());
    ASSERT_NE(pet, nullptr);
    RecordingSoundPak::Played().clear();
    Selection().ToggleById(pet->GetObjectId());
    Selection().ToggleById(pet->GetObjectId());
    EXPECT_FALSE(Selection().HasSelection());
    EXPECT_EQ(pet->GetShownBanner(), 0u);
    Selection().ToggleById(pet->GetObjectId());
    EXPECT_EQ(Plays(kAcknowledge), 2);
    EXPECT_NE(pet->GetShownBanner(), 0u);

    // Neither the hero nor a gone id is a pet.
    Selection().ToggleById(hero->GetObjectId());
    Selection().ToggleById(0x7ffffff0u);
    EXPECT_EQ(Selection().GetSelection(), std::vector<uint32_t>{pet->GetObjectId()});
}

// A world click with pets picked is their order, not the hero's: a foe under the cursor is attacked
// by each, open ground is walked to; the pick and its banners are gone afterwards.
TEST_F(PetSelectionTest, AWorldClickOrdersEveryPickedPetAndEndsThePick)
{
    Monster* goblin = Goblin();
    ASSERT_NE(goblin, nullptr);
    WorldVec3 body = goblin->GetPathPosition();
    body.TranslateInRegion(Vec3(0, 0.3f, 0));
    struct Case
    {
        const char* what;
        WorldVec3 at;
        const char* kind;
        uint32_t target;
    };
    const Case cases[] = {{"on the foe", body, "attack", goblin->GetObjectId()},
                          {"on the ground", At(15, 10), "move", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Monster* first = Pet(12, 8, hero->GetObjectId());
        Monster* second = Pet(8, 8, hero->GetObjectId());
        ASSERT_TRUE(first != nullptr && second != nullptr);
        Selection().ToggleById(second->GetObjectId());
        Selection().ToggleById(first->GetObjectId());
        PetOrderMonster::Orders().clear();
        RecordingSoundPak::Played().clear();
        const std::string heroState = controller->GetExecutingStateName() != nullptr
                                          ? controller->GetExecutingStateName()
                                          : "";
        Click(c.at);
        const std::vector<PetOrder>& orders = PetOrderMonster::Orders();
        ASSERT_EQ(orders.size(), 2u);
        EXPECT_EQ(orders[0].pet, second->GetObjectId()) << "in the order picked";
        EXPECT_EQ(orders[1].pet, first->GetObjectId());
        for (const PetOrder& order : orders) {
            EXPECT_EQ(order.kind, c.kind);
            EXPECT_EQ(order.requester, hero->GetObjectId());
            EXPECT_EQ(order.target, c.target);
            if (c.target == 0)
                EXPECT_LT((order.point - c.at).Length(), 0.3f);
        }
        EXPECT_EQ(Plays(kAttackSound), 2);
        EXPECT_FALSE(Selection().HasSelection());
        EXPECT_EQ(first->GetShownBanner(), 0u);
        EXPECT_EQ(second->GetShownBanner(), 0u);
        const char* now = controller->GetExecutingStateName();
        EXPECT_EQ(std::string(now != nullptr ? now : ""), heroState) << "the hero stays put";
        EXPECT_NE(std::string(now != nullptr ? now : ""), "MoveTo");
    }

    // Without a pick the same click is the hero's again.
    PetOrderMonster::Orders().clear();
    Click(At(15, 10));
    EXPECT_TRUE(PetOrderMonster::Orders().empty());
    EXPECT_EQ(std::string(controller->GetExecutingStateName()), "MoveTo");
}

// On a client the orders leave for the server as command packets, one per pet, in the order
// picked; nothing runs here before the server sends them back.
TEST_F(PetSelectionTest, OnAClientTheOrdersGoToTheServerAsPackets)
{
    Monster* goblin = Goblin();
    Monster* first = Pet(12, 8, hero->GetObjectId());
    Monster* second = Pet(8, 8, hero->GetObjectId());
    ASSERT_TRUE(goblin != nullptr && first != nullptr && second != nullptr);
    RecordingConnectionManager::Install(*gEngine);
    gEngine->SetAsNetworkClient();
    gGameEngine->SetAsNetworkClient();
    Selection().ToggleById(first->GetObjectId());
    Selection().ToggleById(second->GetObjectId());
    ASSERT_TRUE(Selection().CommandSelected(goblin->GetObjectId(), At(15, 10)));
    Selection().ToggleById(first->GetObjectId());
    ASSERT_TRUE(Selection().CommandSelected(0, At(15, 10)));
    EXPECT_TRUE(PetOrderMonster::Orders().empty());

    const std::vector<std::vector<uint8_t>>& sent = RecordingConnectionManager::SentBy(*gEngine);
    ASSERT_EQ(sent.size(), 3u);
    const auto read = [&sent](size_t index, ConfigCmdPacket& packet) {
        packet.CopyInbound(sent[index].data(), static_cast<int>(sent[index].size()));
        EXPECT_TRUE(packet.IsComplete());
    };
    for (size_t i = 0; i < 2; ++i) {
        RequestAllyAttackConfigCmdPacket attack;
        read(i, attack);
        EXPECT_EQ(attack.parent.GetId(), (i == 0 ? first : second)->GetObjectId());
        EXPECT_EQ(attack.requester.GetId(), hero->GetObjectId());
        EXPECT_EQ(attack.targetId, goblin->GetObjectId());
    }
    RequestAllyMoveConfigCmdPacket move;
    read(2, move);
    EXPECT_EQ(move.parent.GetId(), second->GetObjectId());
    EXPECT_EQ(move.requester.GetId(), hero->GetObjectId());
    EXPECT_LT((move.point - At(15, 10)).Length(), 1e-3f);
}

// Holding the pet key, a click on the hero's pet picks it instead of ordering anyone.
TEST_F(PetSelectionTest, AClickWithThePetKeyHeldPicksThePetUnderTheCursor)
{
    Monster* pet = Pet(12, 8, hero->GetObjectId());
    ASSERT_NE(pet, nullptr);
    WorldVec3 body = pet->GetPathPosition();
    body.TranslateInRegion(Vec3(0, 0.3f, 0));
    Key(kTargetPet, true);
    Click(body);
    Key(kTargetPet, false);
    EXPECT_TRUE(Selection().Contains(pet->GetObjectId()));
    EXPECT_TRUE(PetOrderMonster::Orders().empty());
}

// The HUD's pet keys go by the order of the pet panels: "select all" takes the first five of seven,
// a key past the last panel does nothing, a key of a picked pet drops it.
TEST_F(PetSelectionTest, PetKeysPickByPanelOrder)
{
    std::vector<Monster*> pets;
    for (int i = 0; i < 7; ++i)
        pets.push_back(Pet(4.0f + 2.0f * static_cast<float>(i), 16, hero->GetObjectId()));
    Panels(pets);
    Key(kSelectPetAll, true);
    std::vector<uint32_t> firstFive;
    for (int i = 0; i < 5; ++i)
        firstFive.push_back(pets[static_cast<size_t>(i)]->GetObjectId());
    EXPECT_EQ(Selection().GetSelection(), firstFive);
    Key(kSelectPet1, true);
    EXPECT_FALSE(Selection().Contains(pets[0]->GetObjectId()));
    Key(kSelectPetAll, true);
    EXPECT_EQ(Selection().GetSelection(), firstFive) << "a fresh pick";
}

TEST_F(PetSelectionTest, APetKeyPastTheLastPanelDoesNothing)
{
    Panels({Pet(12, 8, hero->GetObjectId()), Pet(8, 8, hero->GetObjectId())});
    Key(kSelectPet3, true);
    EXPECT_FALSE(Selection().HasSelection());
}

// A pet that dies while picked leaves the pick with the next frame; Escape drops the whole pick and
// its banners and goes no further (the exit window stays shut).
TEST_F(PetSelectionTest, DeadPetsArePrunedAndEscapeClears)
{
    Monster* dying = Pet(12, 8, hero->GetObjectId());
    Monster* other = Pet(8, 8, hero->GetObjectId());
    ASSERT_TRUE(dying != nullptr && other != nullptr);
    Selection().ToggleById(dying->GetObjectId());
    Selection().ToggleById(other->GetObjectId());
    dying->SetLifeState(Character_LifeStateDead);
    EXPECT_EQ(Selection().GetSelection().size(), 2u);
    ui->Update();
    EXPECT_EQ(Selection().GetSelection(), std::vector<uint32_t>{other->GetObjectId()});

    InputDevice::ButtonEvent escape;
    escape.key = 1;
    escape.released = 0;
    EXPECT_TRUE(ui->HandleKeyEvent(escape));
    EXPECT_FALSE(Selection().HasSelection());
    EXPECT_EQ(other->GetShownBanner(), 0u);
    EXPECT_FALSE(ui->GetPlayerHud()->IsExitWindowShown());
}

// A left click on a pet's panel toggles the pet; from its next update the panel shows the pet
// picked, with the highlight behind it.
TEST_F(PetSelectionTest, ALeftClickOnAPetPanelTogglesThePet)
{
    WriteTexture("InGameUI/Test/PetPanel.tex", 40, 30);
    WriteTexture("InGameUI/Test/PetHighlight.tex", 46, 36);
    records.Record("Records/Test/Pets/PanelBackground.dbr", {{"bitmapName", std::string("InGameUI/Test/PetPanel.tex")}});
    records.Record("Records/Test/Pets/PanelHighlight.dbr",
                   {{"bitmapName", std::string("InGameUI/Test/PetHighlight.tex")}});
    records.Record(UIHudStatusPanel::kRecord,
                   {{"BackgroundImagePet", std::string("Records/Test/Pets/PanelBackground.dbr")},
                    {"BackgroundImagePetHighlight", std::string("Records/Test/Pets/PanelHighlight.dbr")},
                    {"BackgroundImagePetHighlightXOffset", -3},
                    {"BackgroundImagePetHighlightYOffset", -3}});
    Mount();
    Monster* pet = Pet(12, 8, hero->GetObjectId());
    ASSERT_NE(pet, nullptr);
    Panels({pet});
    UIHudStatusManager& manager = *ui->GetPlayerHud()->GetStatusManager();
    ASSERT_EQ(manager.GetPetPanels().size(), 1u);
    UIHudStatusPanel& panel = *manager.GetPetPanels().front();
    const Vec2 at = panel.GetPosition();
    const Rect highlight(at.x - 3.0f, at.y - 3.0f, 46.0f, 36.0f);
    const auto draw = [&] {
        control->ClearCalls();
        manager.Render(*gEngine->GetGraphicsEngine()->GetCanvas(), Vec2(), 1.0f);
        return DrawnRects();
    };
    const std::vector<Rect> unpicked = draw();
    EXPECT_EQ(std::count(unpicked.begin(), unpicked.end(), highlight), 0);
    InputDevice::MouseEvent press;
    press.type = InputDevice::MouseEvent::TypeLeftDown;
    press.x = at.x + 5.0f;
    press.y = at.y + 5.0f;
    ASSERT_TRUE(manager.HandleMouseEvent(press, Vec2(), nullptr));
    EXPECT_TRUE(Selection().Contains(pet->GetObjectId()));
    manager.Update(10);
    EXPECT_TRUE(panel.IsSelected());
    const std::vector<Rect> picked = draw();
    EXPECT_EQ(std::count(picked.begin(), picked.end(), highlight), 1);
    manager.HandleMouseEvent(press, Vec2(), nullptr);
    manager.Update(10);
    EXPECT_FALSE(panel.IsSelected());
    EXPECT_FALSE(Selection().HasSelection());
}

// While a hot-slot skill waits for its target, a press on a pet's panel spends it on that pet (the
// pet becomes the hero's ally target) instead of picking the pet; a mere move is not taken.
TEST_F(PetSelectionTest, APanelPressGivesAWaitingHotSlotSkillThePetAsTarget)
{
    WriteTexture("InGameUI/Test/PetPanel.tex", 40, 30);
    records.Record("Records/Test/Pets/PanelBackground.dbr", {{"bitmapName", std::string("InGameUI/Test/PetPanel.tex")}});
    records.Record(UIHudStatusPanel::kRecord, {{"BackgroundImagePet", std::string("Records/Test/Pets/PanelBackground.dbr")}});
    Mount();
    Monster* pet = Pet(12, 8, hero->GetObjectId());
    ASSERT_NE(pet, nullptr);
    Panels({pet});
    UIHudStatusManager& manager = *ui->GetPlayerHud()->GetStatusManager();
    UIHudStatusPanel& panel = *manager.GetPetPanels().front();
    manager.Render(*gEngine->GetGraphicsEngine()->GetCanvas(), Vec2(), 1.0f);

    ScriptedHotSlotOption heal(1);
    heal.wantsTarget = true;
    heal.SetPlayer(hero);
    PlayerHotSlotCtrl& slots = hero->GetPlayerHotSlotCtrl();
    // Only the scripted option: an equal-looking skill option already held would be reused.
    for (unsigned slot = 0; slot < PlayerHotSlotCtrl::kNumSlots; ++slot)
        slots.SetHotSlot(slot, nullptr);
    slots.SetHotSlot(0, &heal);
    slots.ActivateHotSlot(0);
    ASSERT_TRUE(slots.IsAnySlotActive());
    controller->SetCombatAlly(0);

    InputDevice::MouseEvent event;
    event.type = InputDevice::MouseEvent::TypeState;
    event.x = panel.GetPosition().x + 5.0f;
    event.y = panel.GetPosition().y + 5.0f;
    EXPECT_FALSE(manager.HandleMouseEvent(event, Vec2(), nullptr));
    event.type = InputDevice::MouseEvent::TypeLeftDown;
    EXPECT_TRUE(manager.HandleMouseEvent(event, Vec2(), nullptr));
    EXPECT_EQ(controller->GetCombatAlly(), pet->GetObjectId());
    EXPECT_FALSE(Selection().HasSelection()) << "not picked for an order";
}

// A stance chosen in a pet's panel menu takes hold of that pet, and is kept for the pets its skill
// summons later.
TEST_F(PetSelectionTest, AStanceChosenOnAPanelHoldsForThePetAndItsSkillsLaterPets)
{
    controllerRecords.Controller("Records/Test/Pets/Fierce.dbr", "ControllerMonster");
    records.Record(kPetRecord, {{"Class", std::string("PetOrderMonster")},
                                {"characterLife", 50.0f},
                                {"unloadedBoundingBoxExtents", 0.5f},
                                {"controllerAggressive", std::string("Records/Test/Pets/Fierce.dbr")}});
    Mount();
    constexpr uint32_t kSummoning = 0x00ABCDEFu;
    Monster* pet = Pet(12, 8, hero->GetObjectId());
    ASSERT_NE(pet, nullptr);
    ASSERT_NE(pet->GetControllerIdOfType(Monster::ControllerTypeAggressive), 0u);
    hero->GetPetPen().AddPet(pet->GetObjectId(), kSummoning);
    Panels({pet});
    UIHudStatusPanel& panel = *ui->GetPlayerHud()->GetStatusManager()->GetPetPanels().front();
    panel.OnDropDownItemChosen("xtagPortraitAggressive");
    EXPECT_EQ(pet->GetControllerId(), pet->GetControllerIdOfType(Monster::ControllerTypeAggressive));

    Monster* later = Pet(8, 8, hero->GetObjectId());
    ASSERT_NE(later, nullptr);
    EXPECT_NE(later->GetControllerId(), later->GetControllerIdOfType(Monster::ControllerTypeAggressive));
    hero->PostPetSpawn(kSummoning, later);
    EXPECT_EQ(later->GetControllerId(), later->GetControllerIdOfType(Monster::ControllerTypeAggressive));
}

// A buff on a pet shows on its panel as the skill's picture at 40 % of its size, in the buff row;
// pointing at it makes the panel the rollover's source, which describes that skill.
TEST_F(PetSelectionTest, APetsBuffShowsSmallOnItsPanelAndDescribesItself)
{
    WriteTexture("InGameUI/Test/WardUp.tex", 40, 30);
    records.Record("Records/Test/Pets/Ward.dbr", {{"Class", std::string("PanelBuffSkill")},
                                                  {"skillUpBitmapName", std::string("InGameUI/Test/WardUp.tex")}});
    records.Record(UIHudStatusPanel::kRecord,
                   {{"BuffIconLocationX", 50}, {"BuffIconLocationY", 30}, {"BuffIconSeparation", 20}});
    Mount();
    Monster* pet = Pet(12, 8, hero->GetObjectId());
    ASSERT_NE(pet, nullptr);
    auto* ward = ObjectManager::Get()->CreateObjectFromFile<Skill>("Records/Test/Pets/Ward.dbr");
    ASSERT_NE(ward, nullptr);
    pet->GetSkillManager().AddSkillId(ward->GetObjectId());
    pet->GetSkillManager().AddToActiveList(ward);
    Panels({pet});
    UIHudStatusManager& manager = *ui->GetPlayerHud()->GetStatusManager();
    ASSERT_EQ(manager.GetPetPanels().size(), 1u);
    UIHudStatusPanel& panel = *manager.GetPetPanels().front();
    manager.Update(10);
    ASSERT_EQ(panel.GetBuffEntries().size(), 1u);
    const Vec2 at = panel.GetPosition();
    const Rect icon(at.x + 50.0f, at.y + 30.0f, 16.0f, 12.0f);
    EXPECT_EQ(panel.GetBuffEntries()[0].rect, icon);
    EXPECT_EQ(panel.GetBuffEntries()[0].skillId, ward->GetObjectId());
    control->ClearCalls();
    manager.Render(*gEngine->GetGraphicsEngine()->GetCanvas(), Vec2(), 1.0f);
    const std::vector<Rect> drawn = DrawnRects();
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), icon), 1);

    InputDevice::MouseEvent move;
    move.type = InputDevice::MouseEvent::TypeState;
    move.x = icon.x + 4.0f;
    move.y = icon.y + 4.0f;
    UIWidget* taker = nullptr;
    ASSERT_TRUE(manager.HandleMouseEvent(move, Vec2(), &taker));
    EXPECT_EQ(taker, &panel);
    UIRolloverRequest request;
    panel.GetRollover(request);
    EXPECT_EQ(request.size[0], 180.0f);
    EXPECT_EQ(request.placement, UIRolloverRequest::PlaceBelow);
    EXPECT_EQ(request.widthMode, UIRolloverRequest::WidthSample);
    EXPECT_EQ(request.sampleText, u"The quick brown fox jumped over the lazy dog");
    ASSERT_EQ(request.lines.size(), 1u);
    EXPECT_EQ(request.lines.front().text, u"Pack ward");
    EXPECT_EQ(request.anchorRect, icon);

    // Away from the row the panel describes nothing.
    move.x = at.x + 300.0f;
    EXPECT_FALSE(manager.HandleMouseEvent(move, Vec2(), &taker));
    UIRolloverRequest none;
    panel.GetRollover(none);
    EXPECT_TRUE(none.lines.empty());
}

} // namespace
} // namespace GAME
