/*
 * Plays a boss fight's music as a small state machine driven by Update. Load fills the four parts
 * from the record, Start sets the fade level and plays the intro, and each Update then moves the
 * fade, picks the next part from what is playing and from the deaths the jukebox reports, and asks
 * the jukebox for deletion once silent or finished. LeaveForSwap is the other way out: it flags
 * the parts it fades, and the destructor reads those flags to leave them alone.
 */
#include "Engine/Audio/BossMusicSession.h"

#include <algorithm>

#include "Engine/Audio/Jukebox.h"
#include "Engine/Audio/SessionSupport.h"
#include "Engine/Audio/SoundManager.h"
#include "Engine/Graphics/ResourceLoader.h"
#include "Engine/Records/LoadTable.h"

namespace GAME {

GAME_REGISTER_CLASS(BossMusicSession, Object)

BossMusicSession::~BossMusicSession()
{
    SoundManager* sounds = GetSessionSoundManager();
    if (sounds == nullptr)
        return;
    const struct
    {
        SoundDescriptor* part;
        bool fading;
    } parts[] = {{&intro, introFading}, {&loop, loopFading}, {&bossDeath, bossDeathFading},
                 {&playerDeath, playerDeathFading}};
    for (const auto& entry : parts) {
        // After a swap the fades unload the parts they carry.
        if (leftForSwap && entry.fading)
            continue;
        // After a swap nothing is stopped here, because LeaveForSwap has just started the
        // boss-death part.
        if (!leftForSwap)
            sounds->StopPlaying(*entry.part);
        sounds->Unload(*entry.part);
    }
}

void BossMusicSession::Load(const LoadTable& table)
{
    introName = table.GetValue("IntroMusic", "");
    loopName = table.GetValue("LoopMusic", "");
    bossDeathName = table.GetValue("BossDeathMusic", "");
    playerDeathName = table.GetValue("PlayerDeathMusic", "");
    introVolume = table.GetFloat("IntroVolume", 1.0f);
    loopingVolume = table.GetFloat("LoopingVolume", 1.0f);
    bossDeathVolume = table.GetFloat("BossDeathVolume", 1.0f);
    playerDeathVolume = table.GetFloat("PlayerDeathVolume", 1.0f);
    endCrossfadeMs = table.GetInt("EndXFadeMS", 0);
    // The floor also keeps the division in Update away from zero: a record with 0 or 400 gets
    // 1000.
    leaveFadeMs = std::max(table.GetInt("LeaveFadeMS", 0), kMinLeaveFadeMs);

    SoundManager* sounds = GetSessionSoundManager();
    const struct
    {
        const std::string* name;
        SoundDescriptor* part;
        float volume;
    } parts[] = {{&introName, &intro, introVolume},
                 {&loopName, &loop, loopingVolume},
                 {&bossDeathName, &bossDeath, bossDeathVolume},
                 {&playerDeathName, &playerDeath, playerDeathVolume}};
    for (const auto& entry : parts) {
        // A part that does not load is skipped and the others still load; Playing later reports a
        // part with sound id -1 as silent.
        if (sounds == nullptr || !sounds->Load(entry.name->c_str(), *entry.part))
            continue;
        entry.part->volume = entry.volume;
        entry.part->PreLoad(ResourcePriority::High);
        entry.part->volumeSet = 1;
    }
}

bool BossMusicSession::Playing(const SoundDescriptor& descriptor) const
{
    const SoundManager* sounds = GetSessionSoundManager();
    return sounds != nullptr && descriptor.soundId != -1 && sounds->IsPlaying(descriptor);
}

void BossMusicSession::PlayPart(SoundDescriptor& descriptor)
{
    if (SoundManager* sounds = GetSessionSoundManager())
        sounds->Play2D(descriptor, true);
}

void BossMusicSession::FadePart(const SoundDescriptor& descriptor, int ms, bool unload)
{
    if (SoundManager* sounds = GetSessionSoundManager())
        sounds->FadeSound(descriptor.soundId, ms, 0, unload);
}

void BossMusicSession::Start()
{
    state = StateIntro;
    // Level and target both start at full, so the music opens without a fade-in until Leave lowers
    // the target.
    fadeLevelMs = fadeTargetMs = leaveFadeMs;
    PlayPart(intro);
}

void BossMusicSession::LeaveForSwap()
{
    leftForSwap = true;
    const struct
    {
        SoundDescriptor* part;
        bool* fading;
    } parts[] = {{&intro, &introFading}, {&loop, &loopFading}, {&bossDeath, &bossDeathFading},
                 {&playerDeath, &playerDeathFading}};
    for (const auto& entry : parts) {
        if (!Playing(*entry.part))
            continue;
        FadePart(*entry.part, leaveFadeMs, true);
        *entry.fading = true;
    }
    // Played after the loop above, so that this new play is not among the parts being faded.
    PlayPart(bossDeath);
}

void BossMusicSession::Update(int ms)
{
    Jukebox* jukebox = Jukebox::Get();
    // The fade moves only during the intro and the loop; once a death part has begun, Leave no
    // longer changes anything.
    if (state == StateIntro || state == StateLoop) {
        const int before = fadeLevelMs;
        if (fadeLevelMs < fadeTargetMs)
            fadeLevelMs = std::min(fadeLevelMs + ms, fadeTargetMs);
        else if (fadeLevelMs > fadeTargetMs)
            fadeLevelMs = std::max(fadeLevelMs - ms, fadeTargetMs);
        fadeLevelMs = std::clamp(fadeLevelMs, 0, leaveFadeMs);
        if (fadeLevelMs != before) {
            // With a leave fade of 2000 ms, 500 ms after Leave the level is 1500 and the volume
            // 0.75.
            const float volume = static_cast<float>(fadeLevelMs) / static_cast<float>(leaveFadeMs);
            if (SoundManager* sounds = GetSessionSoundManager())
                for (SoundDescriptor* part : {&intro, &loop, &bossDeath, &playerDeath})
                    sounds->UpdateVolume(*part, volume);
        }
        if (fadeLevelMs == 0) {
            // The jukebox queues this session's deletion: it lives on until
            // the object manager's next pass, so returning here is safe.
            jukebox->DeleteBossMusic();
            return;
        }
    }
    const bool bossDead = jukebox->IsTrackedBossDead();
    const bool playerDead = jukebox->IsTrackedPlayerDead();
    switch (state) {
    case StateIntro:
    case StateLoop: {
        // The boss's death wins when both are reported dead in the same update.
        if (bossDead) {
            PlayPart(bossDeath);
        } else if (playerDead) {
            PlayPart(playerDeath);
        } else {
            // Any intro that is not playing counts as finished, so a session without one moves on
            // to the loop at its first update.
            if (state == StateIntro && !Playing(intro)) {
                loop.loop = true;
                PlayPart(loop);
                state = StateLoop;
            } else if (state == StateLoop && !Playing(loop)) {
                PlayPart(loop);
            }
            // Leaves the switch while both live; the cross-fade and state change below run only on
            // a death.
            break;
        }
        // Chosen from the old state, so the state must change after this. The fade does not unload
        // the part, which stays with the destructor.
        SoundDescriptor& ending = state == StateIntro ? intro : loop;
        if (state == StateLoop || Playing(intro))
            FadePart(ending, endCrossfadeMs, false);
        state = bossDead ? StateBossDeath : StatePlayerDeath;
        break;
    }
    case StateBossDeath:
        // A death part that never started counts as ended, so the next update asks for deletion.
        if (!Playing(bossDeath))
            jukebox->DeleteBossMusic();
        break;
    case StatePlayerDeath:
        if (!Playing(playerDeath))
            jukebox->DeleteBossMusic();
        break;
    default:
        break;
    }
}

} // namespace GAME
