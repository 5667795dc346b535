/*
 * Loads a decoration's animations, sounds and attachments from its record, then keeps them going.
 * InitialUpdate plays the idle animation, and each "End" event on channel 0 makes
 * AnimationCallback draw the next one, so the cycle sustains itself through PlayNext. UpdateSelf
 * moves the sounds along and eases the fade towards the state set by SetVisible or SetInvisible.
 * Attached objects are remembered by id, not by pointer.
 */
#include "Game/Creatures/Decoration.h"

#include <algorithm>

#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Math/Coords.h"
#include "Engine/Math/Rand15.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/BoundingVolume.h"

namespace GAME {

GAME_REGISTER_CLASS(Decoration, Actor)

namespace {

// Linear mapping of the draw: 0 gives low and kRand15Max gives high, so both ends can come up.
float DecorationRandomReal(float low, float high)
{
    return low + static_cast<float>(Rand15()) / static_cast<float>(kRand15Max) * (high - low);
}

} // namespace

Decoration::Decoration()
{
    SetPhysicsType(PhysicsTypeNone);
}

Decoration::~Decoration()
{
    UnloadAnimations();
}

void Decoration::UnloadAnimations()
{
    // With no engine or graphics engine nothing is unloaded, but the pointers are still cleared
    // below, so a second call finds nothing to release.
    GraphicsEngine* graphics = gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
    if (graphics != nullptr) {
        if (idleAnimation != nullptr)
            graphics->UnloadAnimation(idleAnimation);
        for (const auto& [animation, chance] : randomAnimations)
            graphics->UnloadAnimation(animation);
    }
    idleAnimation = nullptr;
    currentAnimation = nullptr;
    randomAnimations.clear();
}

void Decoration::Load(const LoadTable& table)
{
    Actor::Load(table);
    // Releases what an earlier Load acquired before the pointers are overwritten; on the first
    // call there is nothing to release.
    UnloadAnimations();
    idleAnimation = table.LoadAnimation("animation");
    allowPathing = table.GetBool("allowPathing", false);
    for (int i = 1; i <= kRandomAnimations; ++i) {
        const std::string key = "animation" + std::to_string(i);
        const float chance = table.GetFloat((key + "Chance").c_str(), 0.0f);
        // Tested before loading, so a variation that could not be drawn is never acquired and
        // needs no unloading.
        if (chance <= 0.0f)
            continue;
        if (const GraphicsAnim* animation = table.LoadAnimation(key.c_str()))
            randomAnimations.emplace_back(animation, chance);
    }
    ambient.Load(table);
    periodic.Load(table);
    for (int i = 1; i <= kDecorationSounds; ++i) {
        const std::string key = "decorationSound" + std::to_string(i);
        const std::string record = table.GetValue(key, "");
        const float chance = table.GetFloat((key + "Chance").c_str(), 0.0f);
        // The sound is filed under its own key, such as "decorationSound1", and AnimationCallback
        // hands event names to the same collection.
        if (!record.empty() && chance != 0.0f)
            animationSounds.AddSound(Name::Create(key.c_str()), record.c_str(), chance);
    }

    // Only the attachments below need the object manager; everything above is already loaded if it
    // is absent.
    ObjectManager* objects = ObjectManager::Get();
    if (objects == nullptr)
        return;
    // One candidate of the set pairs is drawn; an empty pair in the range
    // means nothing is attached.
    std::string names[kAttachCandidates];
    std::string points[kAttachCandidates];
    int last = -1;
    for (int i = 0; i < kAttachCandidates; ++i) {
        names[i] = table.GetValue("attachObjectName" + std::to_string(i + 1), "");
        points[i] = table.GetValue("attachPoint" + std::to_string(i + 1), "");
        if (!names[i].empty())
            last = i;
    }
    if (last >= 0) {
        // The draw covers slots 0 to last, gaps included. With only the first and third names set,
        // last is 2 and the draw is 0, 1 or 2, so about one time in three slot 1 comes up and
        // nothing is attached.
        const int drawn = Rand15() % (last + 1);
        if (!names[drawn].empty()) {
            Object* made = objects->CreateObjectFromFile(names[drawn]);
            if (Entity* entity = DynamicCast<Entity>(made)) {
                Attach(entity, Coords(), points[drawn].c_str(), false, false);
                attachedObject = entity->GetObjectId();
            } else if (made != nullptr) {
                // The record made an object that is not an Entity; it cannot be attached, so it is
                // destroyed here rather than left without an owner.
                objects->DestroyObjectEx(made, __FILE__, __LINE__);
            }
        }
    }
    if (const std::string volume = table.GetValue("boundingVolume", ""); !volume.empty()) {
        Object* made = objects->CreateObjectFromFile(volume);
        if (BoundingVolume* entity = DynamicCast<BoundingVolume>(made)) {
            Attach(entity, Coords(), "", false, false);
            boundingVolume = entity->GetObjectId();
        } else if (made != nullptr) {
            objects->DestroyObjectEx(made, __FILE__, __LINE__);
        }
    }
}

bool Decoration::PreLoad(int elapsedMs, bool force)
{
    if (!Actor::PreLoad(elapsedMs, force))
        return false;
    // The animations were loaded with the record; the sounds still stream.
    animationSounds.PreLoad();
    ambient.PreLoad();
    periodic.PreLoad();
    return true;
}

void Decoration::InitialUpdate()
{
    Actor::InitialUpdate();
    ambient.StartSound(false);
    periodic.StartSound();
    // Without an idle animation the cycle never begins, and GetRandomAnimation returns null as
    // well, so variations alone do not play.
    if (idleAnimation != nullptr)
        PlayNext(idleAnimation);
}

void Decoration::PlayNext(const GraphicsAnim* animation)
{
    currentAnimation = animation;
    PlayAnimation(0, animation, false, 1.0f, kBlendMs);
}

const GraphicsAnim* Decoration::GetRandomAnimation() const
{
    if (idleAnimation == nullptr)
        return nullptr;
    const float roll = DecorationRandomReal(0.0f, 100.0f);
    float before = 0.0f;
    for (const auto& [animation, chance] : randomAnimations) {
        // Walks the chances as adjoining bands. With chances 30 and 20, a roll of 45 misses the
        // first (45 > 30), then 45 - 30 = 15 is within 20 and picks the second; a roll of 60
        // passes both and falls back to idle. Once the chances add up to 100, later entries and
        // the idle animation are out of reach.
        if (roll - before <= chance)
            return animation;
        before += chance;
    }
    return idleAnimation;
}

void Decoration::AnimationCallback(int channel, const Name& event)
{
    animationSounds.PlaySound(this, event, nullptr);
    // Other channels may end without disturbing the cycle, which runs on channel 0 only.
    if (channel == 0 && event == Name::Create("End"))
        if (const GraphicsAnim* next = GetRandomAnimation())
            PlayNext(next);
    Actor::AnimationCallback(channel, event);
}

void Decoration::UpdateSelf(int elapsedMs)
{
    const WorldCoords at = GetCoords();
    if (ambient.IsEnabled() && ambient.GetSound() != nullptr)
        ambient.Update(at, elapsedMs);
    if (periodic.IsEnabled())
        periodic.Update(at, elapsedMs);
    // Milliseconds to seconds, so the fade moves by 1 per second: from 0 to kHiddenFade (0.5)
    // takes 500 ms. The min and max stop a long frame from overshooting either end.
    const float step = static_cast<float>(elapsedMs) * 0.001f;
    if (hidden && fade < kHiddenFade)
        fade = std::min(kHiddenFade, fade + step);
    else if (!hidden && fade > 0.0f)
        fade = std::max(0.0f, fade - step);
    Actor::UpdateSelf(elapsedMs);
}

} // namespace GAME
