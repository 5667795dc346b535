#pragma once

#include <string>
#include <vector>

#include "Engine/Display/Viewport.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/Rect.h"
#include "Engine/Math/Vec2.h"
#include "Engine/Graphics/RenderDeviceTypes.h"

namespace GAME {

class GraphicsEngine;
class GraphicsFont;
class GraphicsShader2;
class GraphicsTexture;
class RenderDevice;
class RenderDynamicIndexBuffer;
class RenderDynamicVertexBuffer;
class RenderSurface;
class RenderTexture;
struct FontStyle;
struct Plane;

// The surface every widget, overlay and renderer draws on. It forwards
// states, targets and clearing to the device, keeps a virtual resolution with
// an offset for nested widget areas, pools temporary texture surfaces within a
// frame and owns two large dynamic buffers for immediate geometry. Rectangles
// and text positions reach the device snapped to whole pixels. Main thread
// only.
class GraphicsCanvas
{
public:
    enum XAlignment
    {
        XAlignLeft = 0,
        XAlignRight = 1,
        XAlignCenter = 2,
    };
    enum YAlignment
    {
        YAlignTop = 0,
        YAlignBottom = 1,
        YAlignCenter = 2,
    };

    static constexpr const char* kFilterShaderName = "Shaders/Filter.ssh";
    static constexpr int kDynamicBufferBytes = 0x400000;
    // Filter surfaces larger than this per side are not made.
    static constexpr unsigned kMaxFilterSize = 8192;

    // The graphics engine loads and releases the filter shader; without one
    // (or without a device) the canvas has none.
    explicit GraphicsCanvas(RenderDevice* device = nullptr, RenderSurface* primarySurface = nullptr,
                            GraphicsEngine* graphics = nullptr);
    virtual ~GraphicsCanvas();

    GraphicsCanvas(const GraphicsCanvas&) = delete;
    GraphicsCanvas& operator=(const GraphicsCanvas&) = delete;

    // Frame. BeginFrame frees every temporary surface; false when the device
    // draws nothing this frame.
    bool BeginFrame();
    void EndFrame();
    void PresentSurface(RenderSurface* surface);

    // Device reset: drops the primary and target surfaces, the temporary
    // surfaces and the dynamic buffers (made again on first request).
    bool PreDeviceReset();
    // False while the device is lost; else makes whichever buffer is missing
    // and tells whether both exist.
    bool CreateDynamicBuffers();
    bool DestroyDynamicBuffers();
    RenderDynamicVertexBuffer* GetDynamicVertexBuffer();
    RenderDynamicIndexBuffer* GetDynamicIndexBuffer();

    RenderDevice* GetRenderDevice() const { return device; }
    // Null for a canvas made without one.
    GraphicsEngine* GetGraphicsEngine() const { return graphics; }
    const GraphicsShader2* GetFilterShader() const { return filterShader; }

    // Forwarded to the device.
    void SetViewport(const Viewport& viewport);
    Viewport GetViewport() const;
    void EnableWireframe(bool enable);
    void SetClearColor(const Color& color);
    void Clear(unsigned flags, float depth);
    // The device's size; 0 without a device.
    int GetWidth() const;
    int GetHeight() const;
    // Also becomes the current render target.
    void SetRenderTarget(int index, RenderSurface* surface);
    void SetDepthTarget(RenderSurface* surface);
    void SetColorWriteMode(RenderWriteMode mode);
    void SetAlphaWriteMode(RenderWriteMode mode);
    void SetDepthWriteMode(RenderWriteMode mode);
    void SetAlphaTestFunction(RenderTestFunction function);
    void SetDepthTestFunction(RenderTestFunction function);
    void SetClippingPlane(int index, const Plane& plane);
    void ClearClippingPlane(int index);
    RenderSurface* CreateTextureSurface(int width, int height, const RenderTexture* colorTexture,
                                        RenderTextureFormat depth);
    RenderSurface* CreateTextureSurface(int width, int height, RenderTextureFormat color, RenderTextureFormat depth);
    void DestroySurface(RenderSurface*& surface);
    bool SupportsDepthRenderTargets() const;
    bool Supports16bitColorWithDepth() const;

    // Null means the primary surface.
    void SetTargetSurface(RenderSurface* surface);
    RenderSurface* GetTargetSurface() const { return targetSurface; }
    RenderSurface* GetCurrentRenderTarget() const { return currentRenderTarget; }
    void SetPrimarySurface(RenderSurface* surface) { primarySurface = surface; }
    RenderSurface* GetPrimarySurface() const { return primarySurface; }
    // Targets the surface, then clears it to the colour (depth 1).
    void ClearRenderSurface(RenderSurface* surface, const Color& color, unsigned flags);

    // Without adjusting, the rectangle goes to the device as it is; adjusted,
    // it moves by the offset and is cut at the virtual resolution.
    void SetClippingRect(const Rect& rect, bool adjust = false);
    void ClearClippingRect();

    void SetDepth(float value) { depth = value; }
    float GetDepth() const { return depth; }
    // The virtual resolution; the offset goes back to (0, 0).
    void SetResolution(int width, int height);
    void SetOffset(float x, float y);
    Vec2 GetOffset() const { return Vec2(offsetX, offsetY); }
    Vec2 GetResolution() const { return Vec2(virtualWidth, virtualHeight); }

    // No shaders, writes on, depth less-equal, no alpha test, opaque
    // blending, no textures and point sampling everywhere.
    void SetDefaultState();

    // A pooled surface of exactly these values not handed out this frame, or
    // a new one added to the pool; null when creation fails. The canvas
    // keeps and destroys it.
    RenderSurface* CreateTemporaryTextureSurface(int width, int height, RenderTextureFormat color,
                                                 RenderTextureFormat depthFormat);
    int GetTemporarySurfaceCount() const { return static_cast<int>(temporarySurfaces.size()); }

    // Drawing. Rectangles move by the offset and snap to whole pixels.
    void RenderRect(const Rect& rect, RenderBlendFactor source, RenderBlendFactor destination, const Color& color);
    // The source rectangle is in texels; a null texture draws untextured.
    void RenderRect(const Rect& destination, const Rect& source, const RenderTexture* texture,
                    RenderBlendFactor sourceFactor, RenderBlendFactor destinationFactor, const Color& color,
                    bool alphaTest);
    // Alpha blended.
    void RenderRect(const Rect& rect, const Color& color);
    // The texture's current frame; nothing for a null texture.
    void RenderRect(const Rect& destination, const Rect& source, const GraphicsTexture* texture, const Color& color);
    void RenderTriFan(const std::vector<Vec2>& points, const Color& color);
    // Lines are not drawn by the canvas.
    void RenderLine(const Vec2& from, const Vec2& to, const Color& color);
    // The part of the rectangle a clock hand from 12 o'clock has not yet
    // swept after turning by fraction × 360°.
    void RenderSquareRadialWipeEffect(const Rect& rect, const Vec2& offset, const Color& color, float fraction);

    // Text placed in the area by the alignments; the advance in pixels.
    float RenderText(Rect area, const Color& color, const char* text, const GraphicsFont* font, int size,
                     XAlignment xAlign, YAlignment yAlign, bool shadow, int shadowDistance, RenderFontStyle style,
                     bool filter);
    float RenderText(Rect area, const Color& color, const char16_t* text, const GraphicsFont* font, int size,
                     XAlignment xAlign, YAlignment yAlign, bool shadow, int shadowDistance, RenderFontStyle style,
                     bool filter);
    float RenderText(int x, int y, const Color& color, const char* text, const GraphicsFont* font, int size,
                     XAlignment xAlign, YAlignment yAlign, bool shadow, int shadowDistance, RenderFontStyle style,
                     bool filter);
    float RenderText(int x, int y, const Color& color, const char16_t* text, const GraphicsFont* font, int size,
                     XAlignment xAlign, YAlignment yAlign, bool shadow, int shadowDistance, RenderFontStyle style,
                     bool filter);
    // By text style: its font, size, colour (alpha from the argument), shadow,
    // font style and filter. An unknown style draws nothing.
    float RenderText(Rect area, const char16_t* text, const std::string& styleName, float alpha,
                     XAlignment xAlign = XAlignLeft, YAlignment yAlign = YAlignTop);
    float RenderText(int x, int y, const char16_t* text, const std::string& styleName, float alpha,
                     XAlignment xAlign = XAlignLeft, YAlignment yAlign = YAlignTop);

    // A box of the text's width and the size's height behind the text;
    // centred on (x, y) when asked. White text when no colour is given.
    void RenderTextBox(int x, int y, const Color& boxColor, const char* text, const GraphicsFont* font, int size,
                       bool center, const Color* textColor, bool shadow, int shadowDistance, RenderFontStyle style);
    void RenderTextBox(int x, int y, const Color& boxColor, const char16_t* text, const GraphicsFont* font,
                       int size, bool center, const Color* textColor, bool shadow, int shadowDistance,
                       RenderFontStyle style);
    // By text style; without a text colour, the style's with the alpha.
    void RenderTextBox(int x, int y, const Color& boxColor, const char16_t* text, const std::string& styleName,
                       float alpha, bool center, const Color* textColor);

    // The text in the style's font at (x, y) in the colour, without a box.
    void RenderColoredText(int x, int y, const std::u16string& text, const std::string& styleName,
                           const Color& color);
    void RenderColoredText(int x, int y, const std::string& text, const std::string& styleName, const Color& color);
    void RenderColoredText(int x, int y, const char* text, const std::string& styleName, const Color& color);

    // Lines one under the other in a box of their widest line.
    void RenderTextParagraph(int x, int y, const Color& textColor, const Color& boxColor,
                             const std::vector<std::u16string>& lines, const std::string& styleName, bool center);

    // Filters of what has been drawn so far, through the filter shader. The
    // surfaces returned are temporary ones, valid until the next frame; null
    // when the shader, a style, the target or a surface is missing.
    // A blurred half-size copy of the rectangle of the current target, first
    // scaled to width × height.
    RenderSurface* BlurFrameBuffer(unsigned width, unsigned height, const Rect& source);
    // A blurred half-size copy of the alpha mask of the current viewport's
    // picture, first scaled to width × height.
    RenderSurface* MaskFrameBuffer(unsigned width, unsigned height, const Rect& source);
    // A glow: the parts of the picture brighter than the threshold (limited
    // to 0 ... 1) are extracted at half of width × height, blurred with the
    // intensity and added back over the viewport.
    void HotBlurFrameBuffer(unsigned width, unsigned height, float threshold, float intensity, float saturation);

private:
    struct TemporarySurface
    {
        bool inUse = false;
        int width = 0;
        int height = 0;
        RenderTextureFormat color = RenderTextureFormatNone;
        RenderTextureFormat depth = RenderTextureFormatNone;
        RenderSurface* surface = nullptr;
    };

    // Offset and snapped to whole pixels.
    Rect Place(const Rect& rect) const;
    // The shared separable blur: a vertical pass into a surface of half the
    // height, a horizontal one into a quarter-size one, which is returned.
    RenderSurface* Blur(RenderSurface* source, float intensity);
    // One blur pass from source to destination with eight taps.
    void BlurPass(RenderSurface* source, RenderSurface* destination, int blendArgument, const float* weights,
                  const Vec2* offsets);
    // Makes `destination` the render target (no depth) with a viewport of
    // its size, so that a rectangle of that size fills it from the whole
    // source texture whatever the source's size.
    void TargetWhole(RenderSurface* destination);
    // One filter draw over the whole target, named for the render debugger.
    void DrawFilterRect(RenderSurface* destination, const char* objectName);
    // A temporary RGBA surface without depth; null for a size outside
    // 1 ... kMaxFilterSize.
    RenderSurface* FilterSurface(unsigned width, unsigned height);
    // Copies the current viewport's area of the current target into the
    // surface's texture; false without either.
    bool CopyViewportTo(RenderSurface* surface);
    void DestroyTemporarySurfaces();
    // The untextured fan state shared by fans and the wipe.
    void DrawFan(const std::vector<Vec2>& points, const Color& color);
    // The style of that name when it has a font; null otherwise.
    static const FontStyle* FindStyle(const std::string& styleName);

    template <typename Char>
    float PlaceText(Rect area, const Color& color, const Char* text, const GraphicsFont* font, int size,
                    XAlignment xAlign, YAlignment yAlign, bool shadow, int shadowDistance, RenderFontStyle style,
                    bool filter);
    template <typename Char>
    void DrawTextBox(int x, int y, const Color& boxColor, const Char* text, const GraphicsFont* font, int size,
                     bool center, const Color* textColor, bool shadow, int shadowDistance, RenderFontStyle style);

    RenderDevice* device = nullptr;
    GraphicsEngine* graphics = nullptr;
    GraphicsShader2* filterShader = nullptr;
    RenderSurface* primarySurface = nullptr;
    RenderSurface* targetSurface = nullptr;
    RenderSurface* currentRenderTarget = nullptr;
    float depth = 0.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    float virtualWidth = 0.0f;
    float virtualHeight = 0.0f;
    RenderDynamicVertexBuffer* dynamicVertexBuffer = nullptr;
    RenderDynamicIndexBuffer* dynamicIndexBuffer = nullptr;
    std::vector<TemporarySurface> temporarySurfaces;
};

} // namespace GAME
