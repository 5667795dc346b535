/*
 * Turns the start of a primary into a repeating area effect. PrimaryActivateNow switches the skill
 * on and sends the first pulse; Update then counts down and sends the later ones. A pulse only
 * gathers friends and sends their ids, and TargetResult does the giving: the bonus for a first
 * pulse, a short buff after that. PrimaryStop and StopSkill both end the pulses through
 * Deactivate.
 */
#include "Game/Skills/Secondary/SkillSecondary_BuffRadius.h"

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectLookup.h"
#include "Game/Characters/SkillBuffTransfer.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Secondary/SecondarySupport.h"
#include "Game/Skills/SkillProfile_Modifiers.h"
#include "Game/Skills/SkillServicesBase.h"

namespace GAME {

GAME_REGISTER_CLASS(SkillSecondary_BuffRadius, SkillSecondary)

void SkillSecondary_BuffRadius::Load(const LoadTable& table)
{
    // Only the Object part is loaded here; the skill resources follow below, from the buff's
    // record when there is one.
    Object::Load(table);
    const std::string buffName = table.GetValue("buffSkillName", "");
    const LoadTable* buff = LoadRecordTable(buffName);
    if (buff == nullptr) {
        // Without its buff the record speaks for itself.
        LoadOriginalSkillResource(table);
        LoadResources(table);
        return;
    }
    // From here on the object carries the buff's record name, which TargetResult hands out as the
    // name of the buff to apply.
    SetObjectName(buffName);
    LoadOriginalSkillResource(*buff);
    LoadResources(*buff);
}

void SkillSecondary_BuffRadius::PrimaryActivateNow(Character& character, uint32_t targetId,
                                                   const std::vector<uint32_t>& targets, const WorldVec3& position)
{
    // Once: a secondary behind this one gets one start per primary start.
    SkillSecondary::PrimaryActivateNow(character, targetId, targets, position);
    // Without services nothing could be broadcast, so the skill stays off rather than running
    // unannounced.
    SkillServicesBase* services = GetManager()->GetSkillServices();
    if (!IsSkillEnabled() || services == nullptr)
        return;
    active = true;
    SkillProfile_Modifiers modifiers;
    GetSkillModifierData(modifiers);
    // Scaled to milliseconds and cut to a whole number: 2.5 becomes 2500.
    activeDuration = static_cast<int>(modifiers.activeDuration * 1000.0f);
    // A full interval, because the first pulse goes out right below; a remainder from an earlier
    // run would bring the second one too soon.
    countdown = kPulseMs;
    centre = position;
    services->SendSkillActiveUpdate(this, SkillActiveState(0, true, false));
    NotifyUIOnActivate();
    // The first pulse searches around the caster, the later ones in Update around the stored
    // centre.
    Pulse(character, character.GetCoords().GetOrigin(), true);
}

void SkillSecondary_BuffRadius::Pulse(Character& character, const WorldVec3& around, bool first)
{
    SkillServicesBase* services = GetManager()->GetSkillServices();
    if (services == nullptr || gGameEngine == nullptr)
        return;
    SkillProfile_Modifiers modifiers;
    GetSkillModifierData(modifiers);
    std::vector<uint32_t> friends;
    gGameEngine->GetTargetsInRadius(character, around, modifiers.targetRadius, friends, 0, true, false);
    // An empty search sends nothing. The last argument carries the first-pulse mark that
    // TargetResult reads as firstPulse.
    if (!friends.empty())
        services->SendTargetResult(this, friends, character.GetCoords(), gGameEngine->GetRandomSeed(), 0, first);
}

void SkillSecondary_BuffRadius::Update(Character& character, int ms)
{
    SkillSecondary::Update(character, ms);
    // The flag is set in PrimaryActivateNow and not in ReceiveActiveUpdate, so hearing of the
    // state change does not by itself start pulses.
    if (!active || GetManager()->GetSkillServices() == nullptr)
        return;
    countdown -= ms;
    if (countdown > 0)
        return;
    // Restarts from the full interval and drops any overshoot: with 100 left, a step of 2500 gives
    // one pulse, not three, and the next is due 1000 later.
    countdown = kPulseMs;
    Pulse(character, centre, false);
}

void SkillSecondary_BuffRadius::TargetResult(Character& character, const std::vector<uint32_t>& targets,
                                             const WorldCoords& origin, unsigned /*seed*/, unsigned /*weaponId*/,
                                             bool firstPulse)
{
    if (targets.empty())
        return;
    SkillBuffTransfer transfer;
    transfer.skillName = GetObjectName();
    transfer.level = GetCurrentLevel();
    GetModifierInfo(0, transfer.modifierName1, transfer.modifierLevel1);
    GetModifierInfo(1, transfer.modifierName2, transfer.modifierLevel2);
    // A buff of 1500 ms against a pulse every 1000 ms overlaps by 500, so a friend who stays in
    // range is buffed again before the last buff runs out.
    transfer.timeToLive = kBuffMs;
    transfer.casterId = character.GetObjectId();
    const Bonus bonus = SecondaryBonus(*this);
    const SkillProfile& profile = *GetSkillProfile();
    bool given = false;
    for (const uint32_t id : targets) {
        Character* target = ResolveValidateTarget(id);
        if (target == nullptr)
            continue;
        if (firstPulse) {
            target->TakeBonus(bonus, false, static_cast<PlayStatsLifeType>(0));
            given = true;
        } else {
            character.BuffTarget(*target, false, transfer, profile.GetQualifyingWeapons(),
                                 profile.GetQualifyingDualWeapons());
        }
    }
    // The first pulse passes its targets down the chain once, not once per
    // target.
    if (given)
        ActivateSecondarySkills(character, 0, targets, origin.GetOrigin());
}

// Does nothing when already off, so a PrimaryStop followed by StopSkill sends a single inactive
// update. Without services the flag stays set, and a later call can still send the update.
void SkillSecondary_BuffRadius::Deactivate()
{
    if (!active)
        return;
    SkillServicesBase* services = GetManager()->GetSkillServices();
    if (services == nullptr)
        return;
    active = false;
    services->SendSkillActiveUpdate(this, SkillActiveState(0, false, false));
}

void SkillSecondary_BuffRadius::PrimaryStop(Character& character)
{
    SkillSecondary::PrimaryStop(character);
    Deactivate();
}

void SkillSecondary_BuffRadius::StopSkill(Character& /*character*/)
{
    Deactivate();
    NotifyUIOnDeactivate();
}

void SkillSecondary_BuffRadius::ReceiveActiveUpdate(Character& character, const SkillActiveState& state, bool force)
{
    SkillSecondary::ReceiveActiveUpdate(character, state, force);
    const WorldVec3 at = character.GetCoords().GetOrigin();
    // A forced update skips the sound and the target effect; the lasting world effects and the
    // speed refresh below are applied either way.
    if (!force) {
        if (state.active)
            PlayActivateSound(at);
        else
            PlayDeactivateSound(at);
        if (state.active)
            CreateTargetFx(character.GetCoords());
    }
    ApplyActiveWorldVisualEffects(character, state.active);
    GetManager()->SetSpeedUpdateNeeded();
}

} // namespace GAME
