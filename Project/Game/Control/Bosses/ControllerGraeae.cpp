/*
 * Passes one eye around a group of controllers that find each other through a static list. Each
 * update checks whether anyone holds the eye, lets a living sister claim it if not, and has the
 * holder hand it on after a random time. Taking or losing it swaps skill slots and behaviour
 * chances between two sets, one saved at the initial update and one read from the record. The
 * initial update must therefore come before the first exchange. Dying and death also hand the eye
 * on.
 */
#include "Game/Control/Bosses/ControllerGraeae.h"

#include <algorithm>

#include "Engine/Framework/Engine.h"
#include "Engine/Math/RandomUniform.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/CharConfigCommand.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/TargetLeadingData.h"

namespace GAME {

GAME_REGISTER_CLASS(ControllerGraeae, ControllerMonster)

std::vector<ControllerGraeae*> ControllerGraeae::s_vGraeaes;
// While true, taking the eye leaves out the chained skill; the first successful switch-on clears
// it for the whole group.
bool ControllerGraeae::s_bFirstFire = true;

namespace {

Skill* GraeaeSkill(uint32_t id)
{
    return id != 0 ? ObjectManager::Get()->GetObject<Skill>(id) : nullptr;
}

int GraeaeDifficulty()
{
    // Saving and setting the lead chance both use this value as the key, so they address the same
    // entry.
    return gGameEngine != nullptr ? static_cast<int>(gGameEngine->GetGameDifficulty()) : 0;
}

void GraeaeLog(const char* text)
{
    if (gEngine != nullptr)
        gEngine->Log(LogPriorityInfo, "%s", text);
}

} // namespace

ControllerGraeae::ControllerGraeae()
{
    AddToList(this);
}

ControllerGraeae::~ControllerGraeae()
{
    // The list holds plain pointers, so a controller has to leave it before it is gone, or the
    // others would go on reading it.
    RemoveFromList(this);
}

void ControllerGraeae::AddToList(ControllerGraeae* sister)
{
    // A new group starts with its first switch still to come.
    if (s_vGraeaes.empty())
        s_bFirstFire = true;
    s_vGraeaes.push_back(sister);
}

void ControllerGraeae::RemoveFromList(ControllerGraeae* sister)
{
    s_vGraeaes.erase(std::remove(s_vGraeaes.begin(), s_vGraeaes.end(), sister), s_vGraeaes.end());
}

void ControllerGraeae::Load(const LoadTable& table)
{
    ControllerMonster::Load(table);
    eyeTimeMin = table.GetFloat("eyeTimeMin", 0.0f);
    eyeTimeMax = table.GetFloat("eyeTimeMax", 0.0f);
    eyeFleeChance = table.GetInt("eyeFleeChance", 0);
    eyeDodgeChance = table.GetInt("eyeDodgeChance", 0);
    // The record gives a percentage: 35 becomes 0.35. The other chances stay whole numbers.
    eyeLeadChance = static_cast<float>(table.GetInt("eyeLeadChance", 0)) * 0.01f;
    eyeRandomRepositionChance = table.GetInt("eyeRandomRepositionChance", 0);
}

void ControllerGraeae::RegisterStates()
{
    ControllerMonster::RegisterStates();
    AddState("Dying", new ControllerGraeaeStateDying(this));
    AddState("Dead", new ControllerGraeaeStateDead(this));
    AddTemporaryState("ToggleEye", new ControllerGraeaeStateToggleEye(this));
}

void ControllerGraeae::InitialUpdate()
{
    ControllerAI::InitialUpdate();
    // Saves all five slots, then empties them, so that each set can be handed out on its own. Slot
    // 0 supplies the normal attack with the eye, 1 and 4 belong to the holder, 2 is the eye skill
    // itself, and 3 is for a sister without the eye.
    for (int i = 0; i < 5; ++i) {
        if (const SpecialAttackSkill* entry = GetSpecialAttackSkillInfo(i); entry != nullptr)
            savedSpecialAttacks[static_cast<size_t>(i)] = *entry;
        SetSpecialAttackSkill(i, SpecialAttackSkill());
    }
    ownNormalAttack = GetNormalSkillId();
    SetSpecialAttackSkill(3, savedSpecialAttacks[3]);
    // These must be read before the first GetEye, which overwrites them; LoseEye puts them back.
    savedFleeChance = GetFleeChance();
    savedDodgeChance = static_cast<int>(GetDodgeChance());
    savedLeadChance = GetLeadChance(GraeaeDifficulty());
    savedRandomRepositionChance = GetRandomRepositionChance();
}

void ControllerGraeae::Update(int ms)
{
    ControllerMonster::Update(ms);
    const bool eyeHeld = std::any_of(s_vGraeaes.begin(), s_vGraeaes.end(),
                                     [](const ControllerGraeae* sister) { return sister->hasEye; });
    // Only a living sister picks up a lost eye: a fallen one would keep it
    // from the others for good.
    const Character* own = GetCharacter();
    if (!eyeHeld && own != nullptr && own->IsAlive())
        GetEye();
    if (!hasEye)
        return;
    // Counts in seconds. With a minimum of 10 and a maximum of 20, nothing happens before 10, then
    // each update hands the eye on if it draws 0, and past 20 it is handed on without luck. If no
    // other sister lives, the holder keeps it and tries again next update.
    eyeTime += static_cast<float>(ms) * 0.001f;
    if (eyeTime < eyeTimeMin)
        return;
    const bool roll = gGameEngine != nullptr && gGameEngine->GetRandomGen().IGenerate(0, 100) == 0;
    if (roll || eyeTime > eyeTimeMax)
        GiveEye(false);
}

void ControllerGraeae::ApplyChances(int flee, int dodge, float lead, int reposition)
{
    SetFleeChance(flee);
    SetDodgeChance(dodge);
    SetLeadChance(GraeaeDifficulty(), lead);
    SetRandomRepositionChance(reposition);
}

void ControllerGraeae::GetEye()
{
    GraeaeLog("ControllerGraeae::GetEye()");
    eyeTime = 0.0f;
    hasEye = true;
    SetNormalAttackSkill(savedSpecialAttacks[0].skillId);
    SetSpecialAttackSkill(1, savedSpecialAttacks[1]);
    SetSpecialAttackSkill(3, SpecialAttackSkill());
    SetSpecialAttackSkill(4, savedSpecialAttacks[4]);
    ToggleEyeSkill(true, false);
    ApplyChances(eyeFleeChance, eyeDodgeChance, eyeLeadChance, eyeRandomRepositionChance);
}

void ControllerGraeae::LoseEye(bool)
{
    GraeaeLog("ControllerGraeae::LoseEye()");
    // Mirrors GetEye slot by slot: a slot changed in one has to be changed in the other, or a
    // sister keeps skills from the wrong set.
    hasEye = false;
    SetNormalAttackSkill(ownNormalAttack);
    SetSpecialAttackSkill(1, SpecialAttackSkill());
    SetSpecialAttackSkill(3, savedSpecialAttacks[3]);
    SetSpecialAttackSkill(4, SpecialAttackSkill());
    // Forced, so the eye skill is used even if it already seems to be off.
    ToggleEyeSkill(false, true);
    ApplyChances(savedFleeChance, savedDodgeChance, savedLeadChance, savedRandomRepositionChance);
}

void ControllerGraeae::GiveEye(bool forced)
{
    // The heir is found before anything is given up, so a last survivor keeps the eye. Losing
    // comes before getting, so two sisters never hold it at once.
    ControllerGraeae* next = GetNextGraeae();
    if (next == nullptr)
        return;
    LoseEye(forced);
    next->GetEye();
}

ControllerGraeae* ControllerGraeae::GetNextGraeae() const
{
    std::vector<ControllerGraeae*> living;
    for (ControllerGraeae* sister : s_vGraeaes) {
        if (sister == this)
            continue;
        const Character* character = sister->GetCharacter();
        if (character != nullptr && character->IsAlive())
            living.push_back(sister);
    }
    if (living.empty())
        return nullptr;
    const int last = static_cast<int>(living.size()) - 1;
    // With three living sisters the draw runs from 0 to 2; the clamp keeps the index inside the
    // list whatever comes back.
    const int drawn = gGameEngine != nullptr ? gGameEngine->GetRandomGen().IGenerate(0, last) : 0;
    return living[static_cast<size_t>(std::clamp(drawn, 0, last))];
}

void ControllerGraeae::UseSkillOnSelf(uint32_t skillId)
{
    Character* sister = GetCharacter();
    Skill* skill = GraeaeSkill(skillId);
    if (sister == nullptr || skill == nullptr)
        return;
    const uint32_t self = sister->GetObjectId();
    const WorldVec3 position = sister->GetCoords().GetOrigin();
    // Both ways of using the skill take this reference number, not the object id.
    const uint32_t reference = sister->GetSkillManager().GetSkillReferenceNumber(skillId);
    if (skill->GetSkillType() == Skill::Skill_TypeInstantCast)
        sister->Enqueue(new ActivateSkillConfigCmd(self, reference, self, position, "End"));
    else
        UseSkill(self, position, reference, 0, TargetLeadingData());
}

void ControllerGraeae::ToggleEyeSkill(bool on, bool forced)
{
    // Comes before the checks, so the pause is requested even when the eye skill cannot be used.
    AddTemporaryState("ToggleEye", ControllerAIStateData());
    Character* sister = GetCharacter();
    Skill* eye = GraeaeSkill(savedSpecialAttacks[2].skillId);
    if (sister == nullptr || eye == nullptr || !eye->IsSkillEnabled())
        return;
    // The same use of the skill serves for on and off, so using it when the state already matches
    // is avoided unless forced.
    if (eye->IsTrackable(sister->GetObjectId()) == on && !forced)
        return;
    // Clears the cooldown so that a recent switch does not hold up this one.
    eye->ReplaceCooldownTime(0.0f);
    UseSkillOnSelf(eye->GetObjectId());
    if (!on)
        return;
    if (!s_bFirstFire) {
        if (Skill* chain = GraeaeSkill(GetChainNextSkill()); chain != nullptr) {
            chain->ReplaceCooldownTime(0.0f);
            UseSkillOnSelf(chain->GetObjectId());
        }
    }
    s_bFirstFire = false;
}

void ControllerGraeae::Dead()
{
    Character* sister = GetCharacter();
    if (Skill* eye = GraeaeSkill(savedSpecialAttacks[2].skillId); eye != nullptr && sister != nullptr)
        eye->UnInstall(sister);
}

void ControllerGraeaeStateDying::OnBegin()
{
    ControllerMonsterStateDying::OnBegin();
    if (auto* sister = DynamicCast<ControllerGraeae>(GetController()); sister != nullptr && sister->HasEye())
        sister->GiveEye(true);
}

void ControllerGraeaeStateDead::OnBegin()
{
    ControllerMonsterStateDead::OnBegin();
    auto* sister = DynamicCast<ControllerGraeae>(GetController());
    if (sister == nullptr)
        return;
    // Usually the dying state has already passed the eye on; this covers a sister who still has
    // it.
    if (sister->HasEye())
        sister->GiveEye(true);
    // Last, because handing over the eye still uses the eye skill that this removes.
    sister->Dead();
}

void ControllerGraeaeStateToggleEye::OnUpdate(int ms)
{
    timeLeft -= ms;
    if (timeLeft <= 0)
        SetDone(true);
}

} // namespace GAME
