/*
 * Plays a scripted scene from animation events: AnimationCallback turns named events into breaking
 * the chains, unlocking nearby portals and dissolving Riroda. The chains are a separate object,
 * made in Load and attached in InitialUpdate, and reached by id through GetChains, which gives
 * null when there are none. Whether the attachment took hold decides who cleans them up: the
 * entity tree or the destructor.
 */
#include "Game/Creatures/RirodaChained.h"

#include "Engine/Core/Name.h"
#include "Engine/Math/Coords.h"
#include "Engine/Models/GraphicsMeshInstance.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectLookup.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Creatures/BeamQueries.h"
#include "Game/Creatures/FixedItemTeleport.h"

namespace GAME {

GAME_REGISTER_CLASS(RirodaChains, Actor)
GAME_REGISTER_CLASS(RirodaChained, Monster)

namespace {

// The record made as an entity and attached at identity; nothing for an
// empty record or one that makes no entity.
void AttachRirodaEffect(Entity& host, const std::string& record)
{
    if (record.empty() || ObjectManager::Get() == nullptr)
        return;
    if (Entity* effect = ObjectManager::Get()->CreateObjectFromFile<Entity>(record); effect != nullptr)
        host.Attach(effect, Coords::Identity(), Name(), false, false);
}

} // namespace

// ---- RirodaChains ----

void RirodaChains::Load(const LoadTable& table)
{
    Actor::Load(table);
    dissolveEffect = table.GetValue("dissolveEffect", "");
    // The fallbacks here are 0, so the 1.0 and 255 set in the header last only until Load runs; a
    // record without these keys dissolves with time 0 and colour 0, 0, 0.
    dissolveTime = table.GetFloat("dissolveTime", 0.0f);
    dissolveTexture = table.GetValue("dissolveTexture", "");
    dissolveColorRed = table.GetInt("dissolveColorR", 0);
    dissolveColorGreen = table.GetInt("dissolveColorG", 0);
    dissolveColorBlue = table.GetInt("dissolveColorB", 0);
    burstEffect = table.GetValue("burstFX", "");
}

void RirodaChains::BreakTheChains()
{
    if (GraphicsMeshInstance* mesh = GetMeshInstance(); mesh != nullptr)
        mesh->BeginDissolve(dissolveColorRed, dissolveColorGreen, dissolveColorBlue, dissolveTime, dissolveTexture);
    AttachRirodaEffect(*this, dissolveEffect);
    World* world = World::GetCurrent();
    // Only the bursts depend on this; the dissolve and its effect have already been started by
    // now.
    if (burstEffect.empty() || world == nullptr)
        return;
    static const Name points[] = {Name::Create("Beam1"), Name::Create("Beam2"), Name::Create("Beam3")};
    for (const Name& point : points) {
        Entity* burst = ObjectManager::Get()->CreateObjectFromFile<Entity>(burstEffect);
        // Added to the world rather than attached, so each burst is placed where its point is at
        // the break and isn't parented to the chains.
        if (burst != nullptr)
            world->AddEntity(burst, GetAttachedCoords(point), false);
    }
}

// ---- RirodaChained ----

RirodaChained::~RirodaChained()
{
    // Chains never attached are ours alone; attached ones leave with the tree.
    if (chainsAttached || chains == 0 || ObjectManager::Get() == nullptr)
        return;
    if (RirodaChains* own = FindObject<RirodaChains>(chains); own != nullptr)
        ObjectManager::Get()->DestroyObjectEx(own, __FILE__, __LINE__);
}

void RirodaChained::Load(const LoadTable& table)
{
    Monster::Load(table);
    const std::string record = table.GetValue("chains", "");
    // A second Load keeps the chains already made, since the field can hold just one id.
    if (chains != 0 || record.empty() || ObjectManager::Get() == nullptr)
        return;
    // Anything but chains made from the record is destroyed at once.
    if (RirodaChains* made = ObjectManager::Get()->CreateObjectFromFile<RirodaChains>(record); made != nullptr)
        chains = made->GetObjectId();
}

void RirodaChained::InitialUpdate()
{
    Monster::InitialUpdate();
    RirodaChains* own = GetChains();
    if (own == nullptr || chainsAttached)
        return;
    Attach(own, Coords::Identity(), Name(), false, false);
    // Read back from the parent instead of assumed: if the attach didn't take, the flag stays
    // false, the destructor still destroys the chains and a later InitialUpdate would try again.
    chainsAttached = own->GetParent() == this;
}

RirodaChains* RirodaChained::GetChains() const
{
    return chains != 0 && ObjectManager::Get() != nullptr ? FindObject<RirodaChains>(chains) : nullptr;
}

void RirodaChained::AnimationCallback(int channel, const Name& event)
{
    Monster::AnimationCallback(channel, event);
    if (event == Name::Create("BreakTheChains")) {
        if (RirodaChains* own = GetChains(); own != nullptr)
            own->BreakTheChains();
    } else if (event == Name::Create("OpenPortal")) {
        OpenPortal();
    } else if (event == Name::Create("EnterPortal")) {
        EnterPortal();
    }
}

void RirodaChained::OpenPortal()
{
    // Unlocks each portal in range, not just the nearest.
    for (FixedItemTeleport* portal : BeamEntitiesInSphere<FixedItemTeleport>(GetCoords().GetOrigin(), kPortalRadius))
        portal->SetLock(false);
}

void RirodaChained::EnterPortal()
{
    // Uses Riroda's own dissolve values, which come from inherited getters and not from the
    // chains' record.
    if (GraphicsMeshInstance* mesh = GetMeshInstance(); mesh != nullptr)
        mesh->BeginDissolve(GetDissolveColorRed(), GetDissolveColorGreen(), GetDissolveColorBlue(), GetDissolveTime(),
                            GetDissolveTexture());
    AttachRirodaEffect(*this, GetDissolveEffect());
}

} // namespace GAME
