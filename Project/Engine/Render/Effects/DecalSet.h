#pragma once

#include <array>
#include <cstdint>

#include "Engine/Math/Coords.h"
#include "Engine/Math/Vec3.h"
#include "Engine/Render/GraphicsRenderable.h"

namespace GAME {

class DecalType;
class Frustum;
class GraphicsSceneRenderer;
class Region;
class RenderDevice;
class RenderVertexDeclaration;

// The placed decals of one level: a ring of at most 512, the oldest
// overwritten when it is full and the older ones fading, drawn in one batch
// per decal type (at most 32 types a level).
class DecalSet : public GraphicsRenderable
{
public:
    static constexpr int kMaxDecals = 512;
    static constexpr int kMaxTypeSlots = 32;
    static constexpr int kVertexBytes = 48;
    // The high half of the flags: half the texture's width, and a start at
    // its middle.
    static constexpr uint32_t kHalfWidth = 1u << 16;
    static constexpr uint32_t kStartAtMiddle = 1u << 17;
    static constexpr uint32_t kInUse = 1u;

    struct Decal
    {
        // Low half: kInUse; high half: the placement flags.
        uint32_t flags = 0;
        // 0xAARRGGBB.
        uint32_t color = 0;
        // Index of its type slot; -1 for none.
        int32_t typeSlot = -1;
        // In the set's region.
        Vec3 position;
        Vec3 xAxis;
        Vec3 zAxis;
    };

    struct TypeSlot
    {
        const DecalType* type = nullptr;
        // Ring records that use it.
        int32_t users = 0;
        // Listed in the draw list this frame, from `first` on.
        int32_t listed = 0;
        int32_t first = 0;
    };

    explicit DecalSet(Region* region);
    ~DecalSet() override;

    DecalSet(const DecalSet&) = delete;
    DecalSet& operator=(const DecalSet&) = delete;

    // Puts a decal into the ring at the placement (in the region); false when
    // the type is null or the level already draws 32 other types.
    bool AddDecal(const DecalType* type, const Coords& placement, uint32_t flags);
    // Ages the decals and groups them by type for drawing.
    void Update();
    // Only with the detail objects option on.
    void AddToScene(GraphicsSceneRenderer& renderer, const Frustum& frustum);

    Region* GetRegion() const { return region; }
    int GetNumDecals() const { return numDecals; }
    int GetNextSlot() const { return nextSlot; }
    int GetNumTypeSlotsInUse() const { return numTypeSlotsInUse; }
    const Decal& GetDecal(int index) const { return ring[static_cast<std::size_t>(index)]; }
    const TypeSlot& GetTypeSlot(int index) const { return typeSlots[static_cast<std::size_t>(index)]; }

    // Renderable: one pass per type slot in use.
    int GetNumRenderPasses(const Name& style, RenderGenerationId generation) const override;
    ABBox GetRenderPassBoundingBox() const override;
    int GetRenderPassSortOrder(int pass, const Name& style, RenderGenerationId generation) const override;
    GraphicsShader2* GetShader2(int pass, const Name& style) const override;
    Name GetShaderStyle(int pass, const Name& style, RenderGenerationId generation,
                        const GraphicsLight* light) const override;
    const GraphicsTexture* GetTexture(int pass, const Name& style) const override;
    float GetOpacity(int pass, const Name& style) const override;
    bool GetCastsShadows() const override;
    void RenderPass(const RenderablePass& pass, const Name& style, GraphicsCanvas& canvas,
                    const GraphicsSceneRenderer& renderer) override;
    void LogInfo() const override {}

private:
    const DecalType* GetPassType(int pass) const;
    void ReleaseSlotUser(int slot);
    int FindTypeSlot(const DecalType* type);

    Region* region;
    bool MakeVertexDeclaration(RenderDevice* drawDevice);

    RenderDevice* device = nullptr;
    RenderVertexDeclaration* vertexDeclaration = nullptr;
    int32_t numDecals = 0;
    int32_t nextSlot = 0;
    int32_t numTypeSlotsInUse = 0;
    std::array<Decal, kMaxDecals> ring{};
    std::array<const Decal*, kMaxDecals> drawList{};
    std::array<TypeSlot, kMaxTypeSlots> typeSlots{};
};

} // namespace GAME
