#pragma once

#include <cstdint>
#include <string>

#include "Game/Control/ControllerAIStateT.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Items/Player.h"

namespace GAME {

class SkillActivated;

class FixedItem;
class Item;
class Npc;
class StrategicMovementBase;

// The base of every player state: the requests the interface makes through
// the player controller and their default handling, the click-to-act logic
// that decides whether a click talks, picks up, uses, casts or walks, and
// whether the hero walks first.
class ControllerPlayerState : public ControllerAIStateT<ControllerPlayer, Player>
{
public:
    explicit ControllerPlayerState(ControllerPlayer* controller) : ControllerAIStateT(controller) {}
    ControllerPlayerState(const ControllerPlayerState&) = default;

    // The left button: NPC, item, fixed item, strategic movement, primary
    // skill, default skill, then a move; true only for the move.
    bool SelectPrimaryAction(bool standStill, bool panelTarget, const WorldVec3& point, uint32_t& target) override;
    // The right button: the secondary hot slot; always false.
    bool SelectSecondaryAction(bool standStill, bool panelTarget, const WorldVec3& point, uint32_t& target) override;
    // A hot slot activated by key that waits for a target.
    bool ActivateSuperSkill(bool standStill, bool panelTarget, const WorldVec3& point, uint32_t& target) override;

    void OnBegin() override = 0;
    void OnEnd() override {}
    void OnUpdate(int) override {}

    // The requests: each state takes the default handling unless it says
    // otherwise.
    virtual bool RequestSkillAction(bool standStill, bool panelTarget, uint32_t skill, const WorldVec3& point,
                                    uint32_t& target)
    {
        return DefaultRequestSkillAction(standStill, panelTarget, skill, point, target);
    }
    virtual void RequestNpcAction(bool standStill, bool panelTarget, const WorldVec3& point, const Npc* npc)
    {
        DefaultRequestNpcAction(standStill, panelTarget, point, npc);
    }
    virtual void RequestItemAction(bool standStill, bool panelTarget, const WorldVec3& point, const Item* item)
    {
        DefaultRequestItemAction(standStill, panelTarget, point, item);
    }
    virtual void RequestFixedItemAction(bool standStill, bool panelTarget, const WorldVec3& point,
                                        const FixedItem* fixedItem)
    {
        DefaultRequestFixedItemAction(standStill, panelTarget, point, fixedItem);
    }
    virtual void RequestStrategicMovementAction(bool standStill, bool panelTarget, const WorldVec3& point,
                                                const StrategicMovementBase* marker)
    {
        DefaultRequestStrategicMovementAction(standStill, panelTarget, point, marker);
    }
    virtual void RequestMoveAction(bool standStill, bool panelTarget, const WorldVec3& point)
    {
        DefaultRequestMoveAction(standStill, panelTarget, point);
    }
    bool RequestUseItem(uint32_t item, bool flag) override { return DefaultRequestUseItemAction(item, flag); }
    bool RequestReleasePet(uint32_t pet) override { return DefaultRequestReleasePetAction(pet); }
    bool RequestUseRelic(uint32_t relic, uint32_t target) override
    {
        return DefaultRequestUseRelicAction(relic, target);
    }
    void BeginImmobilize() override { DefaultBeginImmobilizeAction(); }
    void BeginTrap() override { DefaultBeginTrapAction(); }
    void BeginStun() override { DefaultBeginStunAction(); }
    void BeginSleep() override { DefaultBeginSleepAction(); }
    virtual void QuestCommandUseSkill(uint32_t skill, uint32_t target, std::string& location)
    {
        DefaultQuestCommandUseSkillAction(skill, target, location);
    }
    // The common table's quest use-skill order does nothing for the player.
    using ControllerAIStateT::QuestCommandUseSkill;

protected:
    // Points the target at what the skill's kind aims at: the combat enemy, the ally or the
    // hero. False when a foe skill finds no enemy but an ally is chosen and the caller
    // refuses that.
    bool ChooseSkillTarget(const SkillActivated& skill, bool refuseAllyForFoe, uint32_t& target);
    bool DefaultRequestSkillAction(bool standStill, bool panelTarget, uint32_t skill, const WorldVec3& point,
                                   uint32_t& target);
    void DefaultRequestNpcAction(bool standStill, bool panelTarget, const WorldVec3& point, const Npc* npc);
    void DefaultRequestItemAction(bool standStill, bool panelTarget, const WorldVec3& point, const Item* item);
    void DefaultRequestFixedItemAction(bool standStill, bool panelTarget, const WorldVec3& point,
                                       const FixedItem* fixedItem);
    void DefaultRequestStrategicMovementAction(bool standStill, bool panelTarget, const WorldVec3& point,
                                               const StrategicMovementBase* marker);
    void DefaultRequestMoveAction(bool standStill, bool panelTarget, const WorldVec3& point);
    bool DefaultRequestUseItemAction(uint32_t item, bool flag);
    bool DefaultRequestReleasePetAction(uint32_t pet);
    bool DefaultRequestUseRelicAction(uint32_t relic, uint32_t target);
    void DefaultBeginImmobilizeAction() { SetState("Immobilized", ControllerAIStateData()); }
    void DefaultBeginTrapAction() { SetState("Trapped", ControllerAIStateData()); }
    void DefaultBeginStunAction() { SetState("Stunned", ControllerAIStateData()); }
    void DefaultBeginSleepAction() { SetState("Sleeping", ControllerAIStateData()); }
    // The point is taken from the entity the location names in the world;
    // nothing is made from the record.
    void DefaultQuestCommandUseSkillAction(uint32_t skill, uint32_t target, const std::string& location);
    void EngageNpc(uint32_t npc, bool first, bool second);
    void PickupItem(uint32_t item);

    // The activation command of a self buff, run on every machine.
    void QueueSelfBuff(Player& player, uint32_t skill);
    // Whether the player can walk to the point.
    static bool CanReach(const Player& player, const WorldVec3& point) { return player.CanMoveTo(point, 0.5f); }
    static float Distance(const WorldVec3& a, const WorldVec3& b) { return (a - b).Length(); }

private:
    bool MoveAndPickUpItem(const WorldVec3& itemPosition, uint32_t item, float itemRadius, bool questItem);
    bool MoveAndPickUpItemAlternate(const WorldVec3& position, uint32_t item);
};

} // namespace GAME
