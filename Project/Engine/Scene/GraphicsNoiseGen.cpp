/*
 * Draws animated noise textures on the GPU by compositing layers from a fixed set of small noise
 * textures made on the CPU. GetNoiseTexture hands out reference-counted textures loaded from
 * records, Update redraws those flagged as needing it, and Render composites each with a
 * full-target quad, with an extra conversion pass for normal maps. Everything depends on the
 * device found at construction; without one the drawing steps do nothing. Around a device reset,
 * PreDeviceReset must be followed by PostDeviceReset, which rebuilds what was released.
 */
#include "Engine/Scene/GraphicsNoiseGen.h"

#include <cstring>

#include "Engine/Core/LogLine.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Core/Utility.h"
#include "Engine/Display/Viewport.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/EngineCallTrace.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Scene/NoiseTexture.h"
#include "Engine/Graphics/RenderDevice.h"

namespace GAME {

namespace {

// Four floats to a vertex: two of position, then two of texture coordinates, matching the
// declaration made in CreateQuad.
constexpr int kQuadVertexBytes = 16;
const float kQuadVertices[4 * 4] = {
    -1.0f, -1.0f, 0.0f, 0.0f, //
    -1.0f, 1.0f,  0.0f, 1.0f, //
    1.0f,  1.0f,  1.0f, 1.0f, //
    1.0f,  -1.0f, 1.0f, 0.0f, //
};
// Two triangles sharing the diagonal from vertex 0 to vertex 2.
const uint16_t kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

// The lattice value of integer point (a, b) in texture `index`: a hash of the
// point turned into [-1, 1].
double LatticeValue(uint32_t a, uint32_t b, uint32_t index)
{
    const uint32_t h = a * 521u + b + index * 67777u;
    // Unsigned overflow wraps and is part of the hash. The mask keeps 31 bits, so k = 0 gives 1, k
    // = 0x40000000 gives about 0 and the largest k about -1.
    const uint32_t k = (h * (h * h * 15731u + 789221u) - 771171059u) & 0x7fffffffu;
    return 1.0 - static_cast<double>(k) * 9.31322574615e-10;
}

} // namespace

// Fills a square of kNoiseTextureSize texels a side, row by row, which the caller must have room
// for. The result depends on the index alone, so textures rebuilt after a reset match the earlier
// ones.
void GraphicsNoiseGen::MakeNoiseTexels(int index, uint8_t* texels)
{
    constexpr uint32_t n = kNoiseTextureSize;
    constexpr uint32_t m = n - 1;
    // Neighbours wrap by the unsigned modulo 31, so every lattice point lies
    // in 0 ... 30 on both axes: each is worked out once, not nine times.
    double lattice[m][m];
    for (uint32_t a = 0; a < m; ++a)
        for (uint32_t b = 0; b < m; ++b)
            lattice[a][b] = LatticeValue(a, b, static_cast<uint32_t>(index));

    for (uint32_t r = 0; r < n; ++r)
    {
        const uint32_t rm = (r - 1u) % m, r0 = r % m, rp = (r + 1u) % m;
        for (uint32_t x = 0; x < n; ++x)
        {
            const uint32_t xm = (x - 1u) % m, x0 = x % m, xp = (x + 1u) % m;
            const double sides = lattice[r0][xm] + lattice[r0][xp] + lattice[rm][x0] + lattice[rp][x0];
            const double corners = lattice[rm][xm] + lattice[rm][xp] + lattice[rp][xm] + lattice[rp][xp];
            // The weights add up to 1 (4 x 0.125 + 4 x 0.0625 + 0.25), so the smoothed sum stays
            // within [-1, 1] and the texel within 0 to 254; a sum of 0 gives 127.
            const double sum = sides * 0.125 + corners * 0.0625 + lattice[r0][x0] * 0.25;
            texels[r * n + x] = static_cast<uint8_t>(static_cast<int>((sum + 1.0) * 127.0));
        }
    }
}

GraphicsNoiseGen::GraphicsNoiseGen()
    : compositeBaseStyle(Name::Create("compositeBaseStyle")),
      compositeAddStyle(Name::Create("compositeAddStyle")),
      convertStyle(Name::Create("convertStyle"))
{
    graphics = gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
    device = graphics != nullptr ? graphics->GetRenderDevice() : nullptr;
    // Without a device the generator still hands out noise textures, but Render returns before
    // drawing them.
    if (device == nullptr)
        return;
    CreateQuad();
    CreateNoiseTextures();
    shader = graphics->LoadShader2(kShaderName);
    if (shader == nullptr)
        LogLine(LogPriorityWarning, "Failed to load shader '%s' for noise texture generation.", kShaderName);
}

GraphicsNoiseGen::~GraphicsNoiseGen()
{
    TraceEngineCall("GraphicsNoiseGen::~GraphicsNoiseGen");
    Shutdown();
}

void GraphicsNoiseGen::CreateQuad()
{
    if (device == nullptr)
        return;
    if (declaration == nullptr)
    {
        const RenderVertexElement elements[2] = {
            {0, RenderVertexUsagePosition, RenderVertexFloat2},
            {0, RenderVertexUsageTexCoord0, RenderVertexFloat2},
        };
        declaration = device->CreateVertexDeclaration(elements, 2);
    }
    if (vertexBuffer == nullptr)
    {
        vertexBuffer = device->CreateVertexBuffer(RenderVertexBufferStatic, static_cast<int>(sizeof(kQuadVertices)));
        if (vertexBuffer != nullptr)
        {
            if (void* memory = vertexBuffer->Lock(0, 0, 0))
            {
                std::memcpy(memory, kQuadVertices, sizeof(kQuadVertices));
                vertexBuffer->Unlock();
            }
        }
    }
    if (indexBuffer == nullptr)
    {
        // Six indices of two bytes each, the size of kQuadIndices.
        indexBuffer = device->CreateIndexBuffer(6, 2);
        if (indexBuffer != nullptr)
        {
            if (uint16_t* memory = indexBuffer->Lock())
            {
                std::memcpy(memory, kQuadIndices, sizeof(kQuadIndices));
                indexBuffer->Unlock();
            }
        }
    }
}

// Leaves the vertex declaration alone; only Shutdown destroys that.
void GraphicsNoiseGen::DestroyQuadBuffers()
{
    if (device == nullptr)
        return;
    if (indexBuffer != nullptr)
        device->DestroyIndexBuffer(indexBuffer);
    if (vertexBuffer != nullptr)
        device->DestroyVertexBuffer(vertexBuffer);
}

void GraphicsNoiseGen::CreateNoiseTextures()
{
    if (device == nullptr)
        return;
    uint8_t texels[kNoiseTextureSize * kNoiseTextureSize];
    for (int index = 0; index < kNoiseTextureCount; ++index)
    {
        if (noiseTextures[index] != nullptr)
            continue;
        MakeNoiseTexels(index, texels);
        noiseTextures[index] = device->CreateTexture(kNoiseTextureSize, kNoiseTextureSize, texels, false, false);
    }
}

void GraphicsNoiseGen::DestroyNoiseTextures()
{
    if (device == nullptr)
        return;
    for (RenderTexture*& texture : noiseTextures)
    {
        if (texture != nullptr)
            device->DestroyTexture(texture);
        // CreateNoiseTextures fills only null slots, so a stale pointer here would keep the
        // texture from being remade.
        texture = nullptr;
    }
}

// Returns the texture of a record, loading it on first use; names match without regard to ASCII
// case. Every non-null result takes one reference, to be given back through ReleaseNoiseTexture.
// Null means an empty name, a record that could not be created or one of another class.
NoiseTexture* GraphicsNoiseGen::GetNoiseTexture(const char* recordName)
{
    if (recordName == nullptr || recordName[0] == '\0')
        return nullptr;
    const std::string wanted(recordName);
    for (Entry& entry : entries)
    {
        if (entry.texture != nullptr && EqualsNoCaseAscii(entry.texture->GetObjectName(), wanted))
        {
            ++entry.references;
            return entry.texture;
        }
    }

    ObjectManager* objects = ObjectManager::Get();
    Object* object = objects->CreateObjectFromFile(wanted, 0, true);
    if (object == nullptr)
        return nullptr;
    NoiseTexture* texture = DynamicCast<NoiseTexture>(object);
    if (texture == nullptr)
    {
        // The record made an object of another class, which nobody else holds, so it is destroyed
        // here.
        objects->DestroyObjectEx(object, __FILE__, __LINE__);
        return nullptr;
    }
    // Reuses a released slot before growing the list. With three entries and the second released,
    // the next new texture takes index 1 and the third keeps index 2.
    for (Entry& entry : entries)
    {
        if (entry.texture == nullptr)
        {
            entry = Entry{texture, 1};
            return texture;
        }
    }
    entries.push_back(Entry{texture, 1});
    return texture;
}

void GraphicsNoiseGen::ReleaseNoiseTexture(NoiseTexture* texture)
{
    if (texture == nullptr)
        return;
    for (Entry& entry : entries)
    {
        if (entry.texture != texture)
            continue;
        if (entry.references > 0)
            --entry.references;
        if (entry.references == 0)
        {
            ObjectManager::Get()->DestroyObjectEx(texture, __FILE__, __LINE__);
            // The slot is emptied rather than erased, so the indices GetEntryIndex gives for the
            // other textures stay the same.
            entry = Entry{};
        }
        return;
    }
}

int GraphicsNoiseGen::GetReferenceCount(const NoiseTexture* texture) const
{
    const int index = GetEntryIndex(texture);
    return index >= 0 ? entries[static_cast<size_t>(index)].references : 0;
}

int GraphicsNoiseGen::GetEntryIndex(const NoiseTexture* texture) const
{
    if (texture == nullptr)
        return -1;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].texture == texture)
            return static_cast<int>(i);
    return -1;
}

RenderTexture* GraphicsNoiseGen::GetNoiseTextureObject(int index) const
{
    return index >= 0 && index < kNoiseTextureCount ? noiseTextures[index] : nullptr;
}

void GraphicsNoiseGen::Update(GraphicsCanvas& canvas)
{
    for (const Entry& entry : entries)
    {
        if (entry.texture == nullptr || !entry.texture->GetNeedsUpdate())
            continue;
        Render(*entry.texture, canvas);
        entry.texture->SetNeedsUpdate(false);
    }
}

// Render calls this only with a style index it found in the shader, so the shader is not null
// here.
void GraphicsNoiseGen::Draw(int style, NoiseTexture& texture, int pass, const RenderTexture* converted)
{
    static const Name texture0 = Name::Create("texture0");
    if (!shader->Begin(static_cast<unsigned>(style)))
        return;
    texture.SetShaderParams(shader, noiseTextures, pass);
    // Set after the texture's own parameters, so that the converted image has the last word on
    // texture0.
    if (converted != nullptr)
        shader->SetTexture(texture0, 0, converted);
    shader->Render("GraphicsNoiseGen");
    // Four vertices and two triangles: the whole quad.
    device->DrawIndexedPrimitives(RenderPrimitiveTriangleList, 0, 4, 2, 0, 0);
    shader->End();
}

void GraphicsNoiseGen::Render(NoiseTexture& texture, GraphicsCanvas& canvas)
{
    if (device == nullptr || texture.GetTexture() == nullptr || declaration == nullptr || vertexBuffer == nullptr ||
        indexBuffer == nullptr)
        return;
    // A missing shader or style gives -1, which skips that pass instead of failing the whole
    // drawing.
    const int baseStyle = shader != nullptr ? shader->FindStyleByName(compositeBaseStyle) : -1;
    const int addStyle = shader != nullptr ? shader->FindStyleByName(compositeAddStyle) : -1;
    const int convert = shader != nullptr ? shader->FindStyleByName(convertStyle) : -1;
    const int side = static_cast<int>(texture.GetSize());
    const Viewport viewport(0, 0, side, side);
    RenderSurface* savedTarget = canvas.GetTargetSurface();

    texture.UpdateLayers(kNoiseTextureCount);
    canvas.SetDefaultState();
    device->SetVertexDeclaration(declaration);
    device->SetVertexBuffer(0, vertexBuffer, 0, kQuadVertexBytes);
    device->SetIndexBuffer(indexBuffer);

    // A normal map is composited into a temporary surface first, because the convert pass reads
    // the finished composite while writing the texture's own surface. Without a convert style the
    // composite goes straight to that surface.
    const bool converting = texture.IsNormalMap() && convert >= 0;
    RenderSurface* target = converting ? canvas.CreateTemporaryTextureSurface(side, side, RenderTextureFormatRGBA,
                                                                              RenderTextureFormatNone)
                                       : texture.GetRenderSurface();
    // The canvas still has its old target at this point, so there is none to restore.
    if (target == nullptr)
        return;

    canvas.SetTargetSurface(target);
    canvas.SetViewport(viewport);
    if (baseStyle >= 0)
        Draw(baseStyle, texture, 0, nullptr);
    // The second composite pass draws into the same target, over what the base pass left there.
    if (addStyle >= 0)
        Draw(addStyle, texture, 1, nullptr);

    if (converting)
    {
        // The target must change before the temporary surface is sampled, as a surface cannot be
        // drawn to and read at once.
        canvas.SetTargetSurface(texture.GetRenderSurface());
        canvas.SetViewport(viewport);
        Draw(convert, texture, 0, target->GetTexture());
    }
    canvas.SetTargetSurface(savedTarget);
}

// Releases the noise textures, the render surfaces of the held textures and the quad buffers. The
// entries and their reference counts stay, so callers' pointers remain good across the reset.
void GraphicsNoiseGen::PreDeviceReset()
{
    DestroyNoiseTextures();
    for (const Entry& entry : entries)
        if (entry.texture != nullptr)
            entry.texture->ReleaseRenderSurface();
    DestroyQuadBuffers();
}

void GraphicsNoiseGen::PostDeviceReset()
{
    // The declaration outlives the reset: only what is missing is made, so
    // nothing made before is lost track of.
    CreateQuad();
    CreateNoiseTextures();
    for (const Entry& entry : entries)
        if (entry.texture != nullptr)
            entry.texture->InitalizeSurface();
}

// Destroys the held textures whatever their reference counts, so pointers from GetNoiseTexture end
// here.
void GraphicsNoiseGen::Shutdown()
{
    if (device != nullptr)
    {
        DestroyNoiseTextures();
        DestroyQuadBuffers();
        if (declaration != nullptr)
            device->DestroyVertexDeclaration(declaration);
        if (shader != nullptr && graphics != nullptr)
            graphics->UnloadShader2(shader);
    }
    shader = nullptr;
    // With the declaration null, Render returns at once if it is called later.
    declaration = nullptr;
    // The generator owns the textures it made: ones still held when it goes
    // are destroyed with it rather than left behind unreachable.
    for (Entry& entry : entries)
    {
        if (entry.texture != nullptr)
            ObjectManager::Get()->DestroyObjectEx(entry.texture, __FILE__, __LINE__);
    }
    // A late ReleaseNoiseTexture then finds no entry and does nothing, so no texture is destroyed
    // twice.
    entries.clear();
}

} // namespace GAME
