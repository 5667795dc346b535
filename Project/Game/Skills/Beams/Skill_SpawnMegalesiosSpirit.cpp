/*
 * Flies one burst from the caster to each nearby spirit host and sets the host's controller to
 * "Animate" on arrival. ActivateNow gathers the hosts and sends their ids, TargetResult turns each
 * id into an entry in the burst list, and Update moves the entries and erases those that arrive or
 * lose their host. The flight is worked out from the stored position, and the effect is only moved
 * along with it, so a burst without an effect still arrives.
 */
#include "Game/Skills/Beams/Skill_SpawnMegalesiosSpirit.h"

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectLookup.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/Particles/EffectEntity.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldCoords.h"
#include "Game/Characters/Character.h"
#include "Game/Creatures/BeamQueries.h"
#include "Game/Creatures/Monster.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillServicesBase.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_SpawnMegalesiosSpirit, Skill_E3FauxAttack)

namespace {

WorldVec3 SpiritBurstCentre(const Character& character)
{
    WorldVec3 point = character.GetCoords().GetOrigin();
    point.TranslateInRegion(Vec3(0.0f, character.GetCenterOfMass().y, 0.0f));
    return point;
}

// Whether the character's controller is a spirit host's, found by class name.
bool HasSpiritHostController(const Character& character)
{
    // A character whose controller id finds no object is not a host.
    const Object* controller = ObjectManager::Get()->GetObject(character.GetControllerId());
    return controller != nullptr && IsKindOfClassNamed(*controller, Skill_SpawnMegalesiosSpirit::kHostControllerClass);
}

} // namespace

Skill_SpawnMegalesiosSpirit::Skill_SpawnMegalesiosSpirit()
{
    kindLabel = "^bSpawn Megalesios Spirit";
}

Skill_SpawnMegalesiosSpirit::~Skill_SpawnMegalesiosSpirit()
{
    if (ObjectManager::Get() == nullptr)
        return;
    // Bursts still in flight own their effects, so these are destroyed with the skill.
    for (const Burst& burst : bursts)
        DestroyBurstEffect(burst.effectId);
}

void Skill_SpawnMegalesiosSpirit::Load(const LoadTable& table)
{
    Skill_E3FauxAttack::Load(table);
    burstVelocity = table.GetFloat("burstVelocity", 1.0f);
    burstName = table.GetValue("burstName", "");
}

// An id of 0 or one that finds no effect is ignored, so bursts without an effect can be passed in
// too. The effect is taken out of the world before it is destroyed.
void Skill_SpawnMegalesiosSpirit::DestroyBurstEffect(uint32_t effectId)
{
    EffectEntity* effect = effectId != 0 ? FindObject<EffectEntity>(effectId) : nullptr;
    if (effect == nullptr)
        return;
    if (World* world = World::GetCurrent(); world != nullptr && effect->IsInWorld())
        world->RemoveEntity(effect);
    ObjectManager::Get()->DestroyObjectEx(effect, __FILE__, __LINE__);
}

void Skill_SpawnMegalesiosSpirit::ActivateNow(Character& character, const Name& /*event*/, uint32_t /*targetId*/,
                                              const WorldVec3& /*targetPosition*/)
{
    std::vector<uint32_t> hosts;
    // Every character in the sphere is tested, and the list may end up empty; it is sent all the
    // same.
    for (Character* near : BeamEntitiesInSphere<Character>(character.GetCoords().GetOrigin(), kHostSearchRadius))
        if (HasSpiritHostController(*near))
            hosts.push_back(near->GetObjectId());
    SkillServicesBase* services = GetManager() != nullptr ? GetManager()->GetSkillServices() : nullptr;
    if (services == nullptr || gGameEngine == nullptr)
        return;
    services->SendTargetResult(this, hosts, character.GetCoords(), gGameEngine->GetRandomSeed(), 0, false);
}

void Skill_SpawnMegalesiosSpirit::TargetResult(Character& character, const std::vector<uint32_t>& targets,
                                               const WorldCoords& /*origin*/, unsigned /*seed*/,
                                               unsigned /*weaponId*/, bool /*useWeapon*/)
{
    for (const uint32_t id : targets) {
        // The search accepts any Character, but only a Monster gets a burst.
        if (ObjectManager::Get()->GetObject<Monster>(id) == nullptr)
            continue;
        Burst burst;
        burst.targetId = id;
        // The flight starts at the caster's centre of mass. The effect is added at the caster's
        // own coordinates and takes the flight position at the first Update that moves it.
        burst.position = SpiritBurstCentre(character);
        if (EffectEntity* effect =
                burstName.empty() ? nullptr : ObjectManager::Get()->CreateObjectFromFile<EffectEntity>(burstName);
            effect != nullptr) {
            effect->AddToWorld(character.GetCoords(), false);
            burst.effectId = effect->GetObjectId();
        }
        bursts.push_back(burst);
    }
}

void Skill_SpawnMegalesiosSpirit::Update(Character& character, int ms)
{
    Skill_E3FauxAttack::Update(character, ms);
    // The distance covered in this update: 50 ms at a velocity of 20 gives a step of 1.
    const float step = static_cast<float>(ms) * burstVelocity * 0.001f;
    World* world = World::GetCurrent();
    // The iterator moves on either through erase, which returns the next burst, or at the foot of
    // the loop; doing both would skip a burst.
    for (auto it = bursts.begin(); it != bursts.end();) {
        const Character* host = ObjectManager::Get()->GetObject<Character>(it->targetId);
        // A burst whose host is gone has nowhere to fly: it ends with its effect.
        if (host == nullptr) {
            DestroyBurstEffect(it->effectId);
            it = bursts.erase(it);
            continue;
        }
        // Worked out anew each time, so a burst follows a host that moves.
        const WorldVec3 aim = SpiritBurstCentre(*host);
        const Vec3 toAim = aim - it->position;
        const float distance = toAim.Length();
        // Arrival is a distance shorter than one step, which keeps the burst from flying past its
        // aim and turning back.
        if (distance < step) {
            // The controller is tested again because it may have changed during the flight; if it
            // has, the burst ends without waking anyone.
            if (HasSpiritHostController(*host))
                host->SetAIControllerState("Animate");
            DestroyBurstEffect(it->effectId);
            it = bursts.erase(it);
            continue;
        }
        // Scales the way to the aim down to one step: at distance 10 with step 1 the factor is
        // 0.1, so the burst moves 1 and has 9 left.
        it->position.TranslateInRegion(toAim * (step / distance));
        if (EffectEntity* effect = it->effectId != 0 ? FindObject<EffectEntity>(it->effectId) : nullptr;
            effect != nullptr && world != nullptr) {
            // Starts from the effect's own coordinates so that only its origin changes.
            WorldCoords coords = effect->GetCoords();
            coords.SetOrigin(it->position);
            world->SetCoords(effect, coords);
        }
        ++it;
    }
}

} // namespace GAME
