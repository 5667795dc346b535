/*
 * Runs an area effect from a marker standing in the level, searching a box instead of a radius.
 * Load reads the size, ProjectileGo builds the box where the marker stands and hands over to the
 * base, whose ticks come back to ProcessExplosion to report who is inside. ProjectileStop returns
 * it to idle without deleting it, so ProjectileGo can run again.
 */
#include "Game/Skills/Projectiles/CerberusGeyserMarker.h"

#include <algorithm>

#include "Engine/Framework/Engine.h"
#include "Engine/Math/Coords.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectLookup.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Skill.h"

namespace GAME {

GAME_REGISTER_CLASS(CerberusGeyserMarker, ProjectileAreaEffect)

namespace {

// Outside the editor the marker's own shape stays hidden while what hangs from it (the
// geyser's steam) still shows.
Visibility CerberusGeyserMarkerVisibility()
{
    return gEngine != nullptr && gEngine->IsEditorMode() ? VisibilityFull : VisibilityAttachmentsOnly;
}

} // namespace

CerberusGeyserMarker::CerberusGeyserMarker()
{
    SetVisibility(CerberusGeyserMarkerVisibility());
}

void CerberusGeyserMarker::Load(const LoadTable& table)
{
    ProjectileAreaEffect::Load(table);
    size = Vec3(table.GetFloat("sizeX", 0.0f), table.GetFloat("sizeY", 0.0f), table.GetFloat("sizeZ", 0.0f));
    SetScale(size);
    markerId = table.GetInt("markerId", 0);
    SetVisibility(CerberusGeyserMarkerVisibility());
}

void CerberusGeyserMarker::ProjectileGo()
{
    // Centred on the marker: from half its depth behind it to half ahead.
    const WorldCoords coords = GetCoords();
    Coords placement = coords.GetRegionCoords();
    // The volume extends forward from its origin: with a depth of 4 the origin moves back 2, so
    // the box reaches 2 behind and 2 ahead.
    placement.origin = placement.origin - placement.zAxis * (size.z * 0.5f);
    Frustum volume;
    volume.SetFromCoords(placement, size.x, size.y, size.x, size.y, size.z);
    box.Initialize(coords.GetRegion(), volume);
    // Must follow the building of the box, because the base may tick at once and search it.
    ProjectileAreaEffect::ProjectileGo();
}

bool CerberusGeyserMarker::ProcessExplosion(bool all, const WorldCoords& coords)
{
    for (ProjectileModifierEntry* entry : explosionEntries) {
        std::vector<uint32_t> found;
        if (gGameEngine != nullptr)
            gGameEngine->GetTargetsInFrustum(info.team, box, found, info.casterId, info.friends, false);
        std::vector<uint32_t> reported;
        // Ticks ask for all, so somebody who stays inside is reported each time. Otherwise an
        // entry reports a character once: with 3 known and 3 and 7 found, only 7 goes out.
        if (all)
            reported = found;
        else
            for (const uint32_t id : found)
                if (std::find(entry->known.begin(), entry->known.end(), id) == entry->known.end()) {
                    entry->known.push_back(id);
                    reported.push_back(id);
                }
        if (Skill* skill = FindObject<Skill>(entry->modifier.skillId); skill != nullptr)
            skill->TargetInformation(info, coords, reported);
    }
    // Tells whether there were sources, not whether anybody was found.
    return !explosionEntries.empty();
}

void CerberusGeyserMarker::ProjectileStop()
{
    flightFx.StopFx();
    flightFx.Reset();
    const WorldVec3 at = GetCoords().GetOrigin();
    CreateEffect(impactFxName, at);
    PlayHitSound(at);
    SetState(StateIdle);
    SetVisibility(VisibilityAttachmentsOnly);
}

} // namespace GAME
