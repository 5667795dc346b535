#pragma once

#include <string>

namespace GAME {

class Npc;
class VoidCallbackFunctor;
class WorldVec3;

// Anything an NPC can say: one line or a pack of lines. A completion
// callback given to Speak2D/Speak3D is not owned; it is called once the
// speaking ends, by itself or by Stop.
class Speakable
{
public:
    virtual ~Speakable() = default;

    virtual void Update(int elapsedMs) = 0;
    virtual void Speak2D(Npc* speaker, VoidCallbackFunctor* onComplete) = 0;
    virtual void Speak3D(Npc* speaker, VoidCallbackFunctor* onComplete, const WorldVec3& position) = 0;
    virtual void Stop() = 0;
    virtual void SetVolumeFade(float fade) = 0;
    virtual std::u16string GetText() const = 0;
    virtual int GetPlaybackTime() const = 0;
    virtual bool IsSpeaking() const = 0;
};

} // namespace GAME
