/*
 * Polls for the player's answer over repeated Update calls: the first one that finds a game engine
 * posts the dialog, and from then on each call looks for a response until one arrives. The tag
 * goes into the dialog when it is posted, so SetDestination has to come before that Update.
 */
#include "Game/Characters/TeleportConfirmActivity.h"

#include <cmath>

#include "Engine/Audio/Jukebox.h"
#include "Engine/World/Region.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

namespace {
// The dialogs the travel question waits on.
constexpr DialogManager::InterestedParty kTravelParty = 0;
} // namespace

void TeleportConfirmActivity::SetDestination(const std::string& newTag, const WorldVec3& where)
{
    tag = newTag;
    destination = where;
}

void TeleportConfirmActivity::Update(int /*milliseconds*/)
{
    if (finished || gGameEngine == nullptr)
        return;
    DialogManager& dialogs = gGameEngine->GetDialogManager();
    if (!asked) {
        dialogs.AddDialog(1, true, kTravelParty, tag, true, 0, true);
        asked = true;
    }
    if (dialogs.GetNumResponsesFor(kTravelParty) <= 0)
        return;
    const DialogManager::YesNoResponse response = dialogs.GetResponseFor(kTravelParty);
    // Set before the answer is looked at, so a no, a yes and a destination without a region all
    // end the activity.
    finished = true;
    if (!response.answer)
        return;
    Jukebox::Get()->EndEventMusic(kMusicFadeMilliseconds);
    const Region* region = destination.GetRegion();
    if (region == nullptr)
        return;
    // Offset and position are summed before truncation: 100 and 20.7 give 120, while -10 and -0.7
    // give -10.
    const IntVec3& offset = region->GetOffsetFromWorld();
    const Vec3& position = destination.GetRegionPosition();
    // Whole units toward zero, as the teleport carries them.
    gGameEngine->InitiatePlayerTeleport(static_cast<int>(std::trunc(static_cast<float>(offset.x) + position.x)),
                                        static_cast<int>(std::trunc(static_cast<float>(offset.y) + position.y)),
                                        static_cast<int>(std::trunc(static_cast<float>(offset.z) + position.z)));
}

} // namespace GAME
