#pragma once

#include <string>
#include <vector>

#include "Engine/Math/Vec2.h"

namespace GAME {

class GraphicsCanvas;
class GraphicsShader2;
class GraphicsTexture;

// The waiting indicator shown while regions load or a teleport completes: a
// picture drawn over its grey copy, the coloured picture cut into pie slices
// whose opacity chases round the circle. The whole graphic fades in and out.
class PieOmatic
{
public:
    // One slice: its rim point relative to the centre (texture pixels before
    // scaling), its texture coordinate, its opacity and where that heads.
    struct Slice
    {
        float x = 0.0f;
        float y = 0.0f;
        float u = 0.0f;
        float v = 0.0f;
        float opacity = 1.0f;
        float opacityTarget = 1.0f;
    };

    // Loads both textures and the drawing shader through the engine's
    // graphics engine; normal (30-slice) mode.
    PieOmatic(const std::string& backgroundTexture, const std::string& pieTexture);
    ~PieOmatic();

    PieOmatic(const PieOmatic&) = delete;
    PieOmatic& operator=(const PieOmatic&) = delete;

    void FadeIn() { fadeTarget = 1.0f; }
    void FadeOut() { fadeTarget = 0.0f; }
    // 10 hard wedges, or 30 slices with soft edges. Without the pie texture
    // the slices stay as they were.
    void SetWedgeMode(bool wedge);
    // Advances the fade and the chase; steps beyond 100 ms (and negative
    // ones) count as 100.
    void Update(int milliseconds);
    // Centred on the screen point; nothing without both textures.
    void Render(GraphicsCanvas& canvas, const Vec2& centre) const;

    float GetFade() const { return fade; }
    unsigned GetElapsed() const { return elapsed; }
    int GetNextSlice() const { return nextSlice; }
    const std::vector<Slice>& GetSlices() const { return slices; }
    bool IsWedgeMode() const { return wedgeMode; }
    float GetScale() const { return scale; }

private:
    void FlipSegment(int index);

    const GraphicsTexture* background = nullptr;
    const GraphicsTexture* pie = nullptr;
    GraphicsShader2* shader = nullptr;
    std::vector<Slice> slices;
    float fade = 0.0f;
    float fadeTarget = 0.0f;
    int nextSlice = 0;
    unsigned elapsed = 0;
    bool wedgeMode = false;
    float scale = 0.5f;
};

} // namespace GAME
