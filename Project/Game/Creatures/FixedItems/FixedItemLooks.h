#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Game/Characters/AnimationBase.h"
#include "Game/Characters/AnimationSound.h"
#include "Game/Creatures/FixedItems/FixedItemSound.h"

namespace GAME {

class Actor;
class Entity;
class LoadTable;

// The open and closed looks of an object that shows its lock: a pose, a sound
// and an effect pak each ("closedAnimation", "openSound", "closedFxPakName" …).
struct OpenClosedLooks
{
    AnimationSingle closedAnimation;
    AnimationSingle openAnimation;
    FixedItemSound closedSound;
    FixedItemSound openSound;
    std::string closedFxPak;
    std::string openFxPak;

    void Load(const LoadTable& table);
    void PreLoad();
    AnimationSingle& Animation(bool closed) { return closed ? closedAnimation : openAnimation; }
    // The sound and effect of the change into that look, at the owner's place.
    void PlayChangeCues(const Entity& owner, bool closed) const;
};

// The sounds an animation's events "sound1" … "sound5" play: read from the
// record at load, registered once the owner is in play.
void ReadAnimationEventSoundRecords(const LoadTable& table, std::vector<std::string>& records);
void AddAnimationEventSounds(AnimationSound& sounds, const std::vector<std::string>& records);

struct AnimationEventSounds
{
    std::vector<std::string> records;
    AnimationSound sounds;

    void Load(const LoadTable& table) { ReadAnimationEventSoundRecords(table, records); }
    void Register() { AddAnimationEventSounds(sounds, records); }
};

// A light ("lightName") attached at "lightAttachPointName" that fades in over
// "lightFadeInTime" seconds each time it is lit.
class FadingLight
{
public:
    void Load(const LoadTable& table);
    // Starts the fade and attaches the light unless one is attached already.
    void Start(Entity& owner);
    // Raises the intensity by the time passed until the fade ends.
    void Update(int elapsedMs);
    // The owner destroyed its attachments, the light among them.
    void Forget() { lightId = 0; }

    int32_t GetFadeInMs() const { return fadeInMs; }
    // The attached light's object id, 0 when none.
    uint32_t GetLightId() const { return lightId; }

private:
    std::string record;
    std::string attachPoint;
    int32_t fadeInMs = 1;
    uint32_t lightId = 0;
    int32_t fadeCountdown = 0;
};

// Detaches and destroys everything attached to the owner.
void DestroyAttachedEntities(Entity& owner);

} // namespace GAME
