/*
 * Drives one live player controller through clicks and direct calls, then reads the outcome from
 * the name of its executing state, the held target it remembers, or the commands its hero has
 * logged. The fixture has already spawned the hero and its controller, so the tests begin in
 * LongIdle and change only what they need: a skill, a monster, a life state. Target ids are passed
 * by reference, so what a click writes back is checked as well. The death test depends on the
 * order of its calls, as its countdown and its loading activity advance only when the test updates
 * them.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Characters/CharConfigCommand.h"
#include "Game/Characters/ActivityManager.h"
#include "Game/Creatures/Monster.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Rules/DialogManager.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/TeamManager.h"
#include "Game/Control/Player/PlayerControlFixture.h"
#include "Game/Items/Inventory/InventorySack.h"

namespace GAME {
namespace {

using PlayerControllerTest = PlayerControlTest;

TEST_F(PlayerControllerTest, TheControllingHeroGetsTheRecordsControllerWithItsStatesInOrder)
{
    // Vectors are compared element by element, so a state added, dropped or moved in the
    // registration order fails here. All 22 names have to match.
    const std::vector<std::string> expected = {
        "Startup",         "Idle",         "LongIdle",       "MoveTo",
        "MoveToNpc",       "TalkToNpc",    "MoveToItem",     "PickupItem",
        "MoveToFixedItem", "UseFixedItem", "MoveToUseSkill", "UseSkill",
        "MoveToStrategicMovement", "DoStrategicMovement", "Dying", "Dead",
        "Immobilized",     "Stunned",      "Sleeping",       "Trapped",
        "UseSkillWhileTrapped", "Respawning"};
    EXPECT_EQ(controller->GetRegisteredStateNames(), expected);
    EXPECT_EQ(controller->GetParentId(), hero->GetObjectId());
    EXPECT_TRUE(hero->GetSkillManager().IsControllingManager());
    // The fixture's record gives the delay as 1.5 and the controller holds it in thousandths: 1.5
    // * 1000 = 1500.
    EXPECT_EQ(controller->GetDeathDelay(), 1500);
    // Start-up passes straight on to the long idle.
    EXPECT_EQ(State(), "LongIdle");

    // Another machine's hero gets the stub; the player controller goes.
    const uint32_t old = controller->GetObjectId();
    // Giving up control destroys the player controller, so the fixture's controller pointer
    // dangles from here on. The id saved above is what the test looks up instead.
    hero->SetIsControllingCharacter(false);
    EXPECT_EQ(ObjectManager::Get()->GetObject(old), nullptr);
    Object* stub = ObjectManager::Get()->GetObject(hero->GetControllerId());
    ASSERT_NE(stub, nullptr);
    // The stub is an object of another class, so the cast to the player controller has to fail
    // even though the hero still has a controller.
    EXPECT_EQ(DynamicCast<ControllerPlayer>(stub), nullptr);
    EXPECT_STREQ(stub->GetObjectName(), kStubRecord);
}

TEST_F(PlayerControllerTest, AClickWhileTeleportingOrDeadIsDroppedAndForgetsTheHeldTarget)
{
    Character* goblin = Spawn(kGoblin, Vec3(12, 0, 10));
    ASSERT_NE(goblin, nullptr);
    const auto drop = [&](const char* why) {
        // A dropped click clears the held target, so it is set afresh for each reason. Otherwise
        // the second round would find zero without the click having done anything.
        controller->SetMouseRepeat(goblin->GetObjectId(), goblin->GetPathPosition());
        // Starts as a live goblin's id, so a zero afterwards shows that the click itself wiped the
        // caller's target.
        uint32_t target = goblin->GetObjectId();
        EXPECT_FALSE(Click(At(14, 10), target, true)) << why;
        EXPECT_EQ(target, 0u) << why;
        EXPECT_EQ(controller->GetRepeatTarget(), 0u) << why;
        EXPECT_EQ(State(), "LongIdle") << why;
    };
    hero->SetTeleporting(true);
    drop("teleporting");
    // Lifted before the hero is marked dead, so that the second drop can come only from the life
    // state.
    hero->SetTeleporting(false);
    hero->SetLifeState(Character_LifeStateDead);
    drop("dead");
}

TEST_F(PlayerControllerTest, AHeldButtonFollowsItsTargetUntilTheTargetDies)
{
    ScriptedPlayerSkill* skill = GiveSkill(SkillTargetTypeFoe);
    ASSERT_NE(skill, nullptr);
    // One unit from the hero, near enough for the skill to start at once with no walk first.
    Character* goblin = Spawn(kGoblin, Vec3(11, 0, 10));
    ASSERT_NE(goblin, nullptr);
    const uint32_t id = goblin->GetObjectId();
    controller->SetCombatEnemy(id);
    uint32_t target = id;
    EXPECT_FALSE(Click(goblin->GetPathPosition(), target));
    EXPECT_EQ(State(), "UseSkill");
    EXPECT_EQ(controller->GetRepeatTarget(), id);

    // Held over the ground: the held target is used again, as enemy and ally.
    controller->SetCombatEnemy(0);
    target = 0;
    Click(At(15, 15), target, true);
    EXPECT_EQ(target, id);
    EXPECT_EQ(controller->GetCombatEnemy(), id);
    EXPECT_EQ(controller->GetCombatAlly(), id);

    // A dead character is no longer followed: the same held click now leaves the target at zero
    // and forgets the repeat target too.
    goblin->SetLifeState(Character_LifeStateDead);
    target = 0;
    EXPECT_FALSE(Click(At(15, 15), target, true));
    EXPECT_EQ(target, 0u);
    EXPECT_EQ(controller->GetRepeatTarget(), 0u);
}

TEST_F(PlayerControllerTest, AHeldTargetThatIsNoCharacterIsKeptWithItsPoint)
{
    Item* pebble = PlaceItem(kPebble, 16, 10);
    ASSERT_NE(pebble, nullptr);
    const WorldVec3 at = At(16, 10);
    controller->SetMouseRepeat(pebble->GetObjectId(), at);
    uint32_t target = 0;
    // The cursor has moved to (3, 3), but the remembered point stays at (16, 10): a repeat does
    // not overwrite it with the new cursor position.
    Click(At(3, 3), target, true);
    EXPECT_EQ(target, pebble->GetObjectId());
    EXPECT_EQ(controller->GetRepeatPoint(), at);
    // A held button never picks up.
    EXPECT_EQ(State(), "LongIdle");
}

TEST_F(PlayerControllerTest, AHotSlotWaitingForATargetTakesTheClick)
{
    // The false keeps the skill off the left button's slot, so the click can reach it only through
    // the activated hot slot.
    ScriptedPlayerSkill* skill = GiveSkill(SkillTargetTypeNone, false);
    ASSERT_NE(skill, nullptr);
    HotSlotOptionSkill option(skill->GetObjectId());
    option.SetPlayer(hero);
    PlayerHotSlotCtrl& slots = hero->GetPlayerHotSlotCtrl();
    slots.SetHotSlot(0, &option);
    slots.ActivateHotSlot(0);
    ASSERT_TRUE(slots.IsAnySlotActive());
    uint32_t target = 0;
    // Far enough to walk: without the hot slot this would be a move.
    EXPECT_FALSE(Click(At(10, 16), target));
    EXPECT_EQ(State(), "MoveToUseSkill");
    EXPECT_EQ(controller->GetCurrentSkillID(), skill->GetObjectId());
    // The click uses up the waiting slot, so a later click is an ordinary one again.
    EXPECT_FALSE(slots.IsAnySlotActive());
}

TEST_F(PlayerControllerTest, UserTextsNeedATextAndATime)
{
    // The mailbox is a queue. An empty text or a zero time is turned away at the door, while a
    // time of 1 is enough to get in.
    controller->SetUserText("", 500);
    controller->SetUserText("Too late", 0);
    EXPECT_EQ(controller->GetMailboxUserText(), "");
    EXPECT_EQ(controller->GetMailboxUserTextTime(), 0);
    controller->SetUserText("First", 1);
    controller->SetUserText("Second", 700);
    EXPECT_EQ(controller->GetMailboxUserText(), "First");
    controller->PopUserText();
    EXPECT_EQ(controller->GetMailboxUserText(), "Second");
    EXPECT_EQ(controller->GetMailboxUserTextTime(), 700);
    controller->PopUserText();
    // Two texts were queued and this is the third pop, so it falls on an empty queue and has to
    // leave it empty.
    controller->PopUserText();
    EXPECT_EQ(controller->GetMailboxUserText(), "");
}

TEST_F(PlayerControllerTest, APetAttacksAFoeAndWalksToAnythingElse)
{
    auto* pet = DynamicCast<Monster>(Spawn(kGoblin, Vec3(8, 0, 8)));
    auto* foe = DynamicCast<Monster>(Spawn(kGoblin, Vec3(14, 0, 14)));
    auto* stranger = DynamicCast<Monster>(Spawn(kGoblin, Vec3(6, 0, 14)));
    ASSERT_TRUE(pet != nullptr && foe != nullptr && stranger != nullptr);
    // All three monsters come from the same record, so only the teams set here tell foe from
    // friend.
    hero->SetTeam(TeamManager::DefaultPlayerTeam());
    pet->SetTeam(TeamManager::DefaultPlayerTeam());
    foe->SetTeam(TeamManager::DefaultMonsterTeam());
    stranger->SetTeam(TeamManager::DefaultPlayerTeam());
    pet->SetLeader(hero->GetObjectId());

    struct Case
    {
        const char* name;
        uint32_t target;
        bool attack;
    };
    const Case cases[] = {{"foe", foe->GetObjectId(), true},
                          {"friend", stranger->GetObjectId(), false},
                          {"ground", 0, false}};
    for (const Case& c : cases) {
        hero->commands.clear();
        // An order that goes through clears the chosen pet, so it has to be chosen again for each
        // case.
        controller->SetPet(pet->GetObjectId());
        uint32_t target = c.target;
        EXPECT_TRUE(controller->HandlePetAction(*hero, false, false, At(12, 12), target)) << c.name;
        EXPECT_EQ(controller->GetPet(), 0u) << c.name;
        const auto attacks = hero->Commands<RequestAllyAttackConfigCmd>();
        const auto moves = hero->Commands<RequestAllyMoveConfigCmd>();
        // One command in all, of either kind: an attack must not bring a move along with it. This
        // also makes reading the first attack below valid.
        ASSERT_EQ(attacks.size() + moves.size(), 1u) << c.name;
        EXPECT_EQ(attacks.size(), c.attack ? 1u : 0u) << c.name;
        if (c.attack) {
            EXPECT_EQ(attacks[0]->GetParentId(), pet->GetObjectId());
            EXPECT_EQ(attacks[0]->targetId, foe->GetObjectId());
        }
    }
    // No pet, the pet itself, or a pet that follows someone else: nothing.
    hero->commands.clear();
    uint32_t target = 0;
    // The last case above cleared the pet, so this call runs with none chosen.
    EXPECT_FALSE(controller->HandlePetAction(*hero, false, false, At(12, 12), target));
    controller->SetPet(pet->GetObjectId());
    target = pet->GetObjectId();
    EXPECT_FALSE(controller->HandlePetAction(*hero, false, false, At(12, 12), target));
    pet->SetLeader(stranger->GetObjectId());
    target = 0;
    EXPECT_FALSE(controller->HandlePetAction(*hero, false, false, At(12, 12), target));
    EXPECT_TRUE(hero->commands.empty());
}

// Death: the gravestone, the teleport question withdrawn, then the respawn
// once the respawn point is ready and the record's delay has passed.
TEST_F(PlayerControllerTest, DeathLeavesAGravestoneAndRespawnsAfterTheDelay)
{
    GameEngine& engine = *gGameEngine;
    ASSERT_NE(engine.GetPlayerManagerClient(), nullptr);
    // The grave data checked below belongs to the engine's main player, so the hero is made that
    // player before it dies.
    engine.GetPlayerManagerClient()->SetMainPlayer(hero->GetObjectId());
    engine.GetDialogManager().AddDialog(0, false, 5, u"Follow the portal?", false, false);
    ASSERT_EQ(engine.GetDialogManager().GetNumDialog(), 1);

    controller->BeginDeath();
    EXPECT_EQ(State(), "Dying");
    // The test sets the life states by hand between the controller's calls, in the order dying,
    // then dead.
    hero->SetLifeState(Character_LifeStateDying);
    controller->CharacterIsDying();
    EXPECT_NE(engine.GetMainPlayersGraveData(), nullptr);
    EXPECT_EQ(engine.GetDialogManager().GetNumDialog(), 0);
    // Dying takes no clicks.
    EXPECT_FALSE(ClickGround(16, 16));
    EXPECT_EQ(State(), "Dying");

    hero->SetLifeState(Character_LifeStateDead);
    // The first update both takes its time off the delay, 1500 - 500 = 1000, and starts the
    // activity that readies the respawn point.
    controller->DeathUpdate(500);
    const uint32_t activity = controller->GetRespawnActivity();
    ASSERT_NE(activity, 0u);
    EXPECT_EQ(controller->GetDeathCountdown(), 1000);
    // Until the delay has passed the hero lies dead, ready or not.
    // The region loader starts on its first update and finishes on its next.
    ActivityManager::Get().Update(300);
    ActivityManager::Get().Update(300);
    // 1000 - 600 leaves 400, so the hero stays dead although the activity has had both its
    // updates. The next 600 passes zero and the respawn goes ahead.
    controller->DeathUpdate(600);
    EXPECT_EQ(hero->GetLifeState(), Character_LifeStateDead);
    controller->DeathUpdate(600);
    EXPECT_EQ(State(), "Respawning");
    EXPECT_EQ(controller->GetRespawnActivity(), 0u);
    EXPECT_NE(hero->GetLifeState(), Character_LifeStateDead);
}

TEST_F(PlayerControllerTest, AGiftGoesToTheBagsWhenNoEquipmentSlotTakesIt)
{
    Item* pebble = PlaceItem(kPebble, 16, 10);
    ASSERT_NE(pebble, nullptr);
    // Takes the pebble off the ground while the object lives on, so it can be given by id.
    world.RemoveEntity(pebble);
    EXPECT_FALSE(controller->GiveItemToPlayer(0));
    EXPECT_TRUE(controller->GiveItemToPlayer(pebble->GetObjectId()));
    std::vector<uint32_t> released;
    // Removal succeeds only if the bags held the pebble, which makes it the proof of where the
    // gift went.
    EXPECT_TRUE(controller->GetInventoryCtrl().RemoveItem(pebble->GetObjectId(), released));
}

TEST_F(PlayerControllerTest, ASackGivesEveryItemToThePlayerAndIsLeftEmpty)
{
    Item* first = PlaceItem(kPebble, 16, 10);
    Item* second = PlaceItem(kPebble, 17, 10);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    world.RemoveEntity(first);
    world.RemoveEntity(second);
    InventorySack sack;
    // Sized to hold both pebbles, as the additions below have to succeed before there is anything
    // to give.
    sack.SetDims(400, 400, false);
    ASSERT_TRUE(sack.AddItem(first, true));
    ASSERT_TRUE(sack.AddItem(second, true));

    sack.GiveAllItems(controller);

    EXPECT_TRUE(sack.GetInventory().empty());
    std::vector<uint32_t> released;
    // Each item is looked for by its own id, so handing over one of them twice or losing one would
    // show.
    EXPECT_TRUE(controller->GetInventoryCtrl().RemoveItem(first->GetObjectId(), released));
    EXPECT_TRUE(controller->GetInventoryCtrl().RemoveItem(second->GetObjectId(), released));
}

} // namespace
} // namespace GAME
