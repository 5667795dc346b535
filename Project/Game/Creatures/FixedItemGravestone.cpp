/*
 * Runs a stone that fades in on its first update, asks the game engine on later updates whether it
 * still counts, and fades out when the answer is no. Load reads the fade time, poses, sounds and a
 * separate effect entity; InitialUpdate starts the fade in from them, so Load has to come first.
 * PlayAnim serves both directions, and dissolveTimeMs sets both the visual fade and the countdown
 * after which UpdateSelf removes the object. The owner id decides who may redeem experience
 * through RequestToUse.
 */
#include "Game/Creatures/FixedItemGravestone.h"

#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/ResourceLoader.h"
#include "Engine/Models/GraphicsMeshInstance.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/RegionWorld.h"
#include "Game/Creatures/FixedItems/FixedItemAnimation.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

GAME_REGISTER_CLASS(FixedItemGravestone, FixedItem)

FixedItemGravestone::~FixedItemGravestone()
{
    // The effect is held by id rather than pointer, so one that is already gone is looked up as
    // null and skipped. The HasInstantiated test keeps a late destruction from reaching for an
    // object manager that does not exist.
    if (graveEffectId != 0 && Singleton<ObjectManager>::HasInstantiated())
        if (Entity* effect = ObjectManager::Get()->GetObject<Entity>(graveEffectId); effect != nullptr)
            ObjectManager::Get()->DestroyObjectEx(effect, __FILE__, __LINE__);
}

void FixedItemGravestone::Load(const LoadTable& table)
{
    FixedItem::Load(table);
    dissolveTimeMs = table.GetInt("dissolveTimeMS", 0);
    LoadFixedItemAnimation(table, "closeAnimation", closeAnimation);
    LoadFixedItemAnimation(table, "openAnimation", openAnimation);
    openSound.Load(table.GetValue("openSound", ""));
    closeSound.Load(table.GetValue("closeSound", ""));
    graveEffect = table.GetValue("GraveEffect", "");
    // Testing the id keeps a second Load from creating another effect and losing the id the
    // destructor needs. If creation fails the id stays 0, which means no effect.
    if (!graveEffect.empty() && graveEffectId == 0)
        if (Entity* effect = ObjectManager::Get()->CreateObjectFromFile<Entity>(graveEffect); effect != nullptr)
            graveEffectId = effect->GetObjectId();
}

bool FixedItemGravestone::PreLoad(int elapsedMs, bool force)
{
    const bool loaded = FixedItem::PreLoad(elapsedMs, force);
    openAnimation.PreLoad(ResourcePriority::Normal);
    closeAnimation.PreLoad(ResourcePriority::Normal);
    openSound.PreLoad();
    closeSound.PreLoad();
    return loaded;
}

void FixedItemGravestone::InitialUpdate()
{
    FixedItem::InitialUpdate();
    PlayAnim(false);
    // An owner given through SetOwner before the first update is kept; 0 means none is known, so
    // the engine is asked by this stone's id.
    if (owner == 0 && gGameEngine != nullptr)
        owner = gGameEngine->GetGraveOwner(GetObjectId());
}

void FixedItemGravestone::PlayAnim(bool dissolve)
{
    // The record counts in milliseconds and the mesh fades in seconds: 1500 becomes 1.5.
    const float seconds = static_cast<float>(dissolveTimeMs) / 1000.0f;
    GraphicsMeshInstance* mesh = GetMeshInstance();
    if (dissolve) {
        if (mesh != nullptr)
            mesh->BeginDissolve(255, 255, 255, seconds, kDissolveTexture);
        closeSound.Play3D(GetCoords().GetOrigin(), false);
        closeAnimation.Play(*this, Name(), 1.0f, false, 0);
    } else {
        if (mesh != nullptr)
            mesh->BeginUnDissolve(255, 255, 255, seconds, kDissolveTexture);
        openSound.Play3D(GetCoords().GetOrigin(), false);
        openAnimation.Play(*this, Name(), 1.0f, false, 0);
    }
}

void FixedItemGravestone::UpdateSelf(int elapsedMs)
{
    FixedItem::UpdateSelf(elapsedMs);
    if (graveEffectId != 0)
        if (Entity* effect = ObjectManager::Get()->GetObject<Entity>(graveEffectId); effect != nullptr)
            effect->PreLoad(elapsedMs, false);
    if (!dying) {
        // A missing engine counts as an invalid stone. Setting dying means this check starts the
        // fade and the countdown only once.
        if (gGameEngine == nullptr || !gGameEngine->ValidateGravestone(GetObjectId())) {
            PlayAnim(true);
            dying = true;
            // The first step is taken in this same update: 1000 ms at 100 ms per update reaches 0
            // on the tenth, and the eleventh removes the stone.
            dissolveCountdown = dissolveTimeMs;
        }
    } else if (dissolveCountdown <= 0) {
        // Gone from the world now; destroyed after the frame, as effects are.
        if (World* world = WorldOf(GetCoords().GetRegion()); world != nullptr)
            world->RemoveEntity(this);
        ObjectManager::Get()->DestroyObjectEx(this, __FILE__, __LINE__);
        return;
    }
    if (dissolveCountdown != 0)
        dissolveCountdown -= elapsedMs;
}

void FixedItemGravestone::RequestToUse(uint32_t characterId)
{
    // Owner 0 is refused separately, or a character id of 0 would match a stone without an owner.
    if (characterId != owner || owner == 0 || gGameEngine == nullptr)
        return;
    const Player* mainPlayer = gGameEngine->GetMainPlayer();
    // On a client whose main player is not the owner neither call is made, but the steps below
    // still run.
    if (gGameEngine->IsServerOrSingle())
        gGameEngine->PlayerExperienceRedemption(owner, true);
    else if (mainPlayer != nullptr && mainPlayer->GetObjectId() == owner)
        gGameEngine->PlayerExperienceRedemption(owner, false);
    PlayAnim(true);
    gGameEngine->DestroyGravestone(GetObjectId());
    if (Character* character = ObjectManager::Get()->GetObject<Character>(owner); character != nullptr)
        character->OneShotParticleEffect(graveEffect, "");
}

std::u16string FixedItemGravestone::GetGameDescription(bool /*highlight*/, bool /*colour*/) const
{
    LocalizationManager* localization = LocalizationManager::Instance();
    const auto* player = ObjectManager::Get()->GetObject<Player>(owner);
    if (localization == nullptr)
        return u"";
    // If the owner's player object cannot be found, the text is still built, with an empty name.
    const std::u16string name = player != nullptr ? player->GetPlayerName() : u"";
    const char16_t* text = localization->Localize("xtagGrave01", name.c_str());
    return text != nullptr ? std::u16string(text) : u"";
}

} // namespace GAME
