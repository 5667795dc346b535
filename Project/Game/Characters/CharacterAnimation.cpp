/*
 * Chooses which AnimationSet a character plays from, hands out the events its animations raise,
 * and adjusts the pose afterwards. The hand state picks a slot in animationSets, and
 * currentAnimationSet points at the slot in use; playing, event handling and queries go through
 * that pointer, which may be null. AllocateAnimSets has to come before LoadAnimations, which
 * passes on the sets that exist by then. An event goes to the current set first and, if not
 * consumed there, on to sounds, footsteps or the action handler, then to the controller and Actor.
 */
#include "Game/Characters/Character.h"

#include <cmath>

#include "Engine/Audio/SoundPak.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Models/GraphicsMeshInstance.h"
#include "Engine/Models/SkeletalPose.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/Effects/DecalTypeMgr.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldIntersection.h"
#include "Engine/World/WorldRay.h"
#include "Game/Characters/CharAnimationTable.h"
#include "Game/Characters/CharacterActionHandler.h"
#include "Game/Control/ControllerBaseCharacter.h"
#include "Game/Characters/RegionWorld.h"

namespace GAME {

namespace {

// The set (in member order) that each hand state plays through.
constexpr int kSetOfHandState[Character::kNumAnimationSets] = {0, 1, 2, 4, 3, 5, 7, 6};

// Gives -1 for a state outside the table, and callers must check before indexing. The table is no
// identity: state 3 plays from set 4 and state 4 from set 3, and 6 and 7 are crossed in the same
// way.
int SetIndexOf(EquipManager_HandState handState)
{
    const int state = static_cast<int>(handState);
    return state >= 0 && state < Character::kNumAnimationSets ? kSetOfHandState[state] : -1;
}

// The surfaces that keep a footprint.
bool LeavesFootprint(PhysicsSurface surface)
{
    return surface == PhysicsSurface::Dirt || surface == PhysicsSurface::Sand || surface == PhysicsSurface::Snow ||
           surface == PhysicsSurface::Water;
}

} // namespace

// ---- Sets ----

void Character::AllocateAnimSets()
{
    // With all sets wanted, the empty slots are filled and the first set becomes current, whatever
    // the hands hold; SetAnimation can switch later.
    if (AllocateAllAnimSets()) {
        for (AnimationSet*& set : animationSets)
            if (set == nullptr)
                set = new AnimationSet();
        currentAnimationSet = animationSets[0];
        return;
    }
    // Otherwise only the set for the present hand state is made. The other slots may stay null,
    // and SetAnimation then keeps the current set when asked for one of them.
    const int index = SetIndexOf(combatManager.GetHandState());
    if (index < 0)
        return;
    // A reference to the slot, so that the new set is stored in the array and not just in a local
    // pointer.
    AnimationSet*& set = animationSets[static_cast<std::size_t>(index)];
    if (set == nullptr)
        set = new AnimationSet();
    currentAnimationSet = set;
}

void Character::LoadAnimations()
{
    const LoadTable* own = ObjectManager::Get()->LoadTableFile(GetObjectName());
    if (own == nullptr)
        return;
    // The same pointers as in animationSets, slot by slot, so the loaders work on the character's
    // own sets. Slots that were not allocated go along as null.
    WeaponStyleSets sets;
    for (std::size_t i = 0; i < sets.size(); ++i)
        sets[i] = animationSets[i];
    // A named table that cannot be read gives no animations; only an absent
    // name falls back to the character's own record.
    if (!LoadCharAnimationTable(own->GetValue("charAnimationTableName", ""), sets))
        LoadWeaponStyleAnimations(*own, sets);
    forcedUpdates = own->GetBool("forcedUpdates", false);
}

// Null can mean an unknown hand state or a slot that was not allocated. There is no fallback here,
// unlike in SetAnimation.
AnimationSet* Character::GetAnimationSet(EquipManager_HandState handState) const
{
    const int index = SetIndexOf(handState);
    return index < 0 ? nullptr : animationSets[static_cast<std::size_t>(index)];
}

void Character::SetAnimation(EquipManager_HandState handState)
{
    int index = SetIndexOf(handState);
    // An unknown hand state falls back to the first set, so the character keeps something to play.
    if (index < 0)
        index = 0;
    AnimationSet* set = animationSets[static_cast<std::size_t>(index)];
    // Leaving here for the set already in use matters: going on would cancel its running animation
    // for no change.
    if (set == nullptr || set == currentAnimationSet)
        return;
    // The old set has to be cancelled while the pointer still leads to it.
    if (currentAnimationSet != nullptr)
        currentAnimationSet->Cancel();
    currentAnimationSet = set;
}

const GraphicsAnim* Character::GetCurrentAnimation() const
{
    return currentAnimationSet != nullptr ? currentAnimationSet->GetAnimationBase().GetAnimation() : nullptr;
}

bool Character::CanPlayAnimation(AnimationSet_Type type) const
{
    return currentAnimationSet != nullptr && currentAnimationSet->DoesAnimationExist(type);
}

bool Character::CanWalk() const
{
    return CanPlayAnimation(AnimationSet_TypeWalk);
}

const GraphicsAnim* Character::LoadAnimation(const std::string& fileName)
{
    if (fileName.empty() || gEngine == nullptr || gEngine->GetGraphicsEngine() == nullptr)
        return nullptr;
    return gEngine->GetGraphicsEngine()->LoadAnimation(fileName);
}

// ---- Events ----

void Character::AnimationCallback(int channel, const Name& event)
{
    // Only channel 0 drives the character's own logic; the other channels go straight to Actor.
    if (channel != 0) {
        Actor::AnimationCallback(channel, event);
        return;
    }
    // An event the set consumes stops here: the controller and Actor do not see it either.
    if (currentAnimationSet != nullptr && currentAnimationSet->HandleAnimationCallback(*this, event))
        return;

    static const Name stopRotation = Name::Create("StopRotation");
    static const Name leftFoot = Name::Create("L Footstep");
    static const Name rightFoot = Name::Create("R Footstep");
    if (event == stopRotation) {
        // A sound tied to the event takes precedence. If "L Footstep" itself plays one, Footstep
        // is not called, so there is no surface sound and no print, and the action handler is not
        // told.
        rotateTowardsTarget = false;
    } else if (!animationSound.PlaySound(this, event, nullptr)) {
        if (event == leftFoot || event == rightFoot)
            Footstep(event == leftFoot);
        else if (actionHandler != nullptr)
            actionHandler->AnimationCallback(event);
    }
    // Reached after each branch above, so the controller also hears of footsteps, sounds and
    // StopRotation.
    if (ControllerBaseCharacter* controller = GetBaseController(); controller != nullptr)
        controller->HandleEvent(event);
    Actor::AnimationCallback(channel, event);
}

void Character::Footstep(bool left)
{
    World* world = WorldOf(GetRegion());
    if (world == nullptr || GetRegion() == nullptr)
        return;
    // The ray starts one full body height above the origin and goes straight down. With a height
    // of 2.0, ground level with the origin is hit at distance 2.0.
    const float height = 2.0f * GetRegionBoundingBox(false).halfExtents.y;
    WorldVec3 start = GetCoords().GetOrigin();
    start.TranslateInRegion(Vec3(0.0f, height, 0.0f));
    WorldIntersection hit;
    // The character's own body is no floor.
    world->GetIntersection(WorldRay(start, Vec3(0.0f, -1.0f, 0.0f)), hit, PhysicsSurface::None, false, this);
    // Ground a quarter unit or more below the origin counts as out of reach: at height 2.0, a hit
    // at 2.25 leaves neither sound nor print.
    if (!hit.IsHit() || hit.distance >= height + 0.25f)
        return;
    const int surface = static_cast<int>(hit.surface);
    // Surfaces count from 1 and sounds from 0, so surface 1 uses slot 0. Surface 0 and those
    // beyond the table are silent but can still take a print.
    if (surface >= 1 && surface <= kNumFootSounds) {
        const uint32_t soundId = footSounds[static_cast<std::size_t>(surface - 1)];
        if (auto* pak = ObjectManager::Get()->GetObject<SoundPak>(soundId); pak != nullptr) {
            pak->Play3D(GetCoords().GetOrigin(), false, true);
            pak->Track(GetObjectId());
        }
    }
    if (footPrint != nullptr && LeavesFootprint(hit.surface))
        world->PlaceDecal(GetFootCoords(left), footPrint, left ? 0x10000u : 0x30000u);
}

WorldCoords Character::GetFootCoords(bool left) const
{
    static const Name leftBone = Name::Create("Bone_L_Foot");
    static const Name rightBone = Name::Create("Bone_R_Foot");
    // Starts from the character's own coordinates so that all but the origin is kept; the foot
    // bone gives just the point.
    WorldCoords coords = GetCoords();
    WorldVec3 foot = GetBoneCoords(left ? leftBone : rightBone).GetOrigin();
    foot.TranslateToFloor(Vec3(0.0f, 0.0f, 0.0f));
    // The small lift has to follow the drop to the floor, which would otherwise undo it.
    foot.TranslateInRegion(Vec3(0.0f, 0.05f, 0.0f));
    coords.SetOrigin(foot);
    return coords;
}

// ---- Pose ----

void Character::TweakPose()
{
    // The base goes first, so the tweak below works on the pose it leaves.
    Actor::TweakPose();
    TweakPose_Breasts();
}

void Character::Update_TweakPose(int ms)
{
    // Milliseconds become seconds, then the most the curve may move in this update. At a rate of
    // 2.0, 50 ms allow a step of 0.1.
    const float step = static_cast<float>(ms) * 0.001f * spineCurveRate;
    const float remaining = spineCurveTarget - spineCurve;
    // Landing on the target when less than a step remains keeps the curve from swinging around it:
    // with a step of 0.1 and 0.04 to go, it ends exactly there.
    if (std::fabs(remaining) < step)
        spineCurve = spineCurveTarget;
    else
        spineCurve += remaining < 0.0f ? -step : step;
}

void Character::SetSpineCurve(float angle)
{
    // Only the target changes here; Update_TweakPose moves the curve towards it. The limit keeps
    // the sign: with a maximum of 0.5, an angle of -0.8 becomes -0.5.
    spineCurveTarget = std::fabs(angle) > spineCurveMax ? std::copysign(spineCurveMax, angle) : angle;
}

void Character::TweakPose_Breasts()
{
    // At 0 or less the animated bone is left as it is; at 1 or more the fixed transform replaces
    // it, and in between the support is the blend weight.
    if (breastSupport <= 0.0f || GetMeshInstance() == nullptr)
        return;
    static const Name bone = Name::Create("Bone_Boob");
    SkeletalPose& pose = GetMeshInstance()->GetSkeletalPose();
    if (!pose.ContainsBone(bone))
        return;
    const SkeletalPose::AffineParts identity;
    if (breastSupport >= 1.0f)
        pose.SetBone(bone, identity);
    else
        pose.SetBone(bone, SkeletalPose::Interpolate(pose.GetBone(bone), identity, breastSupport));
}

} // namespace GAME
