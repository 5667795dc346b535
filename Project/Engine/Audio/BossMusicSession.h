#pragma once

#include <cstdint>
#include <string>

#include "Engine/Audio/SoundDescriptor.h"
#include "Engine/Core/Object.h"

namespace GAME {

// The music of a boss fight made from a record: an intro, then a loop that
// repeats until the boss or the player dies, then that death's part, which
// the loop cross-fades into. Leaving the boss's zone fades it out; at silence
// it asks the jukebox to delete it.
class BossMusicSession : public Object
{
    GAME_DECLARE_CLASS(BossMusicSession)

public:
    enum State : int32_t
    {
        StateIntro = 0,
        StateLoop = 1,
        StateBossDeath = 2,
        StatePlayerDeath = 3,
    };

    static constexpr int kMinLeaveFadeMs = 1000;

    BossMusicSession() = default;
    ~BossMusicSession() override;

    void Load(const LoadTable& table) override;

    void Start();
    // Back to full over the leave fade.
    void FadeBackIn() { fadeTargetMs = leaveFadeMs; }
    // Out over the leave fade; at silence it deletes itself.
    void Leave() { fadeTargetMs = 0; }
    // Every playing part fades out (and unloads) over the leave fade, then
    // the boss-death part plays.
    void LeaveForSwap();
    void Update(int ms);

    int GetState() const { return state; }
    int GetFadeLevelMs() const { return fadeLevelMs; }
    int GetLeaveFadeMs() const { return leaveFadeMs; }
    const SoundDescriptor& GetIntro() const { return intro; }
    const SoundDescriptor& GetLoop() const { return loop; }
    const SoundDescriptor& GetBossDeath() const { return bossDeath; }
    const SoundDescriptor& GetPlayerDeath() const { return playerDeath; }

private:
    bool Playing(const SoundDescriptor& descriptor) const;
    void PlayPart(SoundDescriptor& descriptor);
    void FadePart(const SoundDescriptor& descriptor, int ms, bool unload);

    int32_t state = StateIntro;
    int32_t fadeLevelMs = 0;
    int32_t fadeTargetMs = 0;
    std::string introName;
    std::string loopName;
    std::string bossDeathName;
    std::string playerDeathName;
    int32_t endCrossfadeMs = 0;
    int32_t leaveFadeMs = kMinLeaveFadeMs;
    SoundDescriptor intro;
    SoundDescriptor loop;
    SoundDescriptor bossDeath;
    SoundDescriptor playerDeath;
    float introVolume = 1.0f;
    float loopingVolume = 1.0f;
    float bossDeathVolume = 1.0f;
    float playerDeathVolume = 1.0f;
    bool leftForSwap = false;
    bool introFading = false;
    bool loopFading = false;
    bool bossDeathFading = false;
    bool playerDeathFading = false;
};

} // namespace GAME
