#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Math/Color.h"
#include "Engine/Math/Vec3.h"
#include "Engine/Render/OnePassRenderable.h"
#include "Engine/World/Entity.h"
#include "Engine/World/WorldVec3.h"

namespace GAME {

class GraphicsShader2;
class GraphicsTexture;
class RenderVertexDeclaration;

// Draws polylines as textured, camera-facing ribbons with additive blending:
// lightning, beams and trails. Derived effects fill the lines (relative to the
// start position), the two ends and the look each frame; this class draws the
// visible window along each line, fades both ends of that window, and can stop
// its clock once the window has reached the line's end.
class LineEffect : public Entity, public OnePassRenderable
{
    GAME_DECLARE_CLASS(LineEffect)

public:
    using Polyline = std::vector<Vec3>;

    static constexpr const char* kDefaultTexture = "Sandbox/Velk/LightningTESTA.tex";
    static constexpr const char* kDefaultShader = "Shaders/Effects/TrailAdditive.ssh";
    // Bytes of one ribbon vertex: position, u and v, colour (B, G, R, A).
    static constexpr int kVertexBytes = 24;
    // Vertices (two a point) and indices one polyline may write per pass.
    static constexpr int kMaxVertices = 1002;
    static constexpr int kMaxIndices = 3000;
    static constexpr int kSortOrder = 1000;

    LineEffect();
    ~LineEffect() override;

    // Entity.
    void AddToScene(GraphicsSceneRenderer& renderer, const Frustum* frustum) override;
    void UpdateBoundingBox() override;
    bool CanCollide(const Entity* other) const override;
    void LogInfo() const override;
    // The fade of one line's colour; derived effects may answer per line.
    virtual float GetFadeMultiplier(int line) const;

    // Renderable: one pass, drawn after the opaque scene.
    ABBox GetRenderPassBoundingBox() const override;
    void RenderPass(const RenderablePass& pass, const Name& style, GraphicsCanvas& canvas,
                    const GraphicsSceneRenderer& renderer) override;

    // The graphics engine drops the current texture or shader and loads the
    // named one.
    void SetTexture(const char* file);
    void SetShader(const char* file);
    void SetTopBottomPercent(float top, float bottom);
    void SetPause(bool value) { paused = value; }
    bool IsPaused() const { return paused; }
    // Pause the clock once the window reaches the end of the line.
    void DoSetPauseAtTarget() { pauseAtTarget = true; }
    bool HasPausedAtTarget() const { return pausedAtTarget; }
    int GetElapsedMs() const { return elapsedMs; }
    // Effects that share another one's clock start from its time.
    void SetElapsedMs(int value) { elapsedMs = value; }

    // What derived effects fill each frame.
    std::vector<Polyline>& GetLines() { return lines; }
    void SetStartPosition(const WorldVec3& value) { startPosition = value; }
    void SetEndPosition(const WorldVec3& value) { endPosition = value; }
    void SetBounds(const Vec3& low, const Vec3& high);
    void SetWidth(float value) { width = value; }
    void SetColor(const Color& value) { color = value; }
    void SetTextureLength(float value) { textureLength = value; }
    void SetFadeMultiplier(float value) { fadeMultiplier = value; }
    void SetFadeCount(int value) { fadeCount = value; }
    // Ribbons turn about the camera's view axis by default; camera-aligned
    // ones lie across the line's overall direction as the camera sees it.
    void SetCameraAligned(bool value) { cameraAligned = value; }

    const WorldVec3& GetStartPosition() const { return startPosition; }
    const WorldVec3& GetEndPosition() const { return endPosition; }
    const Vec3& GetBoundsMin() const { return boundsMin; }
    const Vec3& GetBoundsMax() const { return boundsMax; }
    float GetWidth() const { return width; }
    const Color& GetColor() const { return color; }
    float GetTextureLength() const { return textureLength; }
    float GetTopPercent() const { return topPercent; }
    float GetBottomPercent() const { return bottomPercent; }
    int GetFadeCount() const { return fadeCount; }
    bool IsCameraAligned() const { return cameraAligned; }

protected:
    void UpdateSelf(int elapsedMs) override;

private:
    // Writes one polyline's ribbon and draws it; false when the whole pass
    // must end.
    bool RenderLine(int index, const Vec3& start, const Vec3& end, const RenderablePass& pass,
                    GraphicsCanvas& canvas, const GraphicsSceneRenderer& renderer);

    bool cameraAligned = false;
    bool paused = false;
    bool pausedAtTarget = false;
    bool pauseAtTarget = false;
    std::vector<Polyline> lines;
    Vec3 boundsMin;
    Vec3 boundsMax;
    WorldVec3 startPosition;
    WorldVec3 endPosition;
    float width = 1.0f;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    int32_t elapsedMs = 0;
    float textureLength = 5.0f;
    float fadeMultiplier = 1.0f;
    float topPercent = 0.0f;
    float bottomPercent = 0.0f;
    int32_t fadeCount = 1;
    RenderVertexDeclaration* vertexDeclaration = nullptr;
};

} // namespace GAME
