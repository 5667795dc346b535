/*
 * Builds a character's handler from a record and runs its fading or icing. The fading handlers
 * turn the nearest player's distance into a colour on each Update, through a virtual GetFadeColor
 * that the mirrored variant overrides. The icy handler works on Enable and Disable instead: Start
 * fills lists of effects, items and chunks, and End undoes and empties them. Those lists are
 * themselves the iced state, so Start and End can be called repeatedly. Items and chunks are kept
 * as object ids and looked up again at the end, which lets vanished ones be skipped.
 */
#include "Game/Characters/SpecialCharHandler.h"

#include <cmath>

#include "Engine/Audio/SoundPak.h"
#include "Engine/Core/LogLine.h"
#include "Engine/Core/Name.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/ResourceLoader.h"
#include "Engine/Math/MathUtil.h"
#include "Engine/Math/Rand15.h"
#include "Engine/Math/Sphere.h"
#include "Engine/Models/GMIEffectIcey.h"
#include "Engine/Models/GraphicsMesh.h"
#include "Engine/Models/GraphicsMeshInstance.h"
#include "Engine/Physics/PhysicsObject.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/DebugRenderManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldCoords.h"
#include "Game/Characters/Character.h"
#include "Game/Creatures/DeathHandler.h"
#include "Game/Creatures/DeathManager.h"
#include "Game/Creatures/GMIActor.h"
#include "Game/Items/Item.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

namespace {

bool EditorMode() { return gEngine != nullptr && gEngine->IsEditorMode(); }

World* WorldOf(const Entity& entity)
{
    Region* region = entity.GetRegion();
    return region != nullptr ? region->GetWorld() : nullptr;
}

// Gives back an object id, with 0 for no sound. A record that makes some other class of object has
// that object destroyed here, since its id is never handed on.
uint32_t MakeSoundPak(const LoadTable& table, const char* key)
{
    const char* record = table.GetValue(key, "");
    if (record == nullptr || record[0] == '\0')
        return 0;
    Object* made = ObjectManager::Get()->CreateObjectFromFile(record);
    if (SoundPak* pak = DynamicCast<SoundPak>(made))
        return pak->GetObjectId();
    if (made != nullptr)
        ObjectManager::Get()->DestroyObjectEx(made, __FILE__, __LINE__);
    return 0;
}

void DestroyObjectById(uint32_t id)
{
    // The singleton is checked first because handlers may be destroyed when no object manager
    // exists.
    if (id != 0 && Singleton<ObjectManager>::HasInstantiated())
        if (Object* object = ObjectManager::Get()->GetObject(id))
            ObjectManager::Get()->DestroyObjectEx(object, __FILE__, __LINE__);
}

} // namespace

// The type must match exactly, including case. The handler comes back loaded but disabled, so
// nothing shows until Enable is called.
SpecialCharHandler* SpecialCharHandler::CreateHandler(Character* owner, const std::string& recordName)
{
    ObjectManager* objects = ObjectManager::Get();
    const LoadTable* table = objects != nullptr && !recordName.empty() ? objects->LoadTableFile(recordName) : nullptr;
    if (table == nullptr)
        return nullptr;
    const std::string type = table->GetValue("handlerType", "");
    SpecialCharHandler* handler = nullptr;
    if (type == "FadeAwayFromPlayer")
        handler = new SpecialCharHandler_FadeAwayFromPlayer(owner);
    else if (type == "FadeNearPlayer")
        handler = new SpecialCharHandler_FadeNearPlayer(owner);
    else if (type == "Freeze")
        handler = new SpecialCharHandler_IcyCharacter(owner);
    if (handler == nullptr)
        return nullptr;
    handler->recordName = recordName;
    handler->LoadFromTable(*table);
    return handler;
}

// ---- Fading ------------------------------------------------------------------------------------

void SpecialCharHandler_FadeAwayFromPlayer::LoadFromTable(const LoadTable& table)
{
    const float first = table.GetFloat("nearDistance", 0.0f);
    const float second = table.GetFloat("farDistance", 0.0f);
    // The record may give the two distances in either order: 20 and 5 still load as near 5 and far
    // 20. The colour tests below rely on near not exceeding far.
    nearDistance = Min(first, second);
    farDistance = Max(first, second);
    fadeColor = Color(table.GetFloat("fadeColorRed", 0.0f), table.GetFloat("fadeColorGreen", 0.0f),
                      table.GetFloat("fadeColorBlue", 0.0f), table.GetFloat("fadeColorAlpha", 0.0f));
}

void SpecialCharHandler_FadeAwayFromPlayer::Enable()
{
    // A second Enable must not get through, or it would record an already faded tint as the
    // owner's own colour.
    if (IsEnabled() || EditorMode())
        return;
    SetEnabled(true);
    if (owner != nullptr)
        ownColor = owner->GetTintColor();
}

void SpecialCharHandler_FadeAwayFromPlayer::Disable()
{
    // Without a preceding Enable, ownColor was never read from the owner and must not be written
    // to it.
    if (!IsEnabled())
        return;
    SetEnabled(false);
    if (owner == nullptr)
        return;
    owner->SetTintColor(ownColor);
    for (int i = 0; i < owner->GetNumAttachedEntities(); ++i)
        if (Actor* attached = DynamicCast<Actor>(owner->GetAttachedEntity(i)))
            attached->SetTintColor(ownColor);
}

// Answers farDistance when the owner has no world or no player is in range, which the colour
// functions treat the same as a player far away.
float SpecialCharHandler_FadeAwayFromPlayer::GetDistanceToClosestPlayer() const
{
    World* world = owner != nullptr ? WorldOf(*owner) : nullptr;
    if (world == nullptr)
        return farDistance;
    const WorldCoords here = owner->GetCoords();
    std::vector<Entity*> near;
    world->GetEntitiesInSphere(near, here.GetRegion(), Sphere(here.GetOrigin().GetRegionPosition(), farDistance), true,
                               EntityListInitialized);
    // Starting from the squared far distance caps the result, even if the search returns a player
    // whose origin lies farther out. With far 20 the start is 400; a player 12 away lowers it to
    // 144, and the root gives 12.
    float best = farDistance * farDistance;
    for (Entity* entity : near) {
        if (DynamicCast<Player>(entity) == nullptr)
            continue;
        best = Min(best, world->GetDistanceSquared(here.GetOrigin(), entity->GetCoords().GetOrigin()));
    }
    return std::sqrt(best);
}

bool SpecialCharHandler_FadeAwayFromPlayer::BlendFactor(float distance, float& t, const char* className) const
{
    // Guards the division below. With near 5 and far 20, a distance of 11 gives 6 / 15, so t is
    // 0.4.
    const float span = std::fabs(farDistance - nearDistance);
    if (span <= 0.0001f) {
        LogLine(LogPriorityWarning, "SpecialCharHandler:%s has invalid farDistance for (%s)", className,
                recordName.c_str());
        return false;
    }
    t = Clamp((distance - nearDistance) / span, 0.0f, 1.0f);
    return true;
}

// The two ends are settled first, so blending happens strictly between them. True is returned just
// at or beyond the far distance; for near 5, far 20 and distance 11 the result lies 0.4 of the way
// from ownColor to fadeColor.
bool SpecialCharHandler_FadeAwayFromPlayer::GetFadeColor(Color& out, float distance) const
{
    if (distance <= nearDistance) {
        out = ownColor;
        return false;
    }
    if (distance >= farDistance) {
        out = fadeColor;
        return true;
    }
    float t = 0.0f;
    out = BlendFactor(distance, t, "FadeAwayFromPlayer") ? Lerp(ownColor, fadeColor, t) : ownColor;
    return false;
}

// Uses the same t with the ends swapped: at 0.4 the colour has gone 0.4 of the way back from
// fadeColor to ownColor. True now means at or within the near distance.
bool SpecialCharHandler_FadeNearPlayer::GetFadeColor(Color& out, float distance) const
{
    if (distance <= nearDistance) {
        out = fadeColor;
        return true;
    }
    if (distance >= farDistance) {
        out = ownColor;
        return false;
    }
    float t = 0.0f;
    out = BlendFactor(distance, t, "FadeNearPlayer") ? Lerp(fadeColor, ownColor, t) : ownColor;
    return false;
}

// The elapsed time is unused: the colour follows from the present distance alone, so the speed of
// the fade is the speed at which the player and owner move.
void SpecialCharHandler_FadeAwayFromPlayer::Update(int /*ms*/)
{
    if (owner == nullptr || !IsEnabled())
        return;
    Color color;
    atFadeColor = GetFadeColor(color, GetDistanceToClosestPlayer());
    owner->SetTintColor(color);
    // The alpha is also passed to the mesh instances, the owner's here and those of attached
    // actors below. The attached actors get no tint from Update, just this multiplier.
    if (GraphicsMeshInstance* instance = owner->GetMeshInstance())
        instance->SetMaxGlobalBlendAlphaMultiplier(color.alpha);
    for (int i = 0; i < owner->GetNumAttachedEntities(); ++i)
        if (Actor* attached = DynamicCast<Actor>(owner->GetAttachedEntity(i)))
            if (GraphicsMeshInstance* instance = attached->GetMeshInstance())
                instance->SetMaxGlobalBlendAlphaMultiplier(color.alpha);
    // Debug view: a red sphere at the far distance, a blue one at the near.
    if (gGameEngine != nullptr && gGameEngine->IsTobrinDebug()) {
        const WorldCoords here = owner->GetCoords();
        const Vec3 centre = here.GetOrigin().GetRegionPosition();
        DebugRenderManager::Get()->RenderSphere(here.GetRegion(), Sphere(centre, farDistance), Color(1, 0, 0, 1));
        DebugRenderManager::Get()->RenderSphere(here.GetRegion(), Sphere(centre, nearDistance), Color(0, 0, 1, 1));
    }
}

// ---- Ice ----------------------------------------------------------------------------------------

SpecialCharHandler_IcyCharacter::~SpecialCharHandler_IcyCharacter()
{
    // LoadFromTable created these paks for this handler alone, so they go with it.
    DestroyObjectById(freezeSound);
    DestroyObjectById(thawSound);
    DestroyObjectById(shatterSound);
}

// Expected once per handler, as CreateHandler does it, because the sound ids are written over and
// the destructor needs them to find the paks.
void SpecialCharHandler_IcyCharacter::LoadFromTable(const LoadTable& table)
{
    iceTexture = table.GetValue("icyEffectName", kDefaultIceTexture);
    iceChunk = table.GetValue("iceCubeName", kDefaultIceChunk);
    freezeSound = MakeSoundPak(table, "freezeSound");
    thawSound = MakeSoundPak(table, "thawSound");
    shatterSound = MakeSoundPak(table, "shatterSound");
}

void SpecialCharHandler_IcyCharacter::PreLoad(bool /*force*/)
{
    for (uint32_t id : {freezeSound, thawSound, shatterSound})
        if (SoundPak* pak = id != 0 ? ObjectManager::Get()->GetObject<SoundPak>(id) : nullptr)
            pak->PreLoad(ResourcePriority::Normal);
}

void SpecialCharHandler_IcyCharacter::Enable()
{
    SpecialCharHandler::Enable();
    // Start checks IsIced itself, so enabling twice is harmless.
    Start();
}

void SpecialCharHandler_IcyCharacter::Disable()
{
    SpecialCharHandler::Disable();
    // Whether the owner is dead is judged at this moment: a living one thaws, a dead one may
    // shatter.
    End(ShouldShatter(), true);
}

// Takes the ice off silently and without shattering, leaving the enabled flag as it was. The owner
// is made visible again only if End hid it, so hiding done elsewhere is left alone.
void SpecialCharHandler_IcyCharacter::Reset()
{
    End(false, false);
    if (hidden && owner != nullptr) {
        owner->SetVisibility(true);
        hidden = false;
    }
}

// One death handler that refuses is enough to prevent shattering; a dead owner with no death
// manager shatters.
bool SpecialCharHandler_IcyCharacter::ShouldShatter() const
{
    if (owner == nullptr || owner->IsAlive())
        return false;
    // Handlers that take the body over (spawn, dissolve, fade) keep it whole.
    if (DeathManager* deaths = owner->GetDeathManager())
        for (int i = 0; i < deaths->GetNumHandlers(); ++i)
            if (!deaths->GetHandler(i)->IsOverideAllowed())
                return false;
    return true;
}

bool SpecialCharHandler_IcyCharacter::AllowBone(const GraphicsMeshInstance* /*instance*/, const Name& bone) const
{
    // Looked up once, on the first call. Being virtual, the test lets a derived handler choose
    // other bones.
    static const Name root = Name::Create("MoveAXIS");
    return bone != root;
}

void SpecialCharHandler_IcyCharacter::PlayAtOwner(uint32_t id) const
{
    SoundPak* pak = id != 0 ? ObjectManager::Get()->GetObject<SoundPak>(id) : nullptr;
    if (pak != nullptr && owner != nullptr)
        pak->Play3D(owner->GetCoords().GetOrigin(), false, true);
}

// Needs a non-null owner, which Start has checked. The handler registers itself as the effect's
// listener, and the caller must record the result so that End can finish it.
GMIEffect* SpecialCharHandler_IcyCharacter::MakeIce(GraphicsMeshInstance* instance)
{
    auto* effect = new GMIEffectIcey(instance, this, static_cast<int>(owner->GetObjectId()), 0.0f, 1.0f, effectRate,
                                     iceTexture);
    instance->InstallGMIEffect(effect);
    return effect;
}

void SpecialCharHandler_IcyCharacter::Start()
{
    // Already iced: a second freeze adds no second coat.
    if (owner == nullptr || IsIced())
        return;
    PlayAtOwner(freezeSound);

    GraphicsMeshInstance* instance = owner->GetMeshInstance();
    // An owner whose mesh cannot take the effect still gets its items iced. If nothing at all is
    // added, IsIced stays false and a later End does nothing.
    if (instance != nullptr && GMIEffectIcey::IsCompatible(instance))
        effects.push_back(MakeIce(instance));

    for (int i = 0; i < owner->GetNumAttachedEntities(); ++i) {
        Item* item = DynamicCast<Item>(owner->GetAttachedEntity(i));
        // Items that already carry an effect are passed over, because End clears the effect of
        // every item listed and would remove one that is not ice.
        if (item == nullptr || item->GetGMIEffect() != nullptr)
            continue;
        GraphicsMeshInstance* itemInstance = item->GetMeshInstance();
        if (itemInstance == nullptr || !GMIEffectIcey::IsCompatible(itemInstance))
            continue;
        // The item itself keeps the effect pointer, so End reaches it through the item and it does
        // not go into the effects list.
        item->SetGMIEffect(MakeIce(itemInstance));
        items.push_back(item->GetObjectId());
    }

    const GraphicsMesh* mesh = instance != nullptr ? instance->GetMesh() : nullptr;
    if (mesh == nullptr)
        return;
    // Chunks grow with the character: a half height of 1.5 gives a scale of 0.9.
    const float scale = 0.6f * mesh->GetBoundingBox().halfExtents.y;
    for (uint32_t b = 0; b < mesh->GetNumBones(); ++b) {
        const Name& bone = mesh->GetBone(static_cast<int>(b)).name;
        // Each bone has about one chance in three, so 30 bones carry around 10 chunks and the
        // pattern differs from one freeze to the next.
        if (Rand15() % 3 != 0 || !AllowBone(instance, bone))
            continue;
        auto* chunk = ObjectManager::Get()->CreateObjectFromFile<Actor>(iceChunk);
        if (chunk == nullptr)
            continue;
        owner->Attach(chunk, Coords(), bone, true, false);
        // A chunk that is a plain Actor stays attached and listed, without these settings. The
        // bone name stored here is what End uses to find the bone's velocity.
        if (auto* encasing = dynamic_cast<GMIActor*>(chunk)) {
            encasing->SetBoneName(bone);
            encasing->SetScaleFactor(scale);
            encasing->BeginEffects();
        }
        chunks.push_back(chunk->GetObjectId());
    }
}

void SpecialCharHandler_IcyCharacter::End(bool shatter, bool playSound)
{
    // Makes a repeated call harmless, with no second sound; Disable followed by Reset relies on
    // it.
    if (!IsIced())
        return;
    if (playSound)
        PlayAtOwner(shatter ? shatterSound : thawSound);

    for (GMIEffect* effect : effects)
        effect->BeginFinishing();
    // The pointers are dropped as soon as finishing begins, so none is used after its effect has
    // ended.
    effects.clear();

    for (uint32_t id : items) {
        Item* item = ObjectManager::Get()->GetObject<Item>(id);
        if (item == nullptr)
            continue;
        if (GMIEffect* effect = item->GetGMIEffect())
            effect->BeginFinishing();
        // With its effect cleared, the item can be iced again by the next Start.
        item->SetGMIEffect(nullptr);
    }
    items.clear();

    for (uint32_t id : chunks) {
        Actor* chunk = ObjectManager::Get()->GetObject<Actor>(id);
        if (chunk == nullptr)
            continue;
        auto* encasing = dynamic_cast<GMIActor*>(chunk);
        // Shattered pieces start with the speed of the bone they sat on; thawed ones are given
        // none.
        if (shatter && encasing != nullptr && owner != nullptr)
            if (PhysicsObject* body = owner->GetPhysicsObject())
                encasing->SetLiberateVelocity(body->GetLinearVelocity(encasing->GetBoneName()));
        // Read before Detach, while the chunk is still placed by its bone, and then handed to
        // Liberate as the place to let go from.
        const WorldCoords where = chunk->GetCoords();
        if (owner != nullptr)
            owner->Detach(chunk);
        if (encasing != nullptr)
            encasing->Liberate(where, shatter);
    }
    chunks.clear();

    // The broken pieces stand in for the body, so the owner is hidden. The flag tells Reset to
    // show it again.
    if (shatter && owner != nullptr) {
        owner->SetVisibility(false);
        hidden = true;
    }
}

} // namespace GAME
