/*
 * Maps an animation type to one of 37 holders and forwards requests to it, so playing and posing
 * are the holder's work. A static table, indexed by the type's number, decides the holder's class,
 * its preload priority and the type's text name. The shared state is the current type: a
 * successful play sets it, and later callbacks and speed adjustments go to that type's holder.
 */
#include "Game/Characters/AnimationSet.h"

#include "Engine/Models/GraphicsAnim.h"

namespace GAME {

namespace {

struct TypeInfo
{
    const char* text;
    AnimationSet::HolderKind kind;
    bool highPriority;
};

using Kind = AnimationSet::HolderKind;

// Rows stand in the order of the enum's values, since a type's number is its index:
// AnimationSet_TypeAttack is 16, so row 16 must be Attack. A row moved or inserted on its own
// would give other types the wrong holder, name and priority.
const TypeInfo kTypes[AnimationSet::kNumTypes] = {
    {"None", Kind::Single, true},          {"AttackIdle", Kind::Pool, true},
    {"IdleTransition", Kind::Single, true}, {"LongIdle", Kind::Single, true},
    {"Fidget", Kind::Pool, false},         {"Run", Kind::Single, true},
    {"Walk", Kind::Single, true},          {"Pickup", Kind::Single, false},
    {"PassItem", Kind::Single, false},     {"Chat", Kind::Single, false},
    {"Stun", Kind::Single, false},         {"CriticalHit", Kind::Single, false},
    {"Die", Kind::Pool, true},             {"BuffSelf", Kind::Pool, false},
    {"BuffOther", Kind::Pool, false},      {"SpellCast", Kind::Single, false},
    {"Attack", Kind::Pool, true},          {"Special", Kind::Selected, false},
    {"Spawn", Kind::Single, true},         {"Respawn", Kind::Single, true},
    {"BeginMount", Kind::Single, false},   {"Mount", Kind::Single, false},
    {"Dismount", Kind::Single, false},     {"EndDismount", Kind::Single, false},
    {"AttTurnRight90", Kind::Single, true}, {"AttTurnLeft90", Kind::Single, true},
    {"AttTurnRight180", Kind::Single, true}, {"AttTurnLeft180", Kind::Single, true},
    {"TurnRight90", Kind::Single, true},   {"TurnLeft90", Kind::Single, true},
    {"TurnRight180", Kind::Single, true},  {"TurnLeft180", Kind::Single, true},
    {"Alert", Kind::Pool, true},           {"Waiting", Kind::Pool, true},
    {"Rally", Kind::Pool, true},           {"Emote", Kind::Pool, true},
    {"Flee", Kind::Pool, true},
};

// -1 and 37 both give 0, while 36 stays 36, so the result can index the table and the holders
// without another check.
int IndexOf(AnimationSet_Type type)
{
    const int index = static_cast<int>(type);
    return index < 0 || index >= AnimationSet::kNumTypes ? 0 : index;
}

} // namespace

AnimationSet::AnimationSet()
{
    for (int i = 0; i < kNumTypes; ++i) {
        switch (kTypes[i].kind) {
        case Kind::Single: holders[static_cast<std::size_t>(i)] = std::make_unique<AnimationSingle>(); break;
        case Kind::Pool: holders[static_cast<std::size_t>(i)] = std::make_unique<AnimationPool>(); break;
        case Kind::Selected: holders[static_cast<std::size_t>(i)] = std::make_unique<AnimationSelected>(); break;
        }
    }
    // Both calls need the holders made by the loop. Spawn gets a blend time of 0 in place of the
    // entry's default of 250.
    holders[AnimationSet_TypeSpawn]->SetAnimationBlendTime(0.0f);
    // Type 0 is the fallback for out-of-range types and the current type before the first play, so
    // it is given an animation from the start.
    holders[AnimationSet_TypeNone]->AddAnimation(GraphicsAnim::GetDefaultName(), 1.0f, 0.0f, "");
}

AnimationSet::~AnimationSet() = default;

AnimationBase& AnimationSet::GetAnimationBase(AnimationSet_Type type) const
{
    return *holders[static_cast<std::size_t>(IndexOf(type))];
}

void AnimationSet::AddAnimation(AnimationSet_Type type, const std::string& file, float speedScale, float weight,
                                const char* reference)
{
    GetAnimationBase(type).AddAnimation(file, speedScale, weight, reference);
}

bool AnimationSet::PlayAnimation(Actor& actor, AnimationSet_Type type, const Name& selector, float speed, bool loop,
                                 unsigned repetitions)
{
    if (!GetAnimationBase(type).Play(actor, selector, speed, loop, repetitions))
        return false;
    // Stored after bounds correction: playing type 40 runs holder 0 and records 0. A failed play
    // has already returned and leaves the previous type current.
    currentType = static_cast<AnimationSet_Type>(IndexOf(type));
    return true;
}

bool AnimationSet::HandleAnimationCallback(Actor& actor, const Name& event)
{
    return GetAnimationBase(currentType).HandleAnimationCallback(actor, event);
}

void AnimationSet::AdjustAnimation(Actor& actor, float speed)
{
    GetAnimationBase(currentType).AdjustAnimation(actor, speed);
}

bool AnimationSet::SetAnimationPose(Actor& actor, AnimationSet_Type type, int frame)
{
    return GetAnimationBase(type).SetPose(actor, frame);
}

bool AnimationSet::SetLastPost(Actor& actor, AnimationSet_Type type)
{
    return GetAnimationBase(type).SetLastPose(actor);
}

void AnimationSet::PreLoad()
{
    for (int i = 0; i < kNumTypes; ++i)
        holders[static_cast<std::size_t>(i)]->PreLoad(GetPreloadPriority(static_cast<AnimationSet_Type>(i)));
}

std::string AnimationSet::GetAnimTypeAsText(AnimationSet_Type type)
{
    // An out-of-range type gives an empty text here, not the name None that IndexOf would lead to.
    const int index = static_cast<int>(type);
    return index < 0 || index >= kNumTypes ? std::string() : std::string(kTypes[index].text);
}

AnimationSet_Type AnimationSet::GetAnimTextAsType(const std::string& text)
{
    // The match is exact and case-sensitive: "Run" gives 5, while "run" ends at type None, the
    // same answer as for "None" itself.
    for (int i = 0; i < kNumTypes; ++i)
        if (text == kTypes[i].text)
            return static_cast<AnimationSet_Type>(i);
    return AnimationSet_TypeNone;
}

AnimationSet::HolderKind AnimationSet::GetHolderKind(AnimationSet_Type type)
{
    return kTypes[IndexOf(type)].kind;
}

ResourcePriority AnimationSet::GetPreloadPriority(AnimationSet_Type type)
{
    return kTypes[IndexOf(type)].highPriority ? ResourcePriority::High : ResourcePriority::Normal;
}

std::size_t AnimationSet::CalculateAllocatedMemory() const
{
    std::size_t bytes = 0;
    // Single holders keep their entry inside themselves and the base reports 0 for them; what is
    // counted is the entry storage of the other two kinds.
    for (int i = 0; i < kNumTypes; ++i)
        if (kTypes[i].kind != Kind::Single)
            bytes += holders[static_cast<std::size_t>(i)]->CalculateAllocatedMemory();
    return bytes;
}

} // namespace GAME
