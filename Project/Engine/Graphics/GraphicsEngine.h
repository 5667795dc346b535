#pragma once

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Math/Rect.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/RenderDeviceTypes.h"

namespace GAME {

class BaseResourceManager;
class Display;
class GraphicsAnim;
class GraphicsCanvas;
class GraphicsEngineBudget;
class GraphicsFont;
class GraphicsMesh;
class GraphicsShader2;
class Options;
class RenderDevice;
class RenderSurface;
class RenderTexture;
class RenderVertexDeclaration;
class ResourceLoader;

// The graphics choices the program makes before the device exists.
struct GraphicsEngineSettings
{
    // The render-device module to load, by name.
    std::string deviceName = "OpenGL";
    // Requested resolution; 0 in either writes the default options first.
    int width = 1024;
    int height = 768;
    bool fullscreen = false;
    bool syncToRefresh = false;
    // Full screen whatever the option says, unless forced windowed.
    bool forceFullScreen = false;
    // Never full screen and never vertical sync.
    bool forceWindowed = false;
    bool tripleBuffer = false;
    bool detailObjects = false;
    bool advancedEffects = false;
};

// One frame's figures, in the order the statistics overlay lists them.
struct GraphicsStats
{
    // Physical memory used by the process and video memory still free, MiB.
    float processMemoryMB = 0.0f;
    float freeVideoMemoryMB = 0.0f;
    float framesPerSecond = 0.0f;
    // Drawn this frame.
    int faces = 0;
    float facesPerSecond = 0.0f;
    // Issued this frame.
    int drawCalls = 0;
    int reflections = 0;
    int lights = 0;
    int shadowCastingLights = 0;
};

// The one way to the graphics side: creates the render device (with retries
// and fall-back settings), owns the canvas, the graphics resource managers,
// the default textures, the basic shaders and vertex declaration and the
// video-memory budget; turns the options into device settings, quality
// switches, a texture reduction and a card generation; resets the device when
// the settings change and draws one frame per Update.
class GraphicsEngine
{
public:
    // Sleeps between creation rounds; replaceable for tests.
    using SleepFunction = void (*)(unsigned milliseconds);

    static constexpr int kCreationRounds = 100;
    static constexpr unsigned kCreationRetryMilliseconds = 100;
    // Below this total video memory (bytes) the card is not supported.
    static constexpr unsigned kMinimumVideoMemory = 0x38FFFFF;
    static constexpr int kStatisticsFrames = 15;
    static constexpr float kMinBrightness = 0.25f, kMaxBrightness = 0.75f;
    static constexpr float kMinContrast = 0.25f, kMaxContrast = 0.75f;
    static constexpr float kMinGamma = 0.25f, kMaxGamma = 1.75f;
    static constexpr const char* kDefaultFontName = "Fonts/Arial.fnt";
    static constexpr const char* kBasicShaderName = "Shaders/Basic.ssh";
    static constexpr const char* kOverlayShaderName = "Shaders/Overlay.ssh";
    static constexpr int kDefaultTextureSize = 64;
    static constexpr int kEmptyTextureSize = 16;

    GraphicsEngine();
    virtual ~GraphicsEngine();

    GraphicsEngine(const GraphicsEngine&) = delete;
    GraphicsEngine& operator=(const GraphicsEngine&) = delete;

    static void SetSleepFunction(SleepFunction function);

    // Loads the device module, initialises the device and makes the primary
    // surface for the window; false when any step fails. An unsupported card
    // ends the program unless the options skip the check.
    bool CreateDevice(void* window, const GraphicsEngineSettings& settings);
    // Sets up the canvas, the managers over the loader (which may be null),
    // the default objects and the options; false without a device.
    bool Initialize(void* window, const GraphicsEngineSettings& settings, ResourceLoader* loader);

    // The display whose widgets are drawn inside every rendered frame; not
    // owned, null for none.
    void SetDisplay(const Display* newDisplay);
    const Display* GetDisplay() const { return display; }

    // One frame: budget, options, and with render set the display's widgets.
    void Update(bool render);
    // Shows the finished frame unless the device is lost.
    void PresentSurface();

    // Release and re-create the device objects around a device reset.
    void PreDeviceReset();
    void PostDeviceReset();
    // Resets the device with the current settings.
    bool ForceDeviceReset();

    // Turns the options into state (every frame and when they change).
    void UpdateFromOptions();
    // Writes the defaults for the card into the options.
    void SetOptionsToDefaults(Options* options);

    // The generation shaders and meshes pick their techniques by.
    void SetGeneration(RenderGenerationId id);
    void SetGeneration(const char* name);
    RenderGenerationId GetGenerationId() const { return generation; }
    const char* GetGenerationName() const;
    int GetPixelShaderVersion() const;
    int GetMaxNumBones() const;
    // "Low", "Medium", "High"; "Unknown" otherwise.
    static const char* GetQualityName(int quality);

    // -2, 0 or 1: mip levels dropped from every texture.
    void SetTextureReduction(int reduction);
    int GetTextureReduction() const { return textureReduction; }
    // Levels dropped from the file: the longest directory prefix's extra
    // reduction plus the global one, at least 0.
    int GetTextureReduction(const std::string& fileName) const;
    void SetDirectoryTextureReduction(const std::string& directory, int reduction);

    void GetSupportedDisplayModes(std::vector<RenderDisplayMode>& modes);
    void EnableVerticalSync(bool enable);

    // Shared, counted resources: null when the manager does not exist.
    const GraphicsFont* LoadFont(const std::string& fileName);
    void UnloadFont(const GraphicsFont* font);
    virtual const GraphicsTexture* LoadTexture(const std::string& fileName);
    // Drops one reference. Null and textures of other managers are ignored.
    virtual void UnloadTexture(const GraphicsTexture* texture);
    // Shaders are used (begun, set, rendered) through the pointer.
    GraphicsShader2* LoadShader2(const std::string& fileName);
    void UnloadShader2(const GraphicsShader2* shader);
    const GraphicsAnim* LoadAnimation(const std::string& fileName);
    void UnloadAnimation(const GraphicsAnim* animation);
    const GraphicsMesh* LoadMesh(const std::string& fileName);
    void UnloadMesh(const GraphicsMesh* mesh);

    void UnloadUnreferencedResources();
    // Evicts resources untouched for more than `frames` frames (textures and
    // meshes also when unused for twice that).
    void EvictOldResources(unsigned frames);
    void ReloadAllResources(bool wait = true);
    void ListLoadedResources();
    // Writes the list of loaded graphics resources to an open file.
    void WriteResourceLog(FILE* file);
    // The budget step: evicts by the free video memory.
    void MaintainVideoMemoryBudget();

    // Saves the current frame as a JPEG file; false when it cannot be read
    // or written.
    bool SaveScreenShot(const char* path) const;
    // Saves a surface of the engine's size (the primary one or a texture
    // surface) as a JPEG file, upright; the result is the save's.
    bool SaveRenderSurface(const char* path, const RenderSurface* surface) const;

    // Statistics.
    bool AreStatsEnabled() const { return statsEnabled; }
    void EnableStats(bool enable) { statsEnabled = enable; }
    void GetStats(GraphicsStats& stats);
    void IncrementReflectionCount(int count) { reflectionCount += count; }
    void IncrementLightCount(int lights, int shadowCasting)
    {
        lightCount += lights;
        shadowLightCount += shadowCasting;
    }

    // Switches.
    void EnableWireframe(bool enable) { wireframe = enable; }
    void EnableShowLights(bool enable) { showLights = enable; }
    bool IsShowLightsEnabled() const { return showLights; }
    void EnableShowBoundingBoxes(bool enable) { showBoundingBoxes = enable; }
    bool IsShowBoundingBoxesEnabled() const { return showBoundingBoxes; }
    void EnableRegionList(bool enable) { regionList = enable; }
    bool IsRegionListEnabled() const { return regionList; }
    void SetShadowDebugging(bool enable) { shadowDebugging = enable; }
    bool GetShadowDebugging() const { return shadowDebugging; }
    void SetOptimizationTest(bool enable) { optimizationTest = enable; }
    bool GetOptimizationTest() const { return optimizationTest; }
    void EnableShadows(bool enable) { shadows = enable; }
    // The switch and the option "shadows".
    bool AreShadowsEnabled() const;
    void EnableLighting(bool enable) { lighting = enable; }
    bool IsLightingEnabled() const { return lighting; }
    void EnableRendering(bool enable) { rendering = enable; }
    bool IsRenderingEnabled() const { return rendering; }
    void EnableReflections(bool enable) { reflections = enable; }
    bool AreReflectionsEnabled() const { return reflections; }
    void EnableTransparency(bool enable) { transparency = enable; }
    bool IsTransparencyEnabled() const { return transparency; }
    void EnableFog(bool enable) { fog = enable; }
    bool GetIsFogEnabled() const { return fog; }
    void EnableBloom(bool enable) { bloom = enable; }
    // The switch and the option "advancedEffects".
    bool IsBloomEnabled() const;
    void EnableTerrain(bool enable) { terrain = enable; }
    bool IsTerrainEnabled() const { return terrain; }
    void EnableGrass(bool enable) { grass = enable; }
    bool IsGrassEnabled() const { return grass; }
    void EnableGridTiles(bool enable) { gridTiles = enable; }
    bool AreGridTilesEnabled() const { return gridTiles; }
    void EnableMeshes(bool enable) { meshes = enable; }
    bool AreMeshesEnabled() const { return meshes; }
    void EnableEffects(bool enable) { effects = enable; }
    bool AreEffectsEnabled() const { return effects; }
    void EnableDecals(bool enable) { decals = enable; }
    bool AreDecalsEnabled() const { return decals; }
    void EnableWater(bool enable) { water = enable; }
    bool IsWaterEnabled() const { return water; }
    bool UseLowQualityLighting() const { return lowQualityLighting; }
    bool UseLowQualityTerrain() const { return lowQualityTerrain; }

    // Queries.
    int GetWidth() const { return settings.width; }
    int GetHeight() const { return settings.height; }
    bool IsFullscreen() const { return (settings.flags & RenderDeviceFullScreen) != 0; }
    // Below the 1024 × 768 the layouts are made for.
    bool IsDownsizing() const { return settings.width < 1024 || settings.height < 768; }
    const RenderDeviceSettings& GetSettings() const { return settings; }
    // Directional and point shadow-map sizes.
    std::pair<int, int> GetShadowMapSizes() const { return {directionalShadowSize, pointShadowSize}; }

    // Scale layout values made for 1024 × 768: a null-terminated list of
    // float pointers, each multiplied by width / 1024 (height / 768).
    void GetResAdjValuesX(float* first, ...) const;
    void GetResAdjValuesY(float* first, ...) const;
    // x and width by width / 1024, y and height by height / 768; width and
    // height rounded.
    void GetResAdjRect(const Rect& in, Rect& out) const;

    // Null before Initialize.
    GraphicsCanvas* GetCanvas() const { return canvas.get(); }
    RenderDevice* GetRenderDevice() const { return device; }
    RenderSurface* GetPrimarySurface() const { return primarySurface; }
    const std::string& GetDeviceName() const { return deviceName; }
    bool IsInitialized() const { return canvas != nullptr; }
    GraphicsShader2* GetBasicShader() const { return basicShader; }
    // The basic shader when there is no overlay shader.
    GraphicsShader2* GetOverlayShader() const;
    RenderVertexDeclaration* GetBasicVertexDeclaration() const { return basicDeclaration; }
    const RenderTexture* GetDefaultTexture() const { return defaultTexture; }
    const RenderTexture* GetEmptyTexture() const { return emptyTexture; }
    const GraphicsFont* GetDefaultFont() const { return defaultFont; }

    BaseResourceManager* GetFontManager() const;
    BaseResourceManager* GetTextureManager() const;
    BaseResourceManager* GetShaderManager() const;
    BaseResourceManager* GetMeshManager() const;
    BaseResourceManager* GetAnimationManager() const;

private:
    class Managers;

    // The device settings the options ask for, from the current ones.
    RenderDeviceSettings SettingsFromOptions() const;
    void CreateDefaultTextures();
    void DestroyDefaultTextures();
    void RecreateRenderTargets();
    void FillDirectoryTextureReductions();
    // Every manager's reload, the effect resources' first.
    void ReloadManagers(bool wait);

    RenderDevice* device = nullptr;
    void* window = nullptr;
    RenderDeviceSettings settings;
    RenderSurface* primarySurface = nullptr;
    std::string deviceName;
    bool forceFullScreen = false;
    bool forceWindowed = false;

    const Display* display = nullptr;
    std::unique_ptr<GraphicsCanvas> canvas;
    std::unique_ptr<GraphicsEngineBudget> budget;
    std::unique_ptr<Managers> managers;

    const GraphicsFont* defaultFont = nullptr;
    GraphicsShader2* basicShader = nullptr;
    GraphicsShader2* overlayShader = nullptr;
    RenderVertexDeclaration* basicDeclaration = nullptr;
    RenderTexture* defaultTexture = nullptr;
    RenderTexture* emptyTexture = nullptr;

    // Written on the main thread, read by the loader thread while it builds
    // shaders, meshes and textures.
    std::atomic<RenderGenerationId> generation{RenderGenerationUnknown};
    std::atomic<int> textureReduction{0};
    int directionalShadowSize = 1024;
    int pointShadowSize = 512;
    // What the shared render targets were last made for: they are remade
    // only when one of these changes (or something destroyed them).
    struct RenderTargetsKey
    {
        const GraphicsCanvas* canvas = nullptr;
        int width = 0;
        int height = 0;
        int directionalShadowSize = 0;
        int pointShadowSize = 0;
        RenderGenerationId generation = RenderGenerationUnknown;
        const RenderSurface* blendSurface = nullptr;
        bool operator==(const RenderTargetsKey&) const = default;
    };
    RenderTargetsKey renderTargetsKey;
    // Longest prefix first.
    std::vector<std::pair<std::string, int>> directoryReductions;
    // A reset's fence pause still to be lifted.
    bool fencePauseHeld = false;

    // Statistics.
    int timerStart = 0;
    int accumulatedFaces = 0;
    float framesPerSecond = 0.0f;
    float facesPerSecond = 0.0f;
    int reflectionCount = 0;
    int lightCount = 0;
    int shadowLightCount = 0;

    bool statsEnabled = false;
    bool wireframe = false;
    bool showLights = false;
    bool showBoundingBoxes = false;
    bool regionList = false;
    bool shadowDebugging = false;
    bool optimizationTest = false;
    bool shadows = false;
    bool lighting = false;
    bool rendering = false;
    bool reflections = false;
    bool transparency = false;
    bool fog = true;
    bool bloom = false;
    bool terrain = false;
    bool grass = false;
    bool gridTiles = false;
    bool meshes = false;
    bool effects = false;
    bool decals = false;
    bool water = false;
    bool lowQualityLighting = false;
    bool lowQualityTerrain = false;
};

} // namespace GAME
