#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Game/Characters/AnimationBase.h"
#include "Game/Characters/SpecialFX.h"
#include "Game/Creatures/FixedItem.h"
#include "Game/Creatures/FixedItems/FixedItemSound.h"

namespace GAME {

// A shrine: touched while idle it turns active for a time, its controller
// handing the bonus to the toucher's allies around it, then lies dormant and
// wakes again unless it is for one use. Six phases, each an animation, a
// sound and an effect pak; the transitions end at their animation's "End",
// or at once without one.
class FixedItemShrine : public FixedItem
{
    GAME_DECLARE_CLASS(FixedItemShrine)

public:
    enum Phase : int
    {
        PhaseIdle,
        PhaseIdleToActive,
        PhaseActive,
        PhaseActiveToDormant,
        PhaseDormant,
        PhaseDormantToIdle,
        PhaseCount,
    };
    // Minimap marker kind of shrines.
    static constexpr int32_t kMapNuggetKind = 5;

    FixedItemShrine() = default;
    ~FixedItemShrine() override;

    void Load(const LoadTable& table) override;
    bool PreLoad(int elapsedMs, bool force) override;
    void InitialUpdate() override;
    void SetFixedItemState(FixedItem_State state, uint32_t target, bool instant, bool doSound) override;
    void RequestToUse(uint32_t characterId) override;
    void AnimationCallback(int channel, const Name& event) override;
    bool IsOfInterest() const override;
    void AppendDetailMapData(std::vector<MinimapGameNugget>& nuggets) override;

    uint32_t GetToucher() const { return toucher; }
    // The object ids of the effects attached for the idle or active look.
    const std::vector<uint32_t>& GetAttachedEffects() const { return attachedEffects; }
    const SpecialFX& GetSpecialFx() const { return specialFx; }

private:
    struct PhaseLook
    {
        AnimationSingle animation;
        FixedItemSound sound;
        std::string fxPak;
    };

    bool PlayPhase(Phase phase, bool instant, bool loop);
    void GoIdle(bool instant);
    void GoIdleToActive(bool instant);
    void GoActive(bool instant);
    void GoActiveToDormant(bool instant);
    void GoDormant(bool instant);
    void GoDormantToIdle(bool instant);
    void StartIdleEffect();
    void StartActiveEffect();
    void AttachEffect(const std::string& record, const std::string& attachPoint);
    // Every attached effect stops and is left in the world where the shrine stands.
    void PlaceEffectsInWorld();

    std::array<PhaseLook, PhaseCount> phases;
    std::string idleLoopingEffect, idleLoopingAttachment;
    std::string dormantToIdleEffect, dormantToIdleAttachment;
    std::string activeOneShotEffect, activeOneShotAttachment;
    std::string activeMeshFx;
    float animationSpeed = 1.0f;
    std::vector<uint32_t> attachedEffects;
    SpecialFX specialFx;
    uint32_t specialFxId = 0;
    uint32_t toucher = 0;
};

// A well: a fixed item that shows no states, interests nobody and decides nothing.
class FixedItemWell : public FixedItem
{
    GAME_DECLARE_CLASS(FixedItemWell)

public:
    bool IsOfInterest() const override { return false; }
};

} // namespace GAME
