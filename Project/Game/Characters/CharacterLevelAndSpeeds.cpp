/*
 * Turns experience, attributes and skills into the levels and speeds of a character. A gain of
 * experience first takes the percentage bonus, then goes to the level control, and a gained level
 * refreshes the other managers and tells the listeners before the statistics are updated. Speeds
 * are not stored: each request reads the attribute totals, lets the combat manager work on them
 * and caps the result. A skill's warm-up switches the cap on run speed, so the running animation
 * is adjusted right after the switch.
 */
#include <cmath>
#include <limits>

#include "Engine/Audio/SoundPak.h"
#include "Engine/Core/LogLine.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEvents.h"
#include "Game/Skills/Skill.h"

namespace GAME {

// ---- Level and points ----

void Character::ReceiveExperience(unsigned amount, bool silent)
{
    // The bonus is a percentage, rounded to the nearest whole point: 25 on an amount of 11 gives
    // 2.75, rounded to 3, so 14 in all. A bonus of -150 on 10 gives a total of -5, which becomes
    // 0.
    const float bonus = GetTotalCharAttribute(CharAttributeType_IncreasedExperience);
    if (bonus != 0.0f) {
        const double extra = std::floor(static_cast<double>(bonus) * 0.01 * amount + 0.5);
        // A negative bonus takes at most everything; the sum never wraps.
        const double total = static_cast<double>(amount) + extra;
        // Both limits are tested before the cast, because converting a double outside the range of
        // unsigned is undefined.
        amount = total <= 0.0                                                      ? 0u
                 : total >= static_cast<double>(std::numeric_limits<unsigned>::max()) ? std::numeric_limits<unsigned>::max()
                                                                                      : static_cast<unsigned>(total);
    }
    if (amount == 0)
        return;
    if (levelControl.ReceiveExperience(amount)) {
        bio.ReloadValues();
        skillManager.UpdateMasteriesAllowed(levelControl.GetLevel());
        GameEvent_LevelReached reached;
        reached.objectId = GetObjectId();
        if (EventManager::Get() != nullptr)
            EventManager::Get()->Send(&reached, kLevelReachedEventId);
        // Silence holds back the sound and the effect alone; the event above and the statistics
        // below go ahead regardless.
        if (!silent) {
            const bool mainPlayer = gGameEngine != nullptr && gGameEngine->GetPlayerId() == GetObjectId();
            if (SoundPak* sound = ObjectManager::Get()->GetObject<SoundPak>(levelUpSound); sound != nullptr && mainPlayer)
                sound->Play2D(true);
            if (!levelUpFx.empty())
                pfxManager.OneShotParticleEffect(levelUpFx, "");
        }
        playStats.IncrementLevel();
    }
    playStats.GainExperience(amount);
}

// Without a level equation the level is raised directly, with no event or statistics from here.
// With one, the missing experience is granted: 940 held of 1000 needed asks for 60.
void Character::IncrementCharLevel()
{
    if (!levelControl.HasLevelEquation()) {
        levelControl.IncrementLevel();
        return;
    }
    const unsigned next = levelControl.GetNextLevelExperience();
    const unsigned have = levelControl.GetExperience();
    // At the top the experience may already stand at the threshold: nothing is due.
    ReceiveExperience(next > have ? next - have : 0, true);
}

void Character::IncModifierPoints()
{
    // A full count is left alone, as one more would not fit in an unsigned; the two methods below
    // stop at zero likewise.
    if (levelControl.GetModifierPoints() != std::numeric_limits<unsigned>::max())
        levelControl.AddToModifierPoints(1);
}

void Character::DecModifierPoints()
{
    if (levelControl.GetModifierPoints() != 0)
        levelControl.AddToModifierPoints(-1);
}

void Character::SubtractSkillPoint()
{
    if (levelControl.GetSkillPoints() != 0)
        levelControl.AddToSkillPoints(-1);
}

// Fractions are cut off, but life above zero gives at least 1: 0.3 gives 1, 57.9 gives 57. Zero
// therefore means that no life is left.
unsigned Character::GetCurrentLifeInt() const
{
    const float life = bio.GetCurrentLife();
    if (life <= 0.0f)
        return 0;
    return life <= 1.0f ? 1u : static_cast<unsigned>(life);
}

// ---- Speeds ----

float Character::GetRunSpeed()
{
    const float speed = combatManager.GetRunSpeed(GetTotalCharAttribute(CharAttributeType_RunSpeed));
    return skillWarmUp ? CapAbsoluteRunSpeed(speed) : CapRunSpeed(speed);
}

float Character::GetAttackSpeed()
{
    float base = GetTotalCharAttribute(CharAttributeType_BaseAttackSpeed);
    // Only the base is halved for two weapons; the attack speed attribute is added in full.
    if (combatManager.GetHandState() == EquipManager_HandStateDualWield)
        base *= 0.5f;
    const float speed = CapAttackSpeed(
        combatManager.GetAttackSpeed(GetTotalCharAttribute(CharAttributeType_AttackSpeed) + base));
    if (speed > 0.0f)
        return speed;
    // An attack at no speed would never end: the least speed the records
    // allow (the lower cap, else the record's own base speed, else the
    // animations' own pace) stands in.
    if (!attackSpeedFloorLogged) {
        attackSpeedFloorLogged = true;
        LogLine(1, "Character (%s) has an attack speed of %f; its least speed is used.", GetObjectName(),
                static_cast<double>(speed));
    }
    // The smallest positive normal float goes through the cap as a probe: if it comes back larger,
    // a lower cap has raised it, and that cap is the least speed.
    const float least = CapAttackSpeed(std::numeric_limits<float>::min());
    if (least > std::numeric_limits<float>::min())
        return least;
    const float own = bio.GetBaseCharAttribute(CharAttributeType_AttackSpeed);
    return own > 0.0f ? own : 1.0f;
}

float Character::GetSpellCastSpeed() const
{
    return CapSpellCastSpeed(combatManager.ContributeSpellCastSpeed(GetTotalCharAttribute(CharAttributeType_SpellCastSpeed)));
}

// The record holds percentages of the base run speed. With a base of 4 and caps of 50 and 150 the
// range is 2 to 6, so 9 becomes 6.
float Character::CapAbsoluteRunSpeed(float value) const
{
    if (gGameEngine == nullptr)
        return value;
    const unsigned difficulty = gEngine != nullptr ? gEngine->GetGameInfo().GetDifficulty() : 0;
    const LoadTable& record = gGameEngine->GetDatabase();
    const float minimum = record.GetArrayReal("absoluteRunSpeedCapMin", difficulty, 0.0f);
    const float maximum = record.GetArrayReal("absoluteRunSpeedCapMax", difficulty, 0.0f);
    // Both caps must be above zero; if either is missing, the value passes unchanged.
    if (!(minimum > 0.0f) || !(maximum > 0.0f))
        return value;
    const float base = bio.GetBaseCharAttribute(CharAttributeType_RunSpeed);
    const float low = base * minimum * 0.01f;
    const float high = base * maximum * 0.01f;
    return value < low ? low : (value > high ? high : value);
}

void Character::ForceSpeedUpdate()
{
    // Zero elapsed time updates the bio without letting time pass, before the speeds are read.
    bio.Update(*this, 0);
    if (currentAnimationSet == nullptr)
        return;
    if (actionState == Character_ActionStateMove)
        currentAnimationSet->AdjustAnimation(*this, GetRunSpeed());
    else if (actionState == Character_ActionStateAttack)
        currentAnimationSet->AdjustAnimation(*this, GetAttackSpeed());
}

void Character::SkillWarmUp(unsigned reference, unsigned end)
{
    const bool started = skillManager.SkillWarmUp(reference, end);
    // A nonzero end finishes the warm-up whatever the skill manager returned, while a start needs
    // its consent. The flag changes before the update because GetRunSpeed picks its cap by it.
    if (end != 0 && skillWarmUp) {
        skillWarmUp = false;
        ForceSpeedUpdate();
    } else if (end == 0 && started) {
        skillWarmUp = true;
        ForceSpeedUpdate();
    }
}

// ---- Skills ----

void Character::GetActiveStatusSkills(std::vector<std::string>& names) const
{
    std::vector<uint32_t> ids;
    skillManager.GetActiveSkillList(ids);
    const std::vector<uint32_t>& temporary = skillManager.GetUITempSkillList();
    // The lists are joined without removing duplicates, so a skill in both gives its name twice.
    ids.insert(ids.end(), temporary.begin(), temporary.end());
    for (uint32_t id : ids) {
        const Skill* skill = ObjectManager::Get()->GetObject<Skill>(id);
        if (skill == nullptr)
            continue;
        if (skill->HasIconDisplay(GetObjectId()) || skill->IsTempTrackable(GetObjectId()))
            names.push_back(skill->GetObjectName());
    }
}

} // namespace GAME
