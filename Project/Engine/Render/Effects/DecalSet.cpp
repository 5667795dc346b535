/*
 * Keeps a level's decals in a fixed ring and turns them into one batch of quads per decal type.
 * AddDecal overwrites the record at nextSlot and books it to a type slot, which holds a single
 * DecalTypeMgr reference however many records use it. Update has to run before drawing: it sets
 * the fade alpha of the records and groups pointers to them in drawList, one run per slot.
 * RenderPass takes the slot index as its pass number and draws that slot's run; the getters for
 * shader, texture and sort order look up the same slot.
 */
#include "Engine/Render/Effects/DecalSet.h"

#include <algorithm>

#include "Engine/Framework/Engine.h"
#include "Engine/Framework/Options.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Graphics/RenderDeviceObjects.h"
#include "Engine/Math/Mat4.h"
#include "Engine/Render/Effects/DecalType.h"
#include "Engine/Render/Effects/DecalTypeMgr.h"
#include "Engine/Render/DynamicQuads.h"
#include "Engine/Render/GraphicsSceneRenderer.h"
#include "Engine/Render/RenderablePass.h"

namespace GAME {

DecalSet::DecalSet(Region* region_) : region(region_) {}

// The declaration is made by the device that first draws the set: most levels
// never show a decal, and a level may outlive the device it was made under.
bool DecalSet::MakeVertexDeclaration(RenderDevice* drawDevice)
{
    if (vertexDeclaration != nullptr && device == drawDevice)
        return true;
    // A declaration held from another device is neither replaced nor used, so on this device the
    // set draws nothing.
    if (vertexDeclaration != nullptr)
        return false;
    // The order and sizes must match what RenderPass writes per corner: 12 + 12 + 12 + 8 + 4 bytes
    // make the 48 of kVertexBytes.
    const RenderVertexElement elements[] = {
        {0, RenderVertexUsagePosition, RenderVertexFloat3},
        {0, RenderVertexUsageTangent, RenderVertexFloat3},
        {0, RenderVertexUsageBinormal, RenderVertexFloat3},
        {0, RenderVertexUsageTexCoord0, RenderVertexFloat2},
        {0, RenderVertexUsageColor, RenderVertexBytes4},
    };
    device = drawDevice;
    vertexDeclaration = device->CreateVertexDeclaration(elements, 5);
    // After a failure the pointer is still null, so the next draw tries again.
    return vertexDeclaration != nullptr;
}

DecalSet::~DecalSet()
{
    // At shut-down the manager may be gone already, and its types with it. Empty slots pass null,
    // which UnloadDecalType ignores.
    if (DecalTypeMgr::HasInstantiated())
        for (const TypeSlot& slot : typeSlots)
            DecalTypeMgr::Get()->UnloadDecalType(slot.type);
    // The device of a level made before graphics existed may be gone; only
    // the one the declaration came from destroys it.
    GraphicsEngine* graphics = gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
    if (vertexDeclaration != nullptr && graphics != nullptr && graphics->GetRenderDevice() == device)
        device->DestroyVertexDeclaration(vertexDeclaration);
}

void DecalSet::ReleaseSlotUser(int index)
{
    TypeSlot& slot = typeSlots[static_cast<std::size_t>(index)];
    // The last user gives back the slot's one reference and empties the slot for another type.
    // numTypeSlotsInUse is not lowered, so empty slots can lie between used ones.
    if (slot.users < 2) {
        DecalTypeMgr::Get()->UnloadDecalType(slot.type);
        slot = TypeSlot();
    } else {
        --slot.users;
    }
}

int DecalSet::FindTypeSlot(const DecalType* type)
{
    // Returns the type's own slot, else the first empty one, else -1. An empty slot does not end
    // the search below numTypeSlotsInUse: with slots A, empty, C, a search for C must give 2, not
    // 1. From numTypeSlotsInUse on all slots are empty, so the loop can stop there. The type must
    // not be null, or it would match an empty slot.
    int empty = -1;
    for (int i = 0; i < kMaxTypeSlots; ++i) {
        const TypeSlot& slot = typeSlots[static_cast<std::size_t>(i)];
        if (slot.type == type)
            return i;
        if (slot.type == nullptr) {
            if (empty < 0)
                empty = i;
            if (i >= numTypeSlotsInUse)
                break;
        }
    }
    if (empty >= 0)
        numTypeSlotsInUse = std::max(numTypeSlotsInUse, empty + 1);
    return empty;
}

bool DecalSet::AddDecal(const DecalType* type, const Coords& placement, uint32_t flags)
{
    if (type == nullptr)
        return false;
    Decal& decal = ring[static_cast<std::size_t>(nextSlot)];
    // The old record gives up its slot before the search, so that with all 32 slots taken a new
    // type can still get the slot whose last user was this record.
    if ((decal.flags & 0xFFFFu) != 0 && decal.typeSlot >= 0)
        ReleaseSlotUser(decal.typeSlot);
    decal.typeSlot = -1;

    const int slotIndex = FindTypeSlot(type);
    if (slotIndex < 0) {
        // The record has given up its old type: it shows nothing until the
        // ring comes round to it again.
        decal.flags &= ~0xFFFFu;
        // nextSlot and numDecals stay as they were, so the next call tries this same record.
        return false;
    }
    TypeSlot& slot = typeSlots[static_cast<std::size_t>(slotIndex)];
    // A fresh slot takes the manager reference; later decals of the type only raise users. Five
    // decals of one type thus count as five users but one reference.
    if (slot.type == nullptr) {
        slot.type = type;
        DecalTypeMgr::Get()->ReferenceDecalType(type);
    }
    ++slot.users;

    // Only the high half comes from the caller; the low half is kept for the in-use mark that
    // Update and the next overwrite test.
    decal.flags = (flags & 0xFFFF0000u) | kInUse;
    decal.color = 0xFFFFFFFFu;
    decal.position = placement.origin;
    decal.xAxis = placement.xAxis;
    decal.zAxis = placement.zAxis;
    decal.typeSlot = slotIndex;
    numDecals = std::min(numDecals + 1, kMaxDecals);
    // The mask wraps 511 + 1 to 0, which works only while kMaxDecals is a power of two.
    nextSlot = (nextSlot + 1) & (kMaxDecals - 1);
    return true;
}

void DecalSet::Update()
{
    int running = 0;
    // A running sum gives each slot its own stretch of drawList: users of 3, 0 and 2 give first
    // values of 0, 3 and 3. Each record counts for at most one slot, so the sum stays within 512.
    for (int i = 0; i < numTypeSlotsInUse; ++i) {
        TypeSlot& slot = typeSlots[static_cast<std::size_t>(i)];
        slot.first = running;
        slot.listed = 0;
        running += slot.users;
    }
    for (int i = 0; i < numDecals; ++i) {
        Decal& decal = ring[static_cast<std::size_t>(i)];
        // The distance from nextSlot round the ring, so a higher value means a newer decal. With
        // nextSlot at 10, record 10 is the next to be overwritten and gets 0, while record 9, the
        // newest, gets 511. As alpha is capped at 255, a decal starts to fade when its distance
        // drops below that, and reaches 0 just before it is replaced.
        const int age = (i - nextSlot) & (kMaxDecals - 1);
        decal.color = static_cast<uint32_t>(std::min(age, 255)) << 24 | 0xFFFFFFu;
        if ((decal.flags & 0xFFFFu) == 0 || decal.typeSlot < 0)
            continue;
        TypeSlot& slot = typeSlots[static_cast<std::size_t>(decal.typeSlot)];
        const int at = slot.first + slot.listed;
        // Keeps a slot's run from spilling into the run of the slot after it.
        if (slot.listed >= slot.users || at >= kMaxDecals)
            continue;
        drawList[static_cast<std::size_t>(at)] = &decal;
        ++slot.listed;
    }
}

void DecalSet::AddToScene(GraphicsSceneRenderer& renderer, const Frustum& /*frustum*/)
{
    const Options* options = gEngine != nullptr ? gEngine->GetOptions() : nullptr;
    if (options == nullptr || !options->GetBool(Options::detailObjects))
        return;
    renderer.AddRenderable(this, region);
}

const DecalType* DecalSet::GetPassType(int pass) const
{
    // The pass count includes slots that have been emptied, so callers must expect null for a
    // valid pass number as well.
    if (pass < 0 || pass >= numTypeSlotsInUse)
        return nullptr;
    return typeSlots[static_cast<std::size_t>(pass)].type;
}

int DecalSet::GetNumRenderPasses(const Name& /*style*/, RenderGenerationId /*generation*/) const
{
    return numTypeSlotsInUse;
}

ABBox DecalSet::GetRenderPassBoundingBox() const
{
    return ABBox();
}

int DecalSet::GetRenderPassSortOrder(int pass, const Name& style, RenderGenerationId /*generation*/) const
{
    const DecalType* type = GetPassType(pass);
    if (type == nullptr || type->GetShader() == nullptr)
        return 0;
    // A style the shader lacks sorts at 0, as does an empty slot.
    const int index = type->GetShader()->FindStyleByName(style);
    return index < 0 ? 0 : type->GetShader()->GetSortOrder(static_cast<unsigned>(index));
}

GraphicsShader2* DecalSet::GetShader2(int pass, const Name& /*style*/) const
{
    const DecalType* type = GetPassType(pass);
    return type != nullptr ? type->GetShader() : nullptr;
}

Name DecalSet::GetShaderStyle(int /*pass*/, const Name& style, RenderGenerationId /*generation*/,
                              const GraphicsLight* /*light*/) const
{
    return style;
}

const GraphicsTexture* DecalSet::GetTexture(int pass, const Name& /*style*/) const
{
    const DecalType* type = GetPassType(pass);
    return type != nullptr ? type->GetTexture() : nullptr;
}

float DecalSet::GetOpacity(int /*pass*/, const Name& /*style*/) const
{
    // The fade is per decal and travels in the alpha of the vertex color, so the pass as a whole
    // stays opaque.
    return 1.0f;
}

bool DecalSet::GetCastsShadows() const
{
    return false;
}

void DecalSet::RenderPass(const RenderablePass& pass, const Name& /*style*/, GraphicsCanvas& canvas,
                          const GraphicsSceneRenderer& renderer)
{
    const DecalType* type = GetPassType(pass.passIndex);
    if (type == nullptr || type->GetTexture() == nullptr || type->GetShader() == nullptr)
        return;
    const TypeSlot& slot = typeSlots[static_cast<std::size_t>(pass.passIndex)];
    // The count dates from the last Update; a slot filled since then has none listed and is
    // skipped.
    const int count = slot.listed;
    RenderDynamicVertexBuffer* vertexBuffer = canvas.GetDynamicVertexBuffer();
    RenderDynamicIndexBuffer* indexBuffer = canvas.GetDynamicIndexBuffer();
    RenderDevice* drawDevice = canvas.GetRenderDevice();
    if (count < 1 || vertexBuffer == nullptr || indexBuffer == nullptr || drawDevice == nullptr ||
        !MakeVertexDeclaration(drawDevice))
        return;

    // The quad is centered on the position, so the axes are scaled by half the size: with unit
    // axes, a width of 4 reaches 2 to either side.
    const float hx = type->GetWidth() / 2.0f;
    const float hz = type->GetHeight() / 2.0f;
    void* vertices = vertexBuffer->Lock(4 * kVertexBytes * count);
    if (vertices == nullptr)
        return;
    VertexStream out(vertices);
    for (int k = 0; k < count; ++k) {
        const Decal& decal = *drawList[static_cast<std::size_t>(slot.first + k)];
        // Both flags together show the right half of the texture, 0.5 to 1; kHalfWidth alone shows
        // the left half, 0 to 0.5. The quad's size does not change.
        const float u0 = (decal.flags & kStartAtMiddle) != 0 ? 0.5f : 0.0f;
        const float u1 = u0 + ((decal.flags & kHalfWidth) != 0 ? 0.5f : 1.0f);
        const Vec3 x = decal.xAxis * hx;
        const Vec3 z = decal.zAxis * hz;
        const struct
        {
            Vec3 position;
            float u;
            float v;
        } corners[4] = {
            {decal.position - x - z, u0, 0.0f},
            {decal.position + x - z, u1, 0.0f},
            {decal.position + x + z, u1, 1.0f},
            {decal.position - x + z, u0, 1.0f},
        };
        for (const auto& corner : corners) {
            // The unscaled axes go out as tangent and binormal, in the order of the vertex
            // declaration.
            out.Point(corner.position);
            out.Point(decal.xAxis);
            out.Point(decal.zAxis);
            out.Floats({corner.u, corner.v});
            out.Word(decal.color);
        }
    }
    vertexBuffer->Unlock();

    uint32_t* indices = indexBuffer->Lock(6 * count);
    if (indices == nullptr)
        return;
    // Each quad has four corners and six indices, so quad 2 writes indices 12 to 17 and refers to
    // vertices 8 to 11.
    for (int k = 0; k < count; ++k)
        WriteCornerQuad(indices + 6 * k, static_cast<uint32_t>(4 * k));
    indexBuffer->Unlock();

    BindDynamicBuffers(*drawDevice, *vertexBuffer, *indexBuffer, kVertexBytes, vertexDeclaration);
    GraphicsShader2* shader = type->GetShader();
    shader->Begin();
    static const Name kObjectToWorld = Name::Create("objectToWorldMatrix");
    static const Name kObjectToScreen = Name::Create("objectToScreenMatrix");
    static const Name kBaseTexture = Name::Create("baseTexture");
    // Decal positions are relative to the region, so the pass's region transform has to be part of
    // both matrices.
    const Mat4 objectToWorld(pass.regionToScene);
    shader->SetFloat4x4(kObjectToWorld, 0, objectToWorld);
    shader->SetFloat4x4(kObjectToScreen, 0, renderer.GetWorldToScreenMatrix() * objectToWorld);
    shader->SetTexture(kBaseTexture, 0, type->GetTexture()->GetTexture());
    shader->Render("DecalSet");
    drawDevice->DrawIndexedPrimitives(0, indexBuffer->GetFirstIndex(), 4 * count, 2 * count, 0, 0);
    shader->End();
}

} // namespace GAME
