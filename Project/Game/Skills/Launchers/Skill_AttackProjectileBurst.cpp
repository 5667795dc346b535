/*
 * Fires a burst of projectiles spread over time from one activation. ActivateNow sets the launch
 * point, aim and spread and sends the first shot with the target's id; Update sends the others one
 * by one as the countdown runs out, each turned by a random angle. The launch point and aim stay
 * fixed for the burst, so later shots don't follow a caster or target that moves. StopSkill
 * cancels the shots not yet sent.
 */
#include "Game/Skills/Launchers/Skill_AttackProjectileBurst.h"

#include <cmath>

#include "Engine/Math/Coords.h"
#include "Engine/Math/MathUtil.h"
#include "Engine/Math/RandomUniform.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Launchers/LaunchPoint.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/Skills/SkillProfile_Modifiers.h"
#include "Game/Skills/SkillServicesBase.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_AttackProjectileBurst, SkillActivatedSpell)

namespace {

// A shot closer to the caster than this is pushed out along its facing.
constexpr float kBurstNearestAim = 4.0f;

bool BurstIsFinite(const Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

void BurstFace(Character& character, const WorldVec3& point)
{
    const WorldCoords coords = character.GetCoords();
    Vec3 toward = point - coords.GetOrigin();
    // Turning only about the vertical keeps the character upright. A point straight above or below
    // leaves no direction, so the facing stays as it is.
    toward.y = 0.0f;
    if (!BurstIsFinite(toward) || toward.LengthSquared() < 1e-6f)
        return;
    const WorldCoords facing = WorldCoords::LookIn(coords.GetOrigin(), toward, Vec3(0.0f, 1.0f, 0.0f));
    if (World* world = World::GetCurrent(); world != nullptr && coords.GetRegion() != nullptr)
        world->SetCoords(&character, facing);
}

} // namespace

Skill_AttackProjectileBurst::Skill_AttackProjectileBurst()
{
    kindLabel = "^bProjectile Burst Attack";
    primary = false;
    secondary = true;
}

void Skill_AttackProjectileBurst::DrawCountdown()
{
    countdown = gGameEngine != nullptr ? gGameEngine->GetRandomGen().IGenerate(minDelay, maxDelay) : minDelay;
}

void Skill_AttackProjectileBurst::ActivateNow(Character& character, const Name& event, uint32_t targetId,
                                              const WorldVec3& targetPosition)
{
    SkillServicesBase* services = GetManager()->GetSkillServices();
    if (services != nullptr && gGameEngine != nullptr) {
        aim = targetPosition;
        if (const Character* target = ResolveValidateTarget(targetId); target != nullptr)
            aim = target->GetCoords().GetOrigin();
        if (!LauncherAlternateSource(*this, launch)) {
            const Vec3 toward = aim - character.GetCoords().GetOrigin();
            // The turn comes first, because the push-out below uses the facing it sets and the
            // launch coordinates are read after both.
            if (BurstIsFinite(toward))
                BurstFace(character, aim);
            // An aim 3 units away gives 9, below 16, so it moves to 4 units straight ahead. The
            // finite test is needed because a comparison with NaN is false and would let such an
            // aim through.
            if (!BurstIsFinite(toward) || toward.LengthSquared() < kBurstNearestAim * kBurstNearestAim) {
                aim = character.GetCoords().GetOrigin();
                aim.TranslateInRegion(character.GetCoords().GetZAxis() * kBurstNearestAim);
                BurstFace(character, aim);
            }
            launch = character.GetCoords();
            launch.SetOrigin(GetCoordsFromCallback(character, event).GetOrigin());
        }
        const SkillProfile_Modifiers& shape = GetSkillProfile()->GetSkillModifierData(GetCurrentLevel());
        spread = shape.projectileLaunchRotation;
        shotsLeft = shape.projectileLaunchNumber;
        services->SendCreateProjectile(this, launch, targetId, aim, gGameEngine->GetRandomSeed(), 0);
        // The first shot is already sent, so a launch number of 3 leaves 2 for Update, and 1 or
        // less leaves none.
        --shotsLeft;
        DrawCountdown();
    }
    // Played once per burst, since CreateProjectile here makes no sound, and even when no shot
    // could be sent.
    PlayHitSound(character.GetCoords().GetOrigin());
}

void Skill_AttackProjectileBurst::Update(Character& character, int ms)
{
    SkillActivatedSpell::Update(character, ms);
    SkillServicesBase* services = GetManager()->GetSkillServices();
    if (services == nullptr || gGameEngine == nullptr || shotsLeft <= 0)
        return;
    countdown -= ms;
    // Fires only below zero: a countdown of 100 with 50 ms updates goes 50, 0, -50 and fires on
    // the third. One shot goes out per update, and the overrun is dropped when the next delay is
    // drawn.
    if (countdown >= 0)
        return;
    RandomUniform& random = gGameEngine->GetRandomGen();
    const float degrees = random.FGenerate(-spread, spread);
    const Coords turn = Coords::FromAxisAngle(Vec3(0.0f, 1.0f, 0.0f), DegreesToRadians(degrees));
    WorldVec3 shot = launch.GetOrigin();
    // Rotates the line from launch to aim about the vertical, so the shot keeps its distance and
    // height. It is sent with target id 0, as it no longer points at the first shot's target.
    shot.TranslateInRegion(turn.TransformVector(aim - launch.GetOrigin()));
    ClearHitIteration();
    services->SendCreateProjectile(this, launch, 0, shot, gGameEngine->GetRandomSeed(), 0);
    --shotsLeft;
    DrawCountdown();
}

void Skill_AttackProjectileBurst::CreateProjectile(Character& character, const WorldCoords& origin,
                                                   unsigned targetId, const WorldVec3& point, unsigned /*weaponId*/,
                                                   unsigned projectileId, unsigned seed)
{
    const std::string& record = GetProjectileName();
    if (LaunchProjectile(character, record, origin, targetId, point, 0, projectileId, seed, 0.0f) == nullptr)
        LauncherLogFailedProjectile(record, *this);
}

void Skill_AttackProjectileBurst::StopSkill(Character& character)
{
    SkillActivatedSpell::StopSkill(character);
    shotsLeft = 0;
    countdown = 0;
}

} // namespace GAME
