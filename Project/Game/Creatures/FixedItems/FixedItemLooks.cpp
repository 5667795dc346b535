/*
 * Holds looks for fixed items: paired open and closed cues, sounds tied to animation events, and a
 * light that fades in, with a helper that clears an owner's attachments. Each look is read from a
 * record by its Load and put to use later. The fading light keeps only an object id, so an owner
 * that destroys its attachments has to call Forget, or Start would take the old id for a light
 * still attached.
 */
#include "Game/Creatures/FixedItems/FixedItemLooks.h"

#include <algorithm>

#include "Engine/Graphics/ResourceLoader.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Scene/Light.h"
#include "Engine/World/Entity.h"
#include "Game/Creatures/FixedItems/FixedItemAnimation.h"

namespace GAME {

namespace {

constexpr int kAnimationEventSounds = 5;

} // namespace

void OpenClosedLooks::Load(const LoadTable& table)
{
    LoadFixedItemAnimation(table, "closedAnimation", closedAnimation);
    LoadFixedItemAnimation(table, "openAnimation", openAnimation);
    closedSound.Load(table.GetValue("closedSound", ""));
    openSound.Load(table.GetValue("openSound", ""));
    closedFxPak = table.GetValue("closedFxPakName", "");
    openFxPak = table.GetValue("openFxPakName", "");
}

void OpenClosedLooks::PreLoad()
{
    closedAnimation.PreLoad(ResourcePriority::Normal);
    openAnimation.PreLoad(ResourcePriority::Normal);
    closedSound.PreLoad();
    openSound.PreLoad();
}

void OpenClosedLooks::PlayChangeCues(const Entity& owner, bool closed) const
{
    (closed ? closedSound : openSound).Play3D(owner.GetCoords().GetOrigin(), false);
    SpawnFixedItemFxPak(closed ? closedFxPak : openFxPak, owner.GetCoords());
}

void ReadAnimationEventSoundRecords(const LoadTable& table, std::vector<std::string>& records)
{
    records.clear();
    // A missing sound is kept as an empty string, so that the place in the list still gives the
    // event number: index 2 is "sound3".
    for (int index = 1; index <= kAnimationEventSounds; ++index)
        records.push_back(table.GetValue(("sound" + std::to_string(index)).c_str(), ""));
}

void AddAnimationEventSounds(AnimationSound& sounds, const std::vector<std::string>& records)
{
    for (int index = 0; index < static_cast<int>(records.size()); ++index) {
        const std::string event = "sound" + std::to_string(index + 1);
        sounds.AddSound(Name::Create(event.c_str()), records[index].c_str(), 100.0f);
    }
}

void FadingLight::Load(const LoadTable& table)
{
    record = table.GetValue("lightName", "");
    attachPoint = table.GetValue("lightAttachPointName", "");
    // A fade of no time would divide by it: at least 1 ms.
    fadeInMs = std::max(static_cast<int32_t>(table.GetFloat("lightFadeInTime", 0.0f) * 1000.0f), 1);
}

void FadingLight::Start(Entity& owner)
{
    // Set before the early return, so that lighting a light already attached runs its fade again
    // from the next Update.
    fadeCountdown = fadeInMs;
    if (lightId != 0 || record.empty())
        return;
    auto* light = ObjectManager::Get()->CreateObjectFromFile<Light>(record);
    if (light == nullptr)
        return;
    light->SetIntensity(0.0f);
    owner.Attach(light, Coords(), attachPoint.c_str(), false, false);
    // The parent tells whether the attachment took. A light left without one is destroyed, and
    // lightId stays 0, so a later Start tries again.
    if (light->GetParent() == &owner)
        lightId = light->GetObjectId();
    else
        ObjectManager::Get()->DestroyObjectEx(light, __FILE__, __LINE__);
}

void FadingLight::Update(int elapsedMs)
{
    if (fadeCountdown <= 0)
        return;
    // Stopping at 0 makes the last step exactly full intensity. With a fade of 2000 ms and 500 ms
    // left, the light gets 1 - 500 / 2000 = 0.75.
    fadeCountdown = std::max(fadeCountdown - elapsedMs, 0);
    if (auto* light = lightId != 0 ? ObjectManager::Get()->GetObject<Light>(lightId) : nullptr; light != nullptr)
        light->SetIntensity(1.0f - static_cast<float>(fadeCountdown) / static_cast<float>(fadeInMs));
}

void DestroyAttachedEntities(Entity& owner)
{
    ObjectManager* objects = ObjectManager::Get();
    while (owner.GetNumAttachedEntities() > 0) {
        Entity* child = nullptr;
        // Detaching changes the list, so each round looks again from index 0 for the first entry
        // that isn't null. If only null entries remain the loop ends, where it would otherwise
        // spin forever.
        for (int index = 0; index < owner.GetNumAttachedEntities() && child == nullptr; ++index)
            child = owner.GetAttachedEntity(index);
        if (child == nullptr)
            break;
        owner.Detach(child);
        objects->DestroyObjectEx(child, __FILE__, __LINE__);
    }
}

} // namespace GAME
