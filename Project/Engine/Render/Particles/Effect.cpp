/*
 * Runs a group of emitters as one effect. Construction builds the emitters from the data records
 * in order, and from then on emitter i is matched with record i by index, so the caller has to
 * pass data whose order still agrees with the list. Update moves the emitters and joins their
 * boxes, while the setters forward a value to the emitters present at that moment, some also
 * keeping a copy here. Queries fold the emitters' answers into one result.
 */
#include "Engine/Render/Particles/Effect.h"

#include <algorithm>

#include "Engine/Render/Particles/EffectData.h"
#include "Engine/Render/Particles/Emitter.h"
#include "Engine/World/WorldCoords.h"

namespace GAME {

Effect::Effect(const EffectData* data)
{
    if (data == nullptr)
        return;
    for (int i = 0; i < data->GetNumEmitters(); ++i)
        AddEmitter(data->GetEmitterData(i));
}

// The effect owns its emitters through raw pointers, which is why copying is disabled: a copy
// would delete them a second time.
Effect::~Effect()
{
    for (Emitter* emitter : emitters)
        delete emitter;
}

void Effect::AddEmitter(const EmitterData* data)
{
    emitters.push_back(new Emitter(data));
}

// Later emitters move down one place, so the same record must also leave the effect data, or the
// following emitters would be updated from their neighbour's record.
void Effect::RemoveEmitter(int index)
{
    if (index < 0 || index >= GetNumEmitters())
        return;
    delete emitters[static_cast<std::size_t>(index)];
    emitters.erase(emitters.begin() + index);
}

void Effect::Update(const WorldCoords& newPlacement, const EffectData* data, ABBox& box)
{
    // Stored ahead of the empty check so that GetPlacement stays current even for an effect
    // without emitters.
    placement = newPlacement.GetRegionCoords();
    if (emitters.empty())
        return;
    // A null list, not an empty one, tells the emitters that no bones were set.
    const std::vector<EmitterBone>* bones = boneList.empty() ? nullptr : &boneList;
    for (int i = 0; i < GetNumEmitters(); ++i)
    {
        Emitter* emitter = emitters[static_cast<std::size_t>(i)];
        ABBox local(Vec3(), Vec3(1, 1, 1));
        emitter->Update(newPlacement, local, data != nullptr ? data->GetEmitterData(i) : nullptr, bones);
        // A locally emitting emitter reports its box relative to the effect, so the origin is
        // added before merging: centre (2, 0, 0) with origin (10, 0, 5) becomes (12, 0, 5). The
        // extents are left as they are.
        if (emitter->GetIsEmitLocally())
            local.centre += placement.origin;
        // The first box replaces whatever the caller passed in, so bounds from an earlier frame
        // are not merged into this one.
        if (i == 0)
            box = local;
        else
            box.Merge(local);
    }
}

// Also drops the bones, so updates after a reset run without them until SetBoneList is called
// again.
void Effect::Reset(const EffectData* data)
{
    for (int i = 0; i < GetNumEmitters(); ++i)
        emitters[static_cast<std::size_t>(i)]->Reset(data != nullptr ? data->GetEmitterData(i) : nullptr);
    boneList.clear();
}

void Effect::StartEmitting()
{
    for (Emitter* emitter : emitters)
        emitter->StartEmitting();
}

void Effect::StopEmitting()
{
    for (Emitter* emitter : emitters)
        emitter->StopEmitting();
}

void Effect::AddToScene(GraphicsSceneRenderer& renderer, const Frustum* frustum)
{
    for (Emitter* emitter : emitters)
        emitter->AddToScene(renderer, frustum);
}

void Effect::PreLoad(int elapsedMs, bool queue)
{
    for (Emitter* emitter : emitters)
        emitter->PreLoad(elapsedMs, queue);
}

void Effect::SetEditorRegion(Region* region)
{
    for (Emitter* emitter : emitters)
        emitter->SetEditorRegion(region);
}

void Effect::SetLocalOrientFix(bool value)
{
    for (Emitter* emitter : emitters)
        emitter->SetLocalOrientFix(value);
}

void Effect::SetPause(bool value)
{
    paused = value;
    for (Emitter* emitter : emitters)
        emitter->SetPause(value);
}

void Effect::SetAnchored(bool value)
{
    anchored = value;
    for (Emitter* emitter : emitters)
        emitter->SetAnchored(value);
}

void Effect::SetParentEntity(EffectEntity* entity)
{
    parentEntity = entity;
    for (Emitter* emitter : emitters)
        emitter->SetParentEntity(entity);
}

void Effect::SetLightMultiplier(float value)
{
    lightMultiplier = value;
    for (Emitter* emitter : emitters)
        emitter->SetLightMultiplier(value);
}

void Effect::SetBoundingBox(const ABBox& box)
{
    boundingBox = box;
    for (Emitter* emitter : emitters)
        emitter->SetBoundingBox(box);
}

void Effect::SetAnchor1(const WorldVec3& position)
{
    anchor1 = position;
    for (Emitter* emitter : emitters)
        emitter->SetAnchor1(anchor1);
}

void Effect::SetAnchor2(const WorldVec3& position)
{
    anchor2 = position;
    for (Emitter* emitter : emitters)
        emitter->SetAnchor2(anchor2);
}

// True for an effect without emitters, since there is none left to wait for; HasActiveParticles is
// false in that case.
bool Effect::IsComplete() const
{
    return std::all_of(emitters.begin(), emitters.end(), [](const Emitter* e) { return e->IsComplete(); });
}

bool Effect::HasActiveParticles() const
{
    return std::any_of(emitters.begin(), emitters.end(), [](const Emitter* e) { return e->HasActiveParticles(); });
}

int Effect::GetNumParticles() const
{
    int total = 0;
    for (const Emitter* emitter : emitters)
        total += emitter->GetNumParticles();
    return total;
}

float Effect::GetFrameScore()
{
    float total = 0.0f;
    for (Emitter* emitter : emitters)
        total += emitter->GetFrameScore();
    return total;
}

// The slowest emitter decides: progress of 0.8, 0.3 and 1 gives 0.3. Starting from 1 caps the
// result and makes an effect without emitters count as finished.
float Effect::GetProgress(const EffectData* data) const
{
    float least = 1.0f;
    for (int i = 0; i < GetNumEmitters(); ++i)
        least = std::min(least, emitters[static_cast<std::size_t>(i)]->GetProgress(
                                    data != nullptr ? data->GetEmitterData(i) : nullptr));
    return least;
}

Emitter* Effect::GetEmitter(int index) const
{
    return index >= 0 && index < GetNumEmitters() ? emitters[static_cast<std::size_t>(index)] : nullptr;
}

EmitterLight* Effect::GetLight(int index) const
{
    const Emitter* emitter = GetEmitter(index);
    return emitter != nullptr ? emitter->GetLight() : nullptr;
}

std::size_t Effect::CalculateMemoryUsage() const
{
    std::size_t size = 144 + 40 * boneList.capacity() + 4 * emitters.capacity();
    for (const Emitter* emitter : emitters)
        size += emitter->CalculateMemoryUsage();
    return size;
}

} // namespace GAME
