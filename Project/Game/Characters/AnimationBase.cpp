/*
 * Plays model animations through three kinds of holder: a single entry, a weighted random pool and
 * a set chosen by name. An AnimationEntry pairs a loaded animation with its speed scale and does
 * the work on the Actor. The pool and the named set remember what Play chose, and later pose,
 * speed, length and callback calls go to that entry. AddAnimation loads through the graphics
 * engine, and the holders' destructors unload again.
 */
#include "Game/Characters/AnimationBase.h"

#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Math/Rand15.h"
#include "Engine/Models/Actor.h"
#include "Engine/Models/GraphicsAnim.h"
#include "Engine/Models/SkeletalPose.h"

namespace GAME {

namespace {

GraphicsEngine* Graphics()
{
    return gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
}


} // namespace

// ---- Entries ----

bool AnimationEntry::Play(Actor& actor, float speed, bool loopFlag, unsigned count)
{
    // Both fields are set even when there is no animation, since HandleAnimationCallback reads
    // them later.
    loop = loopFlag;
    repetitions = static_cast<int>(count);
    if (animation == nullptr)
        return false;
    // A nonzero count also asks the actor to loop. The actor is not told the number;
    // HandleAnimationCallback counts the passes and tells its caller when they are used up.
    actor.PlayAnimation(0, animation, loop || count != 0, speed * speedScale, static_cast<int>(blendTime));
    return true;
}

// True means that another pass is due. With a count of 3, the "End" events return true, true, then
// false; with a count of 0 or 1 the first returns false. An endless loop and other events return
// false without counting.
bool AnimationEntry::HandleAnimationCallback(const Name& event)
{
    static const Name end = Name::Create("End");
    if (loop || event != end)
        return false;
    --repetitions;
    return repetitions > 0;
}

bool AnimationEntry::SetPose(Actor& actor, int frame) const
{
    if (animation == nullptr)
        return false;
    SkeletalPose pose;
    animation->GetFramePose(pose, static_cast<float>(frame), false);
    actor.SetPose(pose);
    return true;
}

bool AnimationEntry::SetLastPose(Actor& actor) const
{
    if (animation == nullptr)
        return false;
    // Frames count from 0, so an animation of length 30 ends on frame 29.
    return SetPose(actor, static_cast<int>(animation->GetLength()) - 1);
}

void AnimationEntry::AdjustAnimation(Actor& actor, float speed) const
{
    actor.SetAnimationSpeedMultiplier(0, speed * speedScale);
}

void AnimationEntry::PreLoad(ResourcePriority priority) const
{
    if (animation != nullptr && gEngine != nullptr && gEngine->GetResourceLoader() != nullptr)
        gEngine->GetResourceLoader()->EnqueueResource(animation, priority, true, false);
}

int AnimationEntry::GetLength() const
{
    return animation != nullptr ? static_cast<int>(animation->GetLength()) : 0;
}

int AnimationEntry::GetFrameRate() const
{
    return animation != nullptr ? animation->GetFrameRate() : 0;
}

// Divides by the scale where Play multiplies by it: an animation's 900 at scale 1.5 gives 600. The
// test for 0 keeps the division defined.
float AnimationEntry::GetAnimSpeed() const
{
    if (animation == nullptr || speedScale == 0.0f)
        return 0.0f;
    return animation->GetAnimSpeed() / speedScale;
}

void AnimationEntry::Release()
{
    if (animation != nullptr)
        if (GraphicsEngine* graphics = Graphics(); graphics != nullptr)
            graphics->UnloadAnimation(animation);
    // Cleared even when no graphics engine is left to unload it, so a second Release does nothing.
    animation = nullptr;
}

// Null without an engine or graphics engine, so callers have to expect a missing animation.
const GraphicsAnim* AnimationBase::Load(const std::string& file)
{
    GraphicsEngine* graphics = Graphics();
    return graphics != nullptr ? graphics->LoadAnimation(file) : nullptr;
}

// ---- Single ----

AnimationSingle::~AnimationSingle()
{
    entry.Release();
}

bool AnimationSingle::Play(Actor& actor, const Name& /*selector*/, float speed, bool loop, unsigned repetitions)
{
    return entry.Play(actor, speed, loop, repetitions);
}

bool AnimationSingle::HandleAnimationCallback(Actor& /*actor*/, const Name& event)
{
    return entry.HandleAnimationCallback(event);
}

void AnimationSingle::AddAnimation(const std::string& animationFile, float speedScale, float weight,
                                   const char* /*reference*/)
{
    // The first animation that loads is kept and later ones are ignored. A failed load leaves the
    // pointer null, so the next call may try again.
    if (animationFile.empty() || entry.animation != nullptr)
        return;
    entry.animation = Load(animationFile);
    entry.speedScale = speedScale;
    entry.weight = weight;
}

// ---- Pool ----

AnimationPool::~AnimationPool()
{
    for (AnimationEntry& entry : entries)
        entry.Release();
}

// An index outside the list gives null, which the callers turn into false, 0, null or no action.
// The pointer leads into the vector, so it must not be held across AddAnimation, which may move
// the entries.
AnimationEntry* AnimationPool::Current()
{
    if (lastPlayed < 0 || lastPlayed >= static_cast<int>(entries.size()))
        return nullptr;
    return &entries[static_cast<std::size_t>(lastPlayed)];
}

// Picks the first entry whose running weight sum reaches the roll. With weights 1 and 3 the total
// is 4: a roll of 0.5 picks entry 0, while 2.5 passes the sum of 1 and picks entry 1. If no sum
// reaches the roll, entry 0 is used.
bool AnimationPool::Play(Actor& actor, const Name& /*selector*/, float speed, bool loop, unsigned repetitions)
{
    const float roll = static_cast<float>(Rand15()) / static_cast<float>(kRand15Max) * totalWeight;
    int chosen = 0;
    float sum = 0.0f;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        sum += entries[i].weight;
        if (sum >= roll) {
            chosen = static_cast<int>(i);
            break;
        }
    }
    // Stored before playing, so that Current finds the new choice. In an empty pool index 0 is out
    // of range and Play returns false.
    lastPlayed = chosen;
    AnimationEntry* entry = Current();
    return entry != nullptr && entry->Play(actor, speed, loop, repetitions);
}

bool AnimationPool::SetLastPose(Actor& actor)
{
    AnimationEntry* entry = Current();
    return entry != nullptr && entry->SetLastPose(actor);
}

bool AnimationPool::SetPose(Actor& actor, int frame)
{
    AnimationEntry* entry = Current();
    return entry != nullptr && entry->SetPose(actor, frame);
}

bool AnimationPool::HandleAnimationCallback(Actor& /*actor*/, const Name& event)
{
    AnimationEntry* entry = Current();
    return entry != nullptr && entry->HandleAnimationCallback(event);
}

void AnimationPool::AddAnimation(const std::string& animationFile, float speedScale, float weight,
                                 const char* /*reference*/)
{
    if (animationFile.empty())
        return;
    const GraphicsAnim* animation = Load(animationFile);
    // A failed load adds neither an entry nor weight, so the roll cannot land on a missing
    // animation.
    if (animation == nullptr) {
        if (gEngine != nullptr)
            gEngine->Log(LogPriorityWarning, "AnimationPool:: Unable to load animation (%s)", animationFile.c_str());
        return;
    }
    AnimationEntry entry;
    entry.animation = animation;
    entry.speedScale = speedScale;
    entry.weight = weight;
    entries.push_back(entry);
    // Has to grow with every entry, because Play scales its roll by this total.
    totalWeight += weight;
}

void AnimationPool::AdjustAnimation(Actor& actor, float speed)
{
    if (AnimationEntry* entry = Current(); entry != nullptr)
        entry->AdjustAnimation(actor, speed);
}

// Queues the whole pool, since the next roll may choose any entry.
void AnimationPool::PreLoad(ResourcePriority priority)
{
    for (const AnimationEntry& entry : entries)
        entry.PreLoad(priority);
}

int AnimationPool::GetLength()
{
    AnimationEntry* entry = Current();
    return entry != nullptr ? entry->GetLength() : 0;
}

int AnimationPool::GetFrameRate()
{
    AnimationEntry* entry = Current();
    return entry != nullptr ? entry->GetFrameRate() : 0;
}

// Averages over the pool instead of reading the last played entry: 600 and 1000 give 800. An entry
// with a speed scale of 0 adds nothing but still counts in the divisor.
float AnimationPool::GetAnimSpeed()
{
    if (entries.empty())
        return 0.0f;
    float sum = 0.0f;
    for (const AnimationEntry& entry : entries)
        sum += entry.GetAnimSpeed();
    return sum / static_cast<float>(entries.size());
}

const GraphicsAnim* AnimationPool::GetAnimation()
{
    AnimationEntry* entry = Current();
    return entry != nullptr ? entry->animation : nullptr;
}

// ---- Selected ----

AnimationSelected::~AnimationSelected()
{
    for (auto& entry : entries)
        entry.second.Release();
}

// The found key must also equal the selected name. A name without an entry gives null, handled by
// the callers as in the pool.
AnimationEntry* AnimationSelected::Current()
{
    auto found = entries.find(selected);
    return found != entries.end() && found->first == selected ? &found->second : nullptr;
}

bool AnimationSelected::Play(Actor& actor, const Name& selector, float speed, bool loop, unsigned repetitions)
{
    auto found = entries.find(selector);
    if (found == entries.end() || found->first != selector)
        return false;
    // Changed after the lookup succeeds, so an unknown selector leaves the previous choice current
    // for poses and callbacks.
    selected = selector;
    return found->second.Play(actor, speed, loop, repetitions);
}

bool AnimationSelected::SetLastPose(Actor& actor)
{
    AnimationEntry* entry = Current();
    return entry != nullptr && entry->SetLastPose(actor);
}

bool AnimationSelected::SetPose(Actor& actor, int frame)
{
    AnimationEntry* entry = Current();
    return entry != nullptr && entry->SetPose(actor, frame);
}

bool AnimationSelected::HandleAnimationCallback(Actor& /*actor*/, const Name& event)
{
    AnimationEntry* entry = Current();
    return entry != nullptr && entry->HandleAnimationCallback(event);
}

void AnimationSelected::AddAnimation(const std::string& animationFile, float speedScale, float weight,
                                     const char* reference)
{
    if (animationFile.empty())
        return;
    if (reference == nullptr || *reference == '\0') {
        if (gEngine != nullptr)
            gEngine->Log(LogPriorityWarning, "AnimationSelected: Invalid reference (%s) name for animation (%s)",
                         reference != nullptr ? reference : "", animationFile.c_str());
        return;
    }
    const Name key = Name::Create(reference);
    // The first animation for a name wins. Testing before Load avoids loading one that no entry
    // would hold and Release would never reach.
    if (entries.find(key) != entries.end())
        return;
    const GraphicsAnim* animation = Load(animationFile);
    // The name stays free after a failed load, so a later call can still fill it.
    if (animation == nullptr)
        return;
    AnimationEntry entry;
    entry.animation = animation;
    entry.speedScale = speedScale;
    entry.weight = weight;
    entries.emplace(key, entry);
}

void AnimationSelected::AdjustAnimation(Actor& actor, float speed)
{
    if (AnimationEntry* entry = Current(); entry != nullptr)
        entry->AdjustAnimation(actor, speed);
}

void AnimationSelected::PreLoad(ResourcePriority priority)
{
    for (const auto& entry : entries)
        entry.second.PreLoad(priority);
}

int AnimationSelected::GetLength()
{
    AnimationEntry* entry = Current();
    return entry != nullptr ? entry->GetLength() : 0;
}

int AnimationSelected::GetFrameRate()
{
    AnimationEntry* entry = Current();
    return entry != nullptr ? entry->GetFrameRate() : 0;
}

// Unlike the pool's average, this is the selected entry's own figure, or 0 when nothing matches.
float AnimationSelected::GetAnimSpeed()
{
    AnimationEntry* entry = Current();
    return entry != nullptr ? entry->GetAnimSpeed() : 0.0f;
}

const GraphicsAnim* AnimationSelected::GetAnimation()
{
    AnimationEntry* entry = Current();
    return entry != nullptr ? entry->animation : nullptr;
}

} // namespace GAME
