/*
 * Keeps two maps of effects by object id, one for particles and one for meshes, and moves each
 * effect between idle, attached and running. Adding creates an idle effect, and starting hangs it
 * on the host, so AttachActor has to come first for it to be attached. A stopped mesh comes off at
 * once, while a stopped particle effect waits for Update to detach it. Update is also what finally
 * destroys removed particle effects, so it must keep being called.
 */
#include "Game/Creatures/PFxManager.h"

#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/Particles/EffectEntity.h"
#include "Game/Creatures/Effects/FxMesh.h"

namespace GAME {

namespace {

constexpr int kPFxPreLoadMs = 10000;

// Effects are looked up afresh at each use instead of being held by pointer; callers take null to
// mean that the effect is gone.
template <typename T>
T* PFxObject(uint32_t id)
{
    ObjectManager* objects = ObjectManager::Get();
    return objects != nullptr ? objects->GetObject<T>(id) : nullptr;
}

void PFxDetach(Entity& effect)
{
    if (Entity* parent = effect.GetParent(); parent != nullptr)
        parent->Detach(&effect);
}

// Accepts null, so a failed lookup can be passed straight in.
void PFxDestroy(Object* object)
{
    if (object != nullptr)
        ObjectManager::Get()->DestroyObjectEx(object, __FILE__, __LINE__);
}

} // namespace

PFxManager::~PFxManager()
{
    for (const Entries* entries : {&particleEffects, &meshEffects})
        for (const auto& [id, entry] : *entries)
            if (!entry.attached)
                PFxDestroy(PFxObject<Object>(id));
}

unsigned PFxManager::AddParticleEffect(const std::string& record, const std::string& attachPoint)
{
    if (record.empty())
        return 0;
    auto* effect = ObjectManager::Get()->CreateObjectFromFile<EffectEntity>(record);
    if (effect == nullptr)
        return 0;
    effect->PreLoad(kPFxPreLoadMs, true);
    particleEffects.emplace(effect->GetObjectId(), Entry{attachPoint, false, false, false});
    return effect->GetObjectId();
}

void PFxManager::StartParticleEffect(unsigned id)
{
    auto found = particleEffects.find(id);
    // A removed effect stays in the map until Update drops it, and must not be started again in
    // that time.
    if (found == particleEffects.end() || found->second.removed)
        return;
    auto* effect = PFxObject<EffectEntity>(id);
    if (effect == nullptr)
        return;
    Entry& entry = found->second;
    // A restart clears what is still in the air.
    effect->Reset();
    // An effect restarted while its old particles were dying is still attached, so it is not
    // attached twice. Without a host it emits unattached, and a later start can still attach it.
    if (!entry.attached && host != nullptr) {
        host->Attach(effect, Coords::Identity(), entry.attachPoint.c_str(), false, false);
        entry.attached = true;
    }
    effect->StartEmitting();
    entry.emitting = true;
}

void PFxManager::StopParticleEffect(unsigned id)
{
    auto found = particleEffects.find(id);
    if (found == particleEffects.end() || !found->second.emitting)
        return;
    if (auto* effect = PFxObject<EffectEntity>(id); effect != nullptr)
        effect->StopEmitting();
    // Cleared even if the object is gone, since Update handles only entries that no longer emit.
    found->second.emitting = false;
}

// Only marks the entry, so that particles already in the air can die out before Update destroys
// the effect. The id is zeroed even when it is unknown.
void PFxManager::RemoveParticleEffect(unsigned& id)
{
    if (auto found = particleEffects.find(id); found != particleEffects.end()) {
        StopParticleEffect(id);
        found->second.removed = true;
    }
    id = 0;
}

unsigned PFxManager::AddMeshEffect(const std::string& record)
{
    if (record.empty())
        return 0;
    auto* mesh = ObjectManager::Get()->CreateObjectFromFile<FxMesh>(record);
    if (mesh == nullptr)
        return 0;
    mesh->PreLoad(kPFxPreLoadMs, true);
    meshEffects.emplace(mesh->GetObjectId(), Entry{mesh->GetAttachPoint(), false, false, false});
    return mesh->GetObjectId();
}

// Starting a mesh that is already running does nothing, where a particle effect would restart.
// Without a host the mesh does not start at all.
void PFxManager::StartMeshEffect(unsigned id)
{
    auto found = meshEffects.find(id);
    if (found == meshEffects.end() || found->second.attached)
        return;
    auto* mesh = PFxObject<FxMesh>(id);
    if (mesh == nullptr || host == nullptr)
        return;
    host->Attach(mesh, Coords::Identity(), found->second.attachPoint.c_str(), false, false);
    mesh->Start();
    found->second.attached = true;
}

void PFxManager::StopMeshEffect(unsigned id)
{
    auto found = meshEffects.find(id);
    if (found == meshEffects.end() || !found->second.attached)
        return;
    if (auto* mesh = PFxObject<FxMesh>(id); mesh != nullptr) {
        PFxDetach(*mesh);
        mesh->Stop();
    }
    found->second.attached = false;
}

// A mesh has no particles to wait for, so it is detached, stopped, destroyed and forgotten in this
// one call, without Update.
void PFxManager::RemoveMeshEffect(unsigned& id)
{
    auto found = meshEffects.find(id);
    if (found != meshEffects.end())
        if (auto* mesh = PFxObject<FxMesh>(id); mesh != nullptr) {
            if (found->second.attached) {
                PFxDetach(*mesh);
                mesh->Stop();
            }
            PFxDestroy(mesh);
            meshEffects.erase(found);
        }
    id = 0;
}

void PFxManager::OneShotParticleEffect(const std::string& record, const std::string& attachPoint)
{
    // The host is checked before anything is created, because no entry here would keep track of an
    // effect left unattached.
    if (record.empty() || host == nullptr)
        return;
    auto* effect = ObjectManager::Get()->CreateObjectFromFile<EffectEntity>(record);
    if (effect == nullptr)
        return;
    effect->PreLoad(kPFxPreLoadMs, true);
    effect->MakeSelfDeletingChild();
    effect->StartEmitting();
    host->Attach(effect, Coords::Identity(), attachPoint.c_str(), false, false);
}

// A removed effect passes through two steps. If its last particle is found dead in update 5, it is
// detached there and destroyed in update 6, as the two branches exclude each other within one
// pass. One that was never started has nothing to detach and goes in the first update after its
// removal. An effect that was stopped but not removed is only detached and keeps its entry for
// another start.
void PFxManager::Update(int /*elapsedMs*/)
{
    for (auto it = particleEffects.begin(); it != particleEffects.end();) {
        Entry& entry = it->second;
        auto* effect = PFxObject<EffectEntity>(it->first);
        if (!entry.emitting && entry.attached) {
            // Let go once the last particle has died; forgotten the update after.
            if (effect != nullptr && !effect->HasActiveParticles()) {
                PFxDetach(*effect);
                entry.attached = false;
            }
        } else if (entry.removed && !entry.emitting && !entry.attached) {
            PFxDestroy(effect);
            // Erasing yields the next entry, so the increment at the end of the loop must be
            // skipped.
            it = particleEffects.erase(it);
            continue;
        }
        ++it;
    }
}

// Covers only effects that are neither attached nor removed, and returns true whatever was found.
bool PFxManager::PreLoad(int priority, bool force)
{
    for (const Entries* entries : {&particleEffects, &meshEffects})
        for (const auto& [id, entry] : *entries)
            if (!entry.attached && !entry.removed)
                if (auto* effect = PFxObject<Entity>(id); effect != nullptr)
                    effect->PreLoad(priority, force);
    return true;
}

// Counts a flat 20 bytes for each entry plus its string's capacity, so a capacity of 15 adds 35.
// The effect objects are not included.
std::size_t PFxManager::CalculateAllocatedMemory() const
{
    std::size_t bytes = 0;
    for (const Entries* entries : {&particleEffects, &meshEffects})
        for (const auto& [id, entry] : *entries)
            bytes += 20 + entry.attachPoint.capacity();
    return bytes;
}

} // namespace GAME
