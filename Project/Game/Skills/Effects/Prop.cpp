/*
 * Loads an animated, sounding object from its record and hangs it on an actor. Load fills in the
 * animation, the sound and the attach point name that AttachProp uses, so it must run first. The
 * sound object is created by Load and destroyed with the prop; DetachProp only undoes the
 * attachment.
 */
#include "Game/Skills/Effects/Prop.h"

#include "Engine/Audio/SoundPak.h"
#include "Engine/Graphics/ResourceLoader.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"

namespace GAME {

GAME_REGISTER_CLASS(Prop, Actor)

Prop::~Prop()
{
    if (animationSound != nullptr)
        if (ObjectManager* objects = ObjectManager::Get(); objects != nullptr)
            objects->DestroyObjectEx(animationSound, "Prop", __LINE__);
    animationSound = nullptr;
}

void Prop::Load(const LoadTable& table)
{
    Actor::Load(table);
    if (const std::string name = table.GetValue("propAnimation", ""); !name.empty())
        animation.AddAnimation(name, table.GetFloat("propAnimationSpeed", 1.0f), 1.0f, nullptr);
    animationSound = table.CreateObjectFromProperty<SoundPak>("animationSound");
    attachPointName = table.GetValue("propAttachPoint", "");
}

bool Prop::PreLoad(int elapsedMs, bool force)
{
    const bool loaded = Actor::PreLoad(elapsedMs, force);
    if (animationSound != nullptr)
        animationSound->PreLoad(ResourcePriority::Normal);
    animation.PreLoad(ResourcePriority::Normal);
    // Only the base result is returned, so true doesn't say that the sound or animation has
    // finished loading.
    return loaded;
}

void Prop::AttachProp(Actor& actor)
{
    actor.Attach(this, Coords(), attachPointName.c_str(), false, false);
    animation.Play(*this, Name(), 1.0f, true, 0);
    // The sound is optional and starts at the actor's origin, not at the attach point.
    if (animationSound != nullptr)
        animationSound->Play3D(actor.GetCoords().GetOrigin(), false, false);
}

void Prop::DetachProp(Actor& actor)
{
    actor.Detach(this);
}

} // namespace GAME
