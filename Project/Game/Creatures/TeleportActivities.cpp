/*
 * Runs a teleport as a small state machine. SetDestination turns the world point into a region and
 * a local position, sends the kind's start message and makes the loader; it has to succeed before
 * the first Update, which otherwise ends the activity. Update then advances the clock, the loader
 * and the pie and lets Step move at most one phase onward. On the server a client's player can
 * also be placed through the loader's callback, so removedFromWorld and placementPending tie that
 * event to the phases. The mouse lock, the needs-sleep count and the loader are held until the
 * destructor gives them back.
 */
#include "Game/Creatures/TeleportActivities.h"

#include <algorithm>

#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/Rect.h"
#include "Engine/Models/GraphicsMeshInstance.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Scene/PieOmatic.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldCoords.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/RegionWorld.h"
#include "Game/Creatures/Effects/FxPak.h"
#include "Game/Creatures/RegionLoaders/NetworkRegionLoaderBase.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

namespace {

constexpr const char* kTeleportPieBackground = "InGameUI/UI_LoadingArt_01.tex";
constexpr const char* kTeleportPieTexture = "InGameUI/UI_LoadingArt_Grey01.tex";

// The region holding the point: in the engine's world, else in the current one.
Region* TeleportRegionAt(const IntVec3& point)
{
    // Either world may be null or may not hold the point; the current world is asked only when the
    // engine's world gave no region.
    World* engineWorld = gEngine != nullptr ? gEngine->GetWorld() : nullptr;
    for (World* world : {engineWorld, World::GetCurrent()})
        if (world != nullptr)
            if (Region* region = world->GetRegionContainingPoint(point); region != nullptr)
                return region;
    return nullptr;
}

} // namespace

TeleportActivity::TeleportActivity(Kind kind) : kind(kind)
{
    // The other kinds leave pie null, which is why each use of it is guarded.
    if (IsLocal())
        pie = std::make_unique<PieOmatic>(kTeleportPieBackground, kTeleportPieTexture);
}

TeleportActivity::~TeleportActivity()
{
    // The two flags record what Start really took, so an activity that never started gives nothing
    // back. The loader goes in the destructor body, while loadedCallback, a member that it may
    // point to, still exists.
    if (gGameEngine != nullptr) {
        gGameEngine->DestroyNetworkLoader(loader);
        if (mouseLocked)
            gGameEngine->UnlockMouse();
        if (sleepHeld)
            gGameEngine->DecrementNeedsSleepCounter();
    } else {
        delete loader;
    }
}

bool TeleportActivity::SetDestination(int x, int y, int z, uint32_t player)
{
    playerId = player;
    target = IntVec3(x, y, z);
    Region* region = TeleportRegionAt(target);
    // Leaving before Start keeps started false, so the next Update goes straight to PhaseFinished.
    if (region == nullptr)
        return false;
    // The position is relative to the region: a point at x 1050 in a region offset by 1000 becomes
    // 50.0. Subtracting as integers first keeps far points exact, since a float holds every whole
    // number only up to 16777216.
    const IntVec3& offset = region->GetOffsetFromWorld();
    destination = WorldVec3(region, Vec3(static_cast<float>(x - offset.x), static_cast<float>(y - offset.y),
                                         static_cast<float>(z - offset.z)));
    outgoingSound.Load(kOutgoingSound);
    outgoingSound.Play3D(destination, false);
    Start();
    loader = CreateLoader();
    if (loader != nullptr)
        loader->Initialize(destination, playerId);
    return true;
}

void TeleportActivity::Start()
{
    // Set before the engine is looked for, so the phases run even when there is nobody to send the
    // start to.
    started = true;
    if (gGameEngine == nullptr)
        return;
    const int x = target.x, y = target.y, z = target.z;
    switch (kind) {
    case KindLocalServer:
        gGameEngine->StoC_StartTeleportOutbound(playerId, x, y, z);
        break;
    case KindLocalClient:
        gGameEngine->CtoS_StartTeleportOutbound(playerId, x, y, z);
        // The client's own character counts as teleporting at once, without waiting for the first
        // Step to set it.
        if (Character* character = ObjectManager::Get()->GetObject<Character>(playerId); character != nullptr)
            character->SetTeleporting(true);
        break;
    case KindNonLocalServer:
        gGameEngine->ServerPropegateTeleport(playerId, x, y, z);
        break;
    case KindNonLocalClient:
        break;
    }
    if (IsLocal()) {
        gGameEngine->IncrementNeedsSleepCounter();
        sleepHeld = true;
        gGameEngine->LockMouse();
        mouseLocked = true;
    }
}

NetworkRegionLoaderBase* TeleportActivity::CreateLoader()
{
    if (gGameEngine == nullptr)
        return nullptr;
    // The local kinds load here (a client's loader also waits for the
    // server); the server loads for a client's player in step with it.
    if (kind == KindLocalClient)
        return gGameEngine->CreateNetworkLoader(playerId, destination);
    // Shared by the local server kind and the server's side of a client's player; only the latter
    // adds the callback and the hold.
    NetworkRegionLoaderBase* created = gGameEngine->CreateNetworkLoaderInbound(playerId, destination);
    if (kind == KindNonLocalServer)
        if (auto* server = dynamic_cast<NetworkRegionLoaderServer*>(created); server != nullptr) {
            // Done only once the player stands at the destination here (PlaceCharacter).
            server->AddCallback(&loadedCallback);
            server->Hold();
        }
    return created;
}

NetworkRegionLoaderBase* TeleportNonLocalClientActivity::CreateLoader()
{
    return new NetworkRegionLoaderBase();
}

void TeleportActivity::OnRegionsLoaded()
{
    // Loading and removal can finish in either order. If the player is already out of the world it
    // is placed now; if loading ends during the fade, the request is remembered and Update places
    // the player once RemoveFromWorld has run.
    if (removedFromWorld) {
        PlaceCharacter(ObjectManager::Get()->GetObject<Character>(playerId));
        return;
    }
    placementPending = true;
}

void TeleportActivity::SetPhase(int32_t next)
{
    phase = next;
    // The clock counts from the start of each phase; time beyond a phase's limit is dropped, not
    // carried over.
    phaseClock = 0;
}

void TeleportActivity::Update(int milliseconds)
{
    if (phase == PhaseFinished)
        return;
    if (!started) {
        SetPhase(PhaseFinished);
        return;
    }
    // A negative step counts as 0, so the clock never runs backwards.
    phaseClock += std::max(milliseconds, 0);
    if (loader != nullptr && loader->HasPlayerId())
        loader->Update(milliseconds);
    if (pie != nullptr)
        pie->Update(milliseconds);
    // Looked up by id on each update rather than kept as a pointer, because the character may be
    // destroyed while the teleport runs.
    Character* character = ObjectManager::Get()->GetObject<Character>(playerId);
    if (placementPending && removedFromWorld) {
        placementPending = false;
        PlaceCharacter(character);
    }
    // A missing character ends the teleport, except for another player seen on a client, whose
    // phases run on without one, and for a player this activity itself took out of the world.
    if (kind != KindNonLocalClient && character == nullptr && !removedFromWorld) {
        SetPhase(PhaseFinished);
        return;
    }
    Step(character);
}

void TeleportActivity::Step(Character* character)
{
    switch (phase) {
    case PhaseDissolveOut:
        // Both flags outlast the loading: invincibility ends with the dissolve in, the teleporting
        // flag then or one phase later.
        if (character != nullptr) {
            character->SetTeleporting(true);
            character->SetInvincible(true);
            Dissolve(*character, true);
            SpawnTeleportEffect(*character);
        }
        SetPhase(PhaseFadeOut);
        break;
    case PhaseFadeOut:
        // The limit itself still waits: with updates of 16 ms the phase goes on at 2496 and ends
        // at 2512.
        if (phaseClock <= kDissolveMs)
            break;
        if (IsLocal()) {
            SetTeleportMode(true);
            SetRendering(false);
            if (gEngine != nullptr && gEngine->GetGraphicsEngine() != nullptr)
                gEngine->GetGraphicsEngine()->ReloadAllResources(false);
            if (pie != nullptr)
                pie->FadeIn();
        } else if (kind == KindNonLocalServer) {
            // From here until PlaceCharacter succeeds the player is in no world on the server, and
            // a placement left pending by OnRegionsLoaded can go ahead on the next update.
            RemoveFromWorld(character);
            SetTeleportMode(true);
        }
        SetPhase(PhaseLoading);
        break;
    case PhaseLoading:
        if (!loaded) {
            if (loader == nullptr || loader->IsDone()) {
                // The loading screen lasts until the end of the pie's current second.
                loaded = true;
                // Loading that ends at 3400 ms leaves 400 on the clock, so the local kinds wait
                // 600 ms more; ending at exactly 2000 leaves 0 and costs a full second.
                phaseClock %= kMinimumLoadingMs;
            }
            break;
        }
        switch (kind) {
        case KindLocalClient:
            if (phaseClock < kMinimumLoadingMs)
                break;
            // Teleport mode stays on until the client's character has been placed, whereas the
            // local server kind clears it as soon as loading is done, while the minimum time still
            // runs.
            SetRendering(true);
            if (character != nullptr)
                Dissolve(*character, false);
            SetPhase(PhaseDissolveIn);
            PlaceCharacter(character);
            SetTeleportMode(false);
            if (pie != nullptr)
                pie->FadeOut();
            break;
        case KindLocalServer:
            SetTeleportMode(false);
            if (phaseClock < kMinimumLoadingMs)
                break;
            PlaceCharacter(character);
            SetRendering(true);
            if (character != nullptr)
                Dissolve(*character, false);
            SetPhase(PhaseDissolveIn);
            if (pie != nullptr)
                pie->FadeOut();
            break;
        case KindNonLocalServer:
            SetTeleportMode(false);
            // Placed when both machines had loaded; without a loader, here.
            if (removedFromWorld)
                PlaceCharacter(character);
            if (character != nullptr)
                Dissolve(*character, false);
            SetPhase(PhaseDissolveIn);
            break;
        case KindNonLocalClient:
            PlaceCharacter(character);
            if (character != nullptr)
                Dissolve(*character, false);
            SetPhase(PhaseDissolveIn);
            break;
        }
        break;
    case PhaseDissolveIn:
        if (phaseClock <= kDissolveMs)
            break;
        if (character != nullptr)
            character->SetInvincible(false);
        // These two kinds are done here. The other two keep the teleporting flag for one more
        // update, through PhaseEnding.
        if (kind == KindLocalServer || kind == KindNonLocalClient) {
            if (character != nullptr)
                character->SetTeleporting(false);
            SetPhase(PhaseFinished);
        } else
            SetPhase(PhaseEnding);
        break;
    case PhaseEnding:
        if (character != nullptr)
            character->SetTeleporting(false);
        SetPhase(PhaseFinished);
        break;
    default:
        break;
    }
}

void TeleportActivity::PlaceCharacter(Character* character)
{
    // The server's loader tells the client it is done on its next update, after this
    // placement; released even when the placement fails, so that the client is never held.
    if (kind == KindNonLocalServer)
        if (auto* server = dynamic_cast<NetworkRegionLoaderServer*>(loader); server != nullptr)
            server->Release();
    if (character == nullptr || destination.GetRegion() == nullptr)
        return;
    if (kind == KindLocalServer) {
        character->TeleportToLocation(WorldCoords::Translation(destination));
        return;
    }
    // Works on a copy, so GetDestination keeps answering with the point asked for and not with the
    // floor beneath it.
    WorldVec3 floor = destination;
    floor.TranslateToFloor(Vec3());
    const WorldCoords coords = WorldCoords::Translation(floor);
    World* world = WorldOf(floor.GetRegion());
    if (world == nullptr)
        return;
    // A character still in the world is moved; one that RemoveFromWorld took out has to be added
    // again.
    if (character->IsInWorld())
        world->SetCoords(character, coords);
    else
        world->AddEntity(character, coords, true);
    character->ResetMovementManager();
    // Cleared only after a successful placement. The loading phase of KindNonLocalServer tests it,
    // so a player placed by the callback is not placed twice and a failed placement is tried again
    // there.
    removedFromWorld = false;
}

void TeleportActivity::RemoveFromWorld(Character* character)
{
    // The client's view is not held apart here: its entities follow it again once it is
    // placed.
    if (character != nullptr && character->IsInWorld())
        if (World* world = WorldOf(character->GetRegion()); world != nullptr)
            world->RemoveEntity(character);
    // Set even when there was no character to remove, so that a pending placement still reaches
    // PlaceCharacter, which releases the loader's hold.
    removedFromWorld = true;
}

void TeleportActivity::Dissolve(Character& character, bool out) const
{
    // 2500 ms give 2.5 seconds, the length of the fade and dissolve-in phases, so the effect and
    // its phase end together.
    const float seconds = static_cast<float>(kDissolveMs) / 1000.0f;
    const auto apply = [&](Actor& actor) {
        if (GraphicsMeshInstance* mesh = actor.GetMeshInstance(); mesh != nullptr) {
            if (out)
                mesh->BeginDissolve(0, 0, 255, seconds, kDissolveTexture);
            else
                mesh->BeginUnDissolve(0, 0, 255, seconds, kDissolveTexture);
        }
    };
    // Attached actors have meshes of their own and would stay solid if only the character
    // dissolved. Hidden ones and attachments that are not actors are passed over.
    apply(character);
    for (int index = 0; index < character.GetNumAttachedEntities(); ++index)
        if (auto* attached = DynamicCast<Actor>(character.GetAttachedEntity(index));
            attached != nullptr && attached->IsVisible())
            apply(*attached);
}

void TeleportActivity::SpawnTeleportEffect(const Character& character) const
{
    Entity* effect = ObjectManager::Get()->CreateObjectFromFile<Entity>(kTeleportEffect);
    if (effect == nullptr)
        return;
    if (auto* pak = DynamicCast<FxPak>(effect); pak != nullptr)
        pak->SetPlayerId(playerId);
    WorldCoords coords = character.GetCoords();
    // The effect keeps the character's place but not its facing.
    coords.ClearRotation();
    World* world = WorldOf(coords.GetRegion());
    // The effect belongs to this method until the world accepts it; if there is no world or it
    // refuses, the effect is destroyed here.
    if (world == nullptr || !world->AddEntity(effect, coords, true))
        ObjectManager::Get()->DestroyObjectEx(effect, __FILE__, __LINE__);
}

void TeleportActivity::SetTeleportMode(bool on) const
{
    if (gEngine != nullptr)
        gEngine->SetTeleportMode(on);
}

void TeleportActivity::SetRendering(bool on) const
{
    // Touches only the teleport's own reason, so rendering stays off while another reason still
    // holds it.
    if (gGameEngine != nullptr)
        gGameEngine->SetRenderingEnabled(on, RenderingDisableTeleport);
}

void TeleportActivity::Render(GraphicsCanvas& canvas)
{
    if (!IsLocal())
        return;
    const Character* character = ObjectManager::Get()->GetObject<Character>(playerId);
    if (character == nullptr || !character->IsControllingCharacter())
        return;
    // At 1250 ms x is 0.5, half black in both directions: the fade out uses x, the dissolve in 1 -
    // x. The clamp covers an update that carries the clock past 2500.
    const float x = std::clamp(static_cast<float>(phaseClock) / static_cast<float>(kDissolveMs), 0.0f, 1.0f);
    float alpha = 0.0f;
    if (phase == PhaseFadeOut)
        alpha = x;
    else if (phase == PhaseLoading)
        alpha = 1.0f;
    else if (phase == PhaseDissolveIn)
        alpha = 1.0f - x;
    const float width = static_cast<float>(canvas.GetWidth());
    const float height = static_cast<float>(canvas.GetHeight());
    if (alpha > 0.0f)
        canvas.RenderRect(Rect(0.0f, 0.0f, width, height), Color(0.0f, 0.0f, 0.0f, alpha));
    // Drawn in every phase and not only under the cover; on a 1920 by 1080 canvas its point is
    // (1820, 980).
    if (pie != nullptr)
        pie->Render(canvas, Vec2(width - 100.0f, height - 100.0f));
}

} // namespace GAME
