/*
 * Owns the render device with its primary surface, and on top of them the canvas, the resource
 * managers and the video-memory budget. CreateDevice has to succeed before Initialize, which
 * builds the rest. Update then keeps the budget, applies the options and lets the display draw
 * between the canvas's BeginFrame and EndFrame; PresentSurface shows the picture. A changed option
 * goes through UpdateFromOptions to a new generation, a new texture reduction or a device reset,
 * and resources are reloaded to match. PreDeviceReset and PostDeviceReset drop and rebuild what
 * depends on the device's surface.
 */
#include "Engine/Graphics/GraphicsEngine.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <thread>

#include "Engine/Core/FatalError.h"
#include "Engine/Core/LogLine.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Core/TimeSystem.h"
#include "Engine/Core/Utility.h"
#include "Engine/Display/Display.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/EngineCallTrace.h"
#include "Engine/Framework/Options.h"
#include "Engine/Render/Particles/EffectResource.h"
#include "Engine/Render/GraphicsNormalRenderer.h"
#include "Engine/Render/GraphicsSceneRenderer.h"
#include "Engine/Render/GraphicsShadowMapRenderer.h"
#include "Engine/Models/GraphicsAnim.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngineBudget.h"
#include "Engine/Graphics/GraphicsFont.h"
#include "Engine/Scene/GraphicsNoiseGen.h"
#include "Engine/Models/GraphicsMesh.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/Image.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Graphics/RenderDeviceObjects.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/World/World.h"

namespace GAME {

namespace {

void SleepMilliseconds(unsigned milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// The wait between the rounds of CreateDevice. SetSleepFunction turns null back into
// SleepMilliseconds, so the loaded pointer can be called unchecked; being atomic, it can be
// replaced while another thread reads it.
std::atomic<GraphicsEngine::SleepFunction> gSleep{&SleepMilliseconds};

// Null while there is no engine. The callers test for it and then keep their settings, do nothing
// or report a feature as off.
Options* GetEngineOptions() { return gEngine != nullptr ? gEngine->GetOptions() : nullptr; }

bool IsEditor() { return gEngine != nullptr && gEngine->IsEditorMode(); }

// Without a settings path the options stay changed in memory only.
void SaveEngineOptions(Options* options)
{
    if (options != nullptr && gEngine != nullptr && !gEngine->GetNormalSettingsPath().empty())
        options->Save(gEngine->GetNormalSettingsPath());
}

constexpr float kMiB = 1024.0f * 1024.0f;

// Extra mip levels dropped below a folder.
struct DirectoryReduction
{
    const char* prefix;
    int reduction;
};

// The order of rows doesn't matter: SetDirectoryTextureReduction sorts by length, so the longest
// matching prefix decides. A file under items\EquipmentShield gets 1 although items alone gives 2.
const DirectoryReduction kDirectoryReductions[] = {
    {"terrainTextures", 0},
    {"effects", 1},
    {"items\\EquipmentShield", 1},
    {"sceneryBabylon", 1},
    {"sceneryEgypt", 1},
    {"sceneryGreece", 1},
    {"sceneryOlympus", 1},
    {"sceneryOrient", 1},
    {"underground", 1},
    {"ZIrad", 1},
    {"creatures", 2},
    {"items", 2},
    {"sceneryEgypt\\Nature\\Cliff", 2},
    {"sceneryEgypt\\Structure\\Building\\City", 2},
    {"sceneryEgypt\\Structure\\Building\\Village", 2},
    {"sceneryEgypt\\Structure\\Ruins", 2},
    {"sceneryGreece\\Nature\\Cave", 2},
    {"sceneryGreece\\Nature\\Cliff", 2},
    {"sceneryGreece\\Nature\\CliffWasteLand", 2},
    {"sceneryGreece\\Structure\\Building\\Town", 2},
    {"sceneryGreece\\Structure\\Building\\Village", 2},
    {"sceneryGreece\\Structure\\Camps\\MonsterCamp", 2},
    {"sceneryGreece\\Structure\\Camps\\Satyr\\Pieces", 2},
    {"sceneryGreece\\Structure\\Ruins\\Pieces", 2},
    {"sceneryOrient\\Nature\\Cliff", 2},
    {"sceneryOrient\\Nature\\CliffSnow", 2},
    {"sceneryOrient\\Structure\\Building\\Chang'an", 2},
    {"underground\\ConstructedTiles\\Athens Catacomb", 2},
    {"underground\\ConstructedTiles\\ValleyoftheKings", 2},
    {"underground\\ConstructedTiles\\EgyptTemple", 2},
    {"ZIrad\\Creatures\\Monster\\AbyssalLiche", 2},
    {"ZIrad\\Creatures\\Monster\\Anteok", 2},
    {"ZIrad\\Creatures\\Monster\\Cerberus", 2},
    {"ZIrad\\Creatures\\Monster\\Charon", 2},
    {"ZIrad\\Creatures\\Monster\\Hades", 2},
    {"ZIrad\\Creatures\\Monster\\Hydradon", 2},
    {"ZIrad\\Creatures\\Monster\\Keres", 2},
    {"ZIrad\\Creatures\\Monster\\Odontotyrranus", 2},
    {"ZIrad\\Creatures\\Monster\\SiegeWalker", 2},
    {"ZIrad\\Creatures\\Monster\\SkeletalRiroda", 2},
    {"ZIrad\\Creatures\\Monster\\Troglodyte", 2},
    {"ZIrad\\Creatures\\Monster\\NPC\\Mediterranean", 2},
    {"ZIrad\\Items\\EquipmentArmor\\Torso", 2},
    {"ZIrad\\Items\\EquipmentWeapons\\Bow", 2},
    {"ZIrad\\Items\\EquipmentWeapons\\Spear", 2},
    {"ZIrad\\SceneryHades\\Nature\\Rock", 2},
    {"ZIrad\\SceneryHades\\Structure\\Building", 2},
    {"ZIrad\\SceneryHades\\Structure\\Camp\\MonsterCamp", 2},
    {"ZIrad\\SceneryHades\\Structure\\Merchant", 2},
    {"ZIrad\\SceneryHades\\Structure\\Ruins", 2},
    {"ZIrad\\SceneryHades\\Structure\\Walls", 2},
    {"ZIrad\\SceneryMedit\\Nature\\Rock", 2},
    {"ZIrad\\SceneryMedit\\Structure\\Building", 2},
    {"ZIrad\\SceneryMedit\\Structure\\Ruins", 2},
    {"ZIrad\\SceneryUnderground\\Catacomb", 2},
    {"ZIrad\\SceneryUnderground\\HadesCave", 2},
    {"ZIrad\\SceneryUnderground\\HadesEntrance", 2},
};

// Defaults for known cards, by device id.
struct CardDefaults
{
    // Rows with fewer than six ids are filled up with 0, which is why FindCardDefaults turns the
    // id 0 away before searching.
    int ids[6];
    // Quality levels from 0, low, to 2, high, cast to Options::Quality by SetOptionsToDefaults.
    int detail, reflection, texture, shadow;
    bool shadows;
};

const CardDefaults kCardDefaults[] = {
    {{2060, 2056, 2058, 2073}, 0, 1, 0, 0, true},
    {{2057, 2059, 2053, 2055, 2074}, 0, 1, 1, 0, true},
    {{2072, 2104, 2049, 2152, 2150, 2151}, 0, 1, 1, 1, true},
    {{2095, 2097, 2096, 2090, 2089}, 1, 1, 1, 1, true},
    {{1037, 1038, 1040}, 0, 0, 0, 0, false},
};

// Returns the first row that lists the id, or null for an unlisted card, whose defaults then come
// from its generation and memory alone.
const CardDefaults* FindCardDefaults(int deviceId)
{
    if (deviceId == 0)
        return nullptr;
    for (const CardDefaults& card : kCardDefaults)
    {
        if (std::find(std::begin(card.ids), std::end(card.ids), deviceId) != std::end(card.ids))
            return &card;
    }
    return nullptr;
}

// The option value 0..1 mapped onto lo..hi and kept there.
float MapGammaOption(float value, float low, float high)
{
    // An option of 0.5 gives the middle of the range. std::clamp needs low to be no greater than
    // high.
    return std::clamp(low + value * (high - low), low, high);
}

} // namespace

namespace {

// Fonts are made on the device of the graphics engine that owns their manager.
class FontResourceManager : public GraphicsResourceManager<GraphicsFont>
{
public:
    FontResourceManager(ResourceLoader* loader, GraphicsEngineBudget* budget, GraphicsEngine* graphics)
        : GraphicsResourceManager<GraphicsFont>(loader, budget), graphics(graphics)
    {
    }

    // The override exists to pass the graphics engine on, which the general manager doesn't know.
    Resource* CreateResource(const std::string& name) override { return new GraphicsFont(this, name, graphics); }

private:
    // Not owned. The graphics engine owns the Managers object that holds this manager, and its
    // destructor resets that object first, so the pointer stays valid for the manager's whole
    // life.
    GraphicsEngine* graphics;
};

// Textures that know the graphics engine they load for (its device, its
// reductions and its stand-by textures).
class TextureManager : public GraphicsResourceManager<GraphicsTexture>
{
public:
    TextureManager(ResourceLoader* loader, GraphicsEngineBudget* budget, GraphicsEngine* graphics)
        : GraphicsResourceManager<GraphicsTexture>(loader, budget), graphics(graphics)
    {
    }

    Resource* CreateResource(const std::string& name) override { return new GraphicsTexture(this, name, graphics); }

private:
    GraphicsEngine* graphics;
};

} // namespace

// The graphics resource managers; all but the animations' are members of the
// video-memory budget.
class GraphicsEngine::Managers
{
public:
    // Animations get no budget, so MaintainVideoMemoryBudget doesn't reach them; EvictOldResources
    // and UnloadUnreferencedResources still do.
    Managers(ResourceLoader* loader, GraphicsEngineBudget* budget, GraphicsEngine* graphics)
        : textures(loader, budget, graphics), fonts(loader, budget, graphics), shaders(loader, budget),
          meshes(loader, budget), animations(loader, nullptr)
    {
    }

    // Members are destroyed in reverse order, animations first and textures last, so the textures
    // outlive the managers of the resources that may use them.
    TextureManager textures;
    FontResourceManager fonts;
    GraphicsResourceManager<GraphicsShader2> shaders;
    GraphicsResourceManager<GraphicsMesh> meshes;
    GraphicsResourceManager<GraphicsAnim> animations;
};

GraphicsEngine::GraphicsEngine()
{
    TraceEngineCall("GraphicsEngine::GraphicsEngine");
}

// Takes things down in the reverse order of their dependence: renderers and loaded resources
// first, then canvas, managers and budget, and the device at the end, since all of them were made
// on it.
GraphicsEngine::~GraphicsEngine()
{
    TraceEngineCall("GraphicsEngine::~GraphicsEngine");
    GraphicsSceneRenderer::DestroyResources();
    GraphicsShadowMapRenderer::DestroyResources();
    GraphicsNormalRenderer::DestroyRenderTargets();
    // Must happen while the managers exist, because the Unload functions do nothing without them.
    // They also accept null, so an engine that was never initialized passes through here unharmed.
    UnloadShader2(basicShader);
    UnloadShader2(overlayShader);
    UnloadFont(defaultFont);
    basicShader = overlayShader = nullptr;
    defaultFont = nullptr;
    canvas.reset();
    managers.reset();
    // After the managers, which were given a pointer to the budget when they were built.
    budget.reset();
    // Declaration, default textures and primary surface are destroyed through the device, so they
    // go before it.
    if (device != nullptr)
    {
        if (basicDeclaration != nullptr)
            device->DestroyVertexDeclaration(basicDeclaration);
        DestroyDefaultTextures();
        if (primarySurface != nullptr)
            device->DestroySurface(primarySurface);
        RenderDevice::Destroy(device);
    }
}

// Null brings back the real sleep.
void GraphicsEngine::SetSleepFunction(SleepFunction function)
{
    gSleep = function != nullptr ? function : &SleepMilliseconds;
}

// Starts from a copy of the current settings, so whatever the options don't cover, such as the
// formats, carries over. Without options the copy is returned unchanged.
RenderDeviceSettings GraphicsEngine::SettingsFromOptions() const
{
    RenderDeviceSettings result = settings;
    const Options* options = GetEngineOptions();
    if (options == nullptr)
        return result;
    result.antiAliasing = options->GetBool(Options::antiAliasing) ? 1 : 0;
    // The flags are rebuilt from nothing, so a switched-off option also removes its flag.
    result.flags = 0;
    // The editor gets neither full screen nor the size from the options, and so keeps the size it
    // already has.
    if (!IsEditor())
    {
        // forceWindowed wins over both the option and forceFullScreen; further down it suppresses
        // vertical sync as well.
        if ((forceFullScreen || options->GetBool(Options::fullscreen)) && !forceWindowed)
            result.flags |= RenderDeviceFullScreen;
        const Options::Int2 resolution = options->GetInt2(Options::resolution);
        // A resolution with a zero or negative side is ignored as a whole, so width and height
        // come from the same source.
        if (resolution.first > 0 && resolution.second > 0)
        {
            result.width = resolution.first;
            result.height = resolution.second;
        }
    }
    if (options->GetBool(Options::syncToRefresh) && !forceWindowed)
        result.flags |= RenderDeviceVerticalSync;
    if (options->GetBool(Options::tripleBuffer))
        result.flags |= RenderDeviceTripleBuffering;
    if (options->GetBool(Options::detailObjects))
        result.flags |= RenderDeviceDetailObjects;
    if (options->GetBool(Options::advancedEffects))
        result.flags |= RenderDeviceAdvancedEffects;
    return result;
}

// Makes the device and its primary surface, and must return true before Initialize is called.
// False can leave a device without a surface behind, which Initialize checks for and the
// destructor cleans up.
bool GraphicsEngine::CreateDevice(void* newWindow, const GraphicsEngineSettings& engineSettings)
{
    TraceEngineCall("GraphicsEngine::CreateDevice");
    forceFullScreen = engineSettings.forceFullScreen;
    forceWindowed = engineSettings.forceWindowed;
    deviceName = engineSettings.deviceName;
    window = newWindow;

    device = RenderDevice::Create(deviceName.c_str());
    if (device == nullptr)
        return false;
    if (!device->Initialize())
    {
        LogLine(1, "Couldn't initialize the rendering device");
        return false;
    }

    Options* options = GetEngineOptions();
    // A zero width or height asks for defaults chosen for this card, which are saved at once. The
    // device must be initialized by now, since the choice reads its generation, memory and id.
    if (engineSettings.width == 0 || engineSettings.height == 0)
    {
        SetOptionsToDefaults(options);
        SaveEngineOptions(options);
    }

    settings = RenderDeviceSettings();
    settings.width = engineSettings.width;
    settings.height = engineSettings.height;
    // These flags last only when there are no options; otherwise SettingsFromOptions rebuilds them
    // in the first round. The explicit uint32_t gives both arms of the conditional the same type.
    settings.flags = (engineSettings.fullscreen ? uint32_t{RenderDeviceFullScreen} : 0u) |
                     (engineSettings.syncToRefresh ? uint32_t{RenderDeviceVerticalSync} : 0u) |
                     (engineSettings.tripleBuffer ? uint32_t{RenderDeviceTripleBuffering} : 0u);

    // A round makes up to two attempts. If both fail it waits, initializes the device again and
    // starts over, at most kCreationRounds times.
    for (int round = 0; round < kCreationRounds && primarySurface == nullptr; ++round)
    {
        // Read again in each round, which is how the defaults set after a failure reach the next
        // attempt.
        settings = SettingsFromOptions();
        primarySurface = device->CreatePrimarySurface(window, settings);
        if (primarySurface == nullptr)
        {
            // The defaults take effect from the next round; a success with
            // this round's settings keeps them.
            SetOptionsToDefaults(options);
            primarySurface = device->CreatePrimarySurface(window, settings);
            if (primarySurface != nullptr)
                SaveEngineOptions(options);
        }
        if (primarySurface != nullptr)
            break;
        gSleep.load()(kCreationRetryMilliseconds);
        device->Initialize();
    }
    if (primarySurface == nullptr)
    {
        LogLine(1, "Couldn't create the primary rendering surface");
        return false;
    }

    // Skips the check of generation and memory below. Without options the check is made.
    if (options != nullptr && options->GetBool(Options::skipCompatibilityChecks))
        return true;
    // Memory exactly equal to the minimum already counts as too little.
    if (device->GetGenerationId() == RenderGenerationUnknown || device->GetTotalVideoMemory() <= kMinimumVideoMemory)
        FatalError(LocalizationManager::Instance()->Localize("tagInstallerText35"));
    return true;
}

// Builds all that stands on the device, in order of need: budget, managers, canvas, renderers,
// then the font and shaders loaded through the managers. It refuses to run unless CreateDevice
// left both a device and a primary surface.
bool GraphicsEngine::Initialize(void* newWindow, const GraphicsEngineSettings& /*settings*/, ResourceLoader* loader)
{
    TraceEngineCall("GraphicsEngine::Initialize");
    if (device == nullptr || primarySurface == nullptr)
        return false;
    device->SetClearColor(Color(0, 0, 0, 1));
    device->Clear(RenderClearColor, 1.0f);

    // Made first because the managers take a raw pointer to it.
    budget = std::make_unique<GraphicsEngineBudget>(device);
    managers = std::make_unique<Managers>(loader, budget.get(), this);
    LogLine(0, "%s", device->GetDescription());

    canvas = std::make_unique<GraphicsCanvas>(device, primarySurface, this);
    // The destroy calls clear leftovers, so that calling Initialize again doesn't strand the
    // renderers' earlier resources.
    GraphicsSceneRenderer::DestroyResources();
    GraphicsSceneRenderer::CreateResources(this);
    GraphicsShadowMapRenderer::DestroyResources();
    GraphicsShadowMapRenderer::CreateResources(this);
    defaultFont = LoadFont(kDefaultFontName);

    // Debug aids start off and drawing switches on. Shadows and bloom also need their options, see
    // AreShadowsEnabled and IsBloomEnabled; reflections is soon overwritten by UpdateFromOptions.
    wireframe = showLights = statsEnabled = false;
    shadows = lighting = rendering = reflections = transparency = fog = bloom = true;
    terrain = grass = gridTiles = meshes = effects = decals = water = true;

    CreateDefaultTextures();
    LogLine(0, "Graphics engine initialized successfully");
    basicShader = LoadShader2(kBasicShaderName);
    overlayShader = LoadShader2(kOverlayShaderName);

    // Three floats, three floats, two floats and four bytes: 12 + 12 + 8 + 4 = 36 bytes a vertex.
    // The count passed below must match the number of rows.
    const RenderVertexElement basicElements[] = {
        {0, RenderVertexUsagePosition, RenderVertexFloat3},
        {0, RenderVertexUsageNormal, RenderVertexFloat3},
        {0, RenderVertexUsageTexCoord0, RenderVertexFloat2},
        {0, RenderVertexUsageColor, RenderVertexBytes4},
    };
    basicDeclaration = device->CreateVertexDeclaration(basicElements, 4);
    window = newWindow;
    // Applies the options before the first frame. It compares with the stored state, so a
    // generation equal to the current one causes no reload here.
    UpdateFromOptions();
    FillDirectoryTextureReductions();
    return true;
}

// Clears first, so reductions set by others are dropped and the list is again exactly the table.
void GraphicsEngine::FillDirectoryTextureReductions()
{
    directoryReductions.clear();
    for (const DirectoryReduction& entry : kDirectoryReductions)
        SetDirectoryTextureReduction(entry.prefix, entry.reduction);
}

void GraphicsEngine::CreateDefaultTextures()
{
    if (device == nullptr)
        return;
    // A second post-reset call must not strand the textures made by the first.
    DestroyDefaultTextures();
    // Four bytes a texel; the cast comes first so that the product is computed as size_t.
    std::vector<uint8_t> texels(static_cast<size_t>(kDefaultTextureSize) * kDefaultTextureSize * 4);
    for (int y = 0; y < kDefaultTextureSize; ++y)
    {
        for (int x = 0; x < kDefaultTextureSize; ++x)
        {
            uint8_t* texel = &texels[(static_cast<size_t>(y) * kDefaultTextureSize + x) * 4];
            // Squares of 8 x 8 texels. At x = 8, y = 0 the sum is 1, odd, which gives yellow; at x
            // = 8, y = 8 it is 2, even, which gives blue.
            const bool even = ((y / 8) + (x / 8)) % 2 == 0;
            texel[0] = even ? 0 : 255;
            texel[1] = even ? 0 : 255;
            texel[2] = even ? 255 : 0;
            texel[3] = 255;
        }
    }
    defaultTexture = device->CreateTextureRGBA(kDefaultTextureSize, kDefaultTextureSize, texels.data(), true, false);
    // The fill value 128 goes into all four bytes, so the alpha is half as well, unlike the opaque
    // checkerboard.
    const std::vector<uint8_t> grey(static_cast<size_t>(kEmptyTextureSize) * kEmptyTextureSize * 4, 128);
    emptyTexture = device->CreateTextureRGBA(kEmptyTextureSize, kEmptyTextureSize, grey.data(), true, false);
}

void GraphicsEngine::DestroyDefaultTextures()
{
    if (device == nullptr)
        return;
    if (defaultTexture != nullptr)
        device->DestroyTexture(defaultTexture);
    if (emptyTexture != nullptr)
        device->DestroyTexture(emptyTexture);
}

void GraphicsEngine::RecreateRenderTargets()
{
    // Asked for once per size and quality: a start passes here several times (the generation,
    // the options, a reset), its options change before the first frame, and the targets are
    // among the largest objects the device makes. They are made at their first use, for what
    // was asked last. Targets that were destroyed since (a device reset) or taken over by
    // another engine are asked for again.
    RenderTargetsKey key;
    // The key holds whatever must lead to a new request when it changes. Without a canvas the size
    // counts as 0 x 0, so a later canvas makes the key differ.
    key.canvas = canvas.get();
    key.width = canvas != nullptr ? canvas->GetWidth() : 0;
    key.height = canvas != nullptr ? canvas->GetHeight() : 0;
    key.directionalShadowSize = directionalShadowSize;
    key.pointShadowSize = pointShadowSize;
    key.generation = generation;
    // An equal key isn't enough: PreDeviceReset destroys the targets without touching the key, and
    // the HasTargetsOf test lets PostDeviceReset ask for them again.
    if (GraphicsNormalRenderer::HasTargetsOf(this) && key == renderTargetsKey)
        return;
    GraphicsNormalRenderer::RequestRenderTargets(directionalShadowSize, pointShadowSize, this);
    renderTargetsKey = key;
}

// The display isn't owned and must stay alive while it is set. With null, Update still runs its
// frame but draws no scene.
void GraphicsEngine::SetDisplay(const Display* newDisplay)
{
    TraceEngineCall("GraphicsEngine::SetDisplay");
    display = newDisplay;
}

// Runs in every Update that has a canvas, so the costly steps first compare with the state in
// force and do nothing while it is unchanged.
void GraphicsEngine::UpdateFromOptions()
{
    Options* options = GetEngineOptions();
    if (options == nullptr || device == nullptr)
        return;

    reflections = options->GetQuality(Options::reflectionQuality) == Options::QualityHigh;

    const Options::Quality shadowQuality = options->GetQuality(Options::shadowQuality);
    // Any quality other than low or medium gives 2048. Point lights get half the size: medium
    // means 1024 for directional and 512 for point shadows.
    const int newDirectional = shadowQuality == Options::QualityLow ? 512
                               : shadowQuality == Options::QualityMedium ? 1024 : 2048;
    const bool shadowSizesChanged = newDirectional != directionalShadowSize;
    directionalShadowSize = newDirectional;
    pointShadowSize = newDirectional / 2;

    switch (options->GetQuality(Options::textureQuality))
    {
    // Negative values cancel folder reductions: at high quality a creatures file gets 2 - 2 = 0,
    // at medium 2, at low 3. SetTextureReduction returns early if the value is the same.
    case Options::QualityHigh: SetTextureReduction(-2); break;
    case Options::QualityMedium: SetTextureReduction(0); break;
    case Options::QualityLow: SetTextureReduction(1); break;
    default: break;
    }

    const Options::Quality detail = options->GetQuality(Options::detailLevel);
    // High detail uses the device's own generation. Lower detail poses as an older one: a GeForce6
    // runs as GeForce4 at medium and as GeForce3 at low. Generations without a case stay as they
    // are.
    RenderGenerationId wanted = device->GetGenerationId();
    if (detail != Options::QualityHigh)
    {
        const bool low = detail == Options::QualityLow;
        switch (wanted)
        {
        case RenderGenerationGeForce4: wanted = low ? RenderGenerationGeForce3 : wanted; break;
        case RenderGenerationGeForce5:
        case RenderGenerationGeForce6: wanted = low ? RenderGenerationGeForce3 : RenderGenerationGeForce4; break;
        case RenderGenerationRadeon9000: wanted = RenderGenerationR200; break;
        default: break;
        }
    }
    // SetGeneration ends by asking for the render targets with the new shadow sizes, so a separate
    // request is needed only if the generation stays.
    if (wanted != generation)
        SetGeneration(wanted);
    else if (shadowSizesChanged)
        RecreateRenderTargets();

    lowQualityLighting = lowQualityTerrain = detail == Options::QualityLow;

    RenderDeviceSettings wantedSettings = SettingsFromOptions();
    // Holding the current size keeps a changed resolution option from resetting the device in the
    // middle of play.
    wantedSettings.width = settings.width;
    wantedSettings.height = settings.height;
    // The size is held and SettingsFromOptions copies the formats, so in practice the flags and
    // anti-aliasing are what trigger the reset.
    if (wantedSettings.width != settings.width || wantedSettings.height != settings.height ||
        wantedSettings.colorFormat != settings.colorFormat || wantedSettings.depthFormat != settings.depthFormat ||
        wantedSettings.flags != settings.flags || wantedSettings.antiAliasing != settings.antiAliasing)
    {
        LogLine(2, "Resetting device due to settings change.");
        // Stored before the reset because PostDeviceReset creates the new primary surface from
        // these settings.
        settings = wantedSettings;
        device->ResetDevice(settings);
    }

    device->SetGamma(MapGammaOption(options->GetFloat(Options::brightness), kMinBrightness, kMaxBrightness),
                     MapGammaOption(options->GetFloat(Options::contrast), kMinContrast, kMaxContrast),
                     MapGammaOption(options->GetFloat(Options::gamma), kMinGamma, kMaxGamma));
}

// Picks levels in three steps, later ones overriding earlier: the generation, then the amount of
// video memory, then the table of known cards. It changes the options in memory; saving is up to
// the caller.
void GraphicsEngine::SetOptionsToDefaults(Options* options)
{
    TraceEngineCall("GraphicsEngine::SetOptionsToDefaults");
    if (options == nullptr)
        return;
    // Medium for everything is the start, and stays for an unknown generation or a missing device.
    int detail = 1, reflection = 1, texture = 1, shadow = 1;
    bool shadowSwitch = true, detailObjects = true, advancedEffects = true;
    switch (device != nullptr ? device->GetGenerationId() : RenderGenerationUnknown)
    {
    case RenderGenerationGeForce3:
        detail = reflection = texture = shadow = 0;
        shadowSwitch = detailObjects = advancedEffects = false;
        break;
    case RenderGenerationR200:
        detail = reflection = texture = shadow = 0;
        detailObjects = advancedEffects = false;
        break;
    case RenderGenerationGeForce4:
        detail = reflection = shadow = 0;
        texture = 1;
        detailObjects = advancedEffects = false;
        break;
    case RenderGenerationGeForce5:
    case RenderGenerationRadeon9000:
        detailObjects = false;
        break;
    case RenderGenerationGeForce6:
        detail = reflection = shadow = 2;
        texture = 1;
        break;
    default:
        break;
    }
    if (device != nullptr)
    {
        // Memory moves only texture and shadow quality. A GeForce6 with 128 MB drops from shadow 2
        // to 1; with 64 MB both become 0; from 512 MB texture becomes 2; between 192 and 512 MB
        // nothing changes.
        const float megabytes = static_cast<float>(device->GetTotalVideoMemory()) / kMiB;
        if (megabytes < 96.0f)
            texture = shadow = 0;
        else if (megabytes < 192.0f)
        {
            texture = std::min(texture, 1);
            shadow = std::min(shadow, 1);
        }
        else if (megabytes >= 512.0f)
            texture = 2;
        // A listed card replaces all four levels and the shadow switch, the memory rules included.
        // Detail objects and advanced effects keep the generation's choice.
        if (const CardDefaults* card = FindCardDefaults(device->GetDeviceId()))
        {
            detail = card->detail;
            reflection = card->reflection;
            texture = card->texture;
            shadow = card->shadow;
            shadowSwitch = card->shadows;
        }
    }
    options->SetInt2(Options::resolution, Options::Int2{1024, 768});
    options->SetQuality(Options::detailLevel, static_cast<Options::Quality>(detail));
    options->SetQuality(Options::reflectionQuality, static_cast<Options::Quality>(reflection));
    options->SetQuality(Options::textureQuality, static_cast<Options::Quality>(texture));
    options->SetQuality(Options::shadowQuality, static_cast<Options::Quality>(shadow));
    options->SetBool(Options::shadows, shadowSwitch);
    options->SetBool(Options::detailObjects, detailObjects);
    options->SetBool(Options::advancedEffects, advancedEffects);
    options->SetBool(Options::tripleBuffer, false);
    options->SetBool(Options::antiAliasing, false);
    options->SetBool(Options::cameraShake, true);
    options->SetBool(Options::fullscreen, true);
    // Middle values, which MapGammaOption turns into the centre of the brightness, contrast and
    // gamma ranges.
    options->SetFloat(Options::brightness, 0.5f);
    options->SetFloat(Options::contrast, 0.5f);
    options->SetFloat(Options::gamma, 0.5f);
}

// Switches the generation and reloads what depends on it: shaders, meshes, the world's ground,
// textures, and finally the render targets. It also works before Initialize, when there are no
// managers to reload.
void GraphicsEngine::SetGeneration(RenderGenerationId id)
{
    if (id == generation)
        return;
    // Set ahead of the reloads, so that whoever asks for the shader version or bone count during
    // them gets the new answer.
    generation = id;
    if (managers != nullptr)
    {
        // Paused across both reloads, so that no thread starts a mesh with the
        // shaders of one generation and its own techniques of the other.
        BaseResourceManager::SetThreadFencesPaused(true);
        managers->shaders.ReloadAllResources(true);
        managers->meshes.ReloadAllResources(true);
        BaseResourceManager::SetThreadFencesPaused(false);
    }
    // The world's ground picks its techniques by generation too.
    if (gEngine != nullptr && gEngine->GetWorld() != nullptr)
        gEngine->GetWorld()->ReloadGenerationDependentData();
    if (managers != nullptr)
        managers->textures.ReloadAllResources(false);
    if (canvas != nullptr)
        canvas->SetDefaultState();
    // The generation is part of the key there, so this leads to a new request even at unchanged
    // sizes.
    RecreateRenderTargets();
}

void GraphicsEngine::SetGeneration(const char* name) { SetGeneration(RenderDevice::GetGenerationForName(name)); }

const char* GraphicsEngine::GetGenerationName() const { return RenderDevice::GetNameForGeneration(generation); }

// The canvas filters compare this number: from 5 on the blur takes eight taps in one draw, below
// that two draws of four. An unknown generation gives 0 and so the simpler path.
int GraphicsEngine::GetPixelShaderVersion() const
{
    switch (generation)
    {
    case RenderGenerationGeForce3: return 1;
    case RenderGenerationGeForce4: return 3;
    case RenderGenerationGeForce5:
    case RenderGenerationRadeon9000: return 5;
    case RenderGenerationGeForce6: return 6;
    case RenderGenerationR200: return 4;
    default: return 0;
    }
}

// Two generations get 24 bones, all others 27, so the answer can change with SetGeneration.
int GraphicsEngine::GetMaxNumBones() const
{
    return generation == RenderGenerationGeForce3 || generation == RenderGenerationGeForce4 ? 24 : 27;
}

const char* GraphicsEngine::GetQualityName(int quality)
{
    switch (quality)
    {
    case 0: return "Low";
    case 1: return "Medium";
    case 2: return "High";
    default: return "Unknown";
    }
}

// The early return matters because UpdateFromOptions calls this each frame; without it all
// textures would reload each time.
void GraphicsEngine::SetTextureReduction(int reduction)
{
    if (reduction == textureReduction)
        return;
    textureReduction = reduction;
    if (managers != nullptr)
        managers->textures.ReloadAllResources(false);
}

// Adds the reduction of the longest matching folder to the general one and never goes below 0. For
// items\EquipmentShield the folder gives 1: low quality makes 2, high makes 1 - 2 = -1, returned
// as 0.
int GraphicsEngine::GetTextureReduction(const std::string& fileName) const
{
    std::string name = fileName;
    // The stored prefixes went through the same conversion, so both sides compare in one form.
    FileSystem::ConvertFileName(name);
    int extra = 0;
    for (const auto& [prefix, reduction] : directoryReductions)
    {
        if (name.compare(0, prefix.size(), prefix) == 0)
        {
            extra = reduction;
            // Stopping at the first match is correct only because the list is kept longest prefix
            // first.
            break;
        }
    }
    return std::max(0, extra + textureReduction);
}

// Replaces the value of a known prefix or inserts a new one. Unlike SetTextureReduction it reloads
// nothing, so textures already loaded keep their reduction until something else reloads them.
void GraphicsEngine::SetDirectoryTextureReduction(const std::string& directory, int reduction)
{
    std::string prefix = directory;
    FileSystem::ConvertFileName(prefix);
    for (auto& entry : directoryReductions)
    {
        if (entry.first == prefix)
        {
            entry.second = reduction;
            return;
        }
    }
    // Finds the first entry that is no longer than the new one. With lengths 21, 7 and 5, a prefix
    // of 9 goes before the 7, which keeps the longest first.
    auto place = std::find_if(directoryReductions.begin(), directoryReductions.end(),
                              [&](const auto& entry) { return entry.first.size() <= prefix.size(); });
    directoryReductions.insert(place, {prefix, reduction});
}

void GraphicsEngine::GetSupportedDisplayModes(std::vector<RenderDisplayMode>& modes)
{
    if (device != nullptr)
        device->GetSupportedDisplayModes(modes);
}

void GraphicsEngine::EnableVerticalSync(bool enable)
{
    if (device != nullptr)
        device->EnableVerticalSync(enable);
}

// Runs one frame: upkeep and options, then drawing, then the counts. With render false the frame
// is still begun and ended but the display isn't drawn.
void GraphicsEngine::Update(bool render)
{
    TraceEngineCall("GraphicsEngine::Update");
    // Cleared before anything draws, so that the counts read by GetStats belong to this frame.
    reflectionCount = lightCount = shadowLightCount = 0;
    if (canvas == nullptr)
        return;
    const int budgetStart = GetMachineTime();
    MaintainVideoMemoryBudget();
    // Done before BeginFrame, because it may reset the device or reload shaders, which must not
    // happen inside a frame.
    UpdateFromOptions();
    const int budgetTime = GetMachineTime() - budgetStart;

    // A frame that didn't begin is left without EndFrame, and the face statistics skip it.
    if (!canvas->BeginFrame())
        return;
    device->EnableWireframe(false);
    // The shared targets asked for since the last frame are made before anything is drawn.
    GraphicsNormalRenderer::GetTargets();

    // Without an engine the frame number is 0, so the statistics are then renewed in each call.
    const unsigned frame = gEngine != nullptr ? gEngine->GetFrameCount() : 0;
    if (frame % kStatisticsFrames == 0)
    {
        const int now = GetMachineTime();
        const int elapsed = now - timerStart;
        // Two readings within the same millisecond would divide by 0; the former rates then stay.
        if (elapsed > 0)
        {
            // The time covers kStatisticsFrames frames: if they took 500 ms, the rate is twice
            // that number.
            framesPerSecond = 1000.0f / static_cast<float>(elapsed) * kStatisticsFrames;
            facesPerSecond = std::round(static_cast<float>(accumulatedFaces) * 1000.0f / static_cast<float>(elapsed));
        }
        timerStart = now;
        accumulatedFaces = 0;
    }

    if (display != nullptr && !device->DeviceLost() && render)
    {
        // Only textures someone asked for exist to be drawn: no generator,
        // nothing to do.
        if (GraphicsNoiseGen::HasInstantiated())
            GraphicsNoiseGen::Get()->Update(*canvas);
        const int displayStart = GetMachineTime();
        display->Render(*canvas);
        const int displayTime = GetMachineTime() - displayStart;
        // Comes after Render, so the faces, draw calls and lights shown are those of the scene
        // just drawn.
        if (statsEnabled && gEngine != nullptr)
        {
            GraphicsStats stats;
            GetStats(stats);
            ObjectManager* objects = ObjectManager::Get();
            gEngine->AddStatisticText("%s", device->GetDescription());
            gEngine->AddStatisticText("%0.2f MB physical memory used", stats.processMemoryMB);
            gEngine->AddStatisticText("%0.2f MB video memory free", stats.freeVideoMemoryMB);
            gEngine->AddStatisticText("%0.2f FPS, %d faces, %02fM faces per second", stats.framesPerSecond, stats.faces,
                                      stats.facesPerSecond * 1e-6f);
            gEngine->AddStatisticText("%d draw calls, %d reflections", stats.drawCalls, stats.reflections);
            gEngine->AddStatisticText("%d lights, %d shadow casting", stats.lights, stats.shadowCastingLights);
            gEngine->AddStatisticText("%d objects, %d objects pending delete", static_cast<int>(objects->GetNumObjects()),
                                      static_cast<int>(objects->GetNumPendingDeletions()));
            gEngine->AddStatisticText(" -Maintain budget %-3.2f", static_cast<double>(budgetTime));
            gEngine->AddStatisticText(" -Display render %-3.2f", static_cast<double>(displayTime));
        }
    }
    // Summed over the frames of a statistics period, then turned into facesPerSecond and cleared
    // above.
    accumulatedFaces += device->GetFaceCount();
    canvas->EndFrame();
}

// Separate from Update, which draws but doesn't show the picture. A lost device is left alone.
void GraphicsEngine::PresentSurface()
{
    TraceEngineCall("GraphicsEngine::PresentSurface");
    if (canvas != nullptr && device != nullptr && !device->DeviceLost())
        canvas->PresentSurface(primarySurface);
}

// Effects belong to the engine rather than to these managers, so they are reloaded even before
// Initialize has made any.
void GraphicsEngine::ReloadManagers(bool wait)
{
    if (gEngine != nullptr && gEngine->GetEffectResourceManager() != nullptr)
        gEngine->GetEffectResourceManager()->ReloadAllResources(wait);
    if (managers == nullptr)
        return;
    managers->fonts.ReloadAllResources(wait);
    managers->meshes.ReloadAllResources(wait);
    managers->shaders.ReloadAllResources(wait);
    managers->textures.ReloadAllResources(wait);
    managers->animations.ReloadAllResources(wait);
}

// A waiting reload pauses the thread fences across all managers, so that resources of different
// managers don't start against each other half reloaded. The pause and its release use the same
// condition and must stay paired.
void GraphicsEngine::ReloadAllResources(bool wait)
{
    if (wait)
        BaseResourceManager::SetThreadFencesPaused(true);
    ReloadManagers(wait);
    if (wait)
        BaseResourceManager::SetThreadFencesPaused(false);
    if (canvas != nullptr)
        canvas->SetDefaultState();
}

// Call before the device is reset, and follow it with PostDeviceReset, which lifts the remaining
// fence pause and makes the surface again.
void GraphicsEngine::PreDeviceReset()
{
    TraceEngineCall("GraphicsEngine::PreDeviceReset");
    // One pause is lifted after the reloads, the other stays until the
    // device is back.
    BaseResourceManager::SetThreadFencesPaused(true);
    BaseResourceManager::SetThreadFencesPaused(true);
    // Remembers the second pause, so that PostDeviceReset lifts it exactly once.
    fencePauseHeld = true;
    ReloadManagers(true);
    BaseResourceManager::SetThreadFencesPaused(false);
    if (canvas != nullptr)
        canvas->SetDefaultState();
    // Targets, canvas resources and default textures are released before the primary surface.
    GraphicsNormalRenderer::DestroyRenderTargets();
    if (canvas != nullptr)
        canvas->PreDeviceReset();
    DestroyDefaultTextures();
    if (device != nullptr && primarySurface != nullptr)
        device->DestroySurface(primarySurface);
}

// Counterpart of PreDeviceReset: it lifts the pause, creates the surface from the stored settings
// and asks for the render targets anew.
void GraphicsEngine::PostDeviceReset()
{
    TraceEngineCall("GraphicsEngine::PostDeviceReset");
    // Handled ahead of the device test, so that the fences don't stay paused when there is no
    // device.
    if (fencePauseHeld)
    {
        fencePauseHeld = false;
        BaseResourceManager::SetThreadFencesPaused(false);
    }
    if (device == nullptr)
        return;
    // Without a surface nothing reaches the screen until a later reset.
    primarySurface = device->CreatePrimarySurface(window, settings);
    if (primarySurface != nullptr)
    {
        // The canvas survives the reset but its old surface doesn't, so it has to be given the new
        // one.
        if (canvas != nullptr)
            canvas->SetPrimarySurface(primarySurface);
        CreateDefaultTextures();
    }
    RecreateRenderTargets();
}

// Resets with the settings in force, without reading the options again.
bool GraphicsEngine::ForceDeviceReset() { return device != nullptr && device->ResetDevice(settings); }

// Mixes two time spans: the rates come from the last full statistics period, while faces, draw
// calls and lights are counts of the present frame. Without a device its values stay at their
// defaults.
void GraphicsEngine::GetStats(GraphicsStats& stats)
{
    stats = GraphicsStats();
    stats.processMemoryMB = static_cast<float>(static_cast<double>(GetProcessMemoryUsage()) / (1024.0 * 1024.0));
    stats.framesPerSecond = framesPerSecond;
    stats.facesPerSecond = facesPerSecond;
    stats.reflections = reflectionCount;
    stats.lights = lightCount;
    stats.shadowCastingLights = shadowLightCount;
    if (device != nullptr)
    {
        stats.freeVideoMemoryMB = static_cast<float>(device->GetFreeVideoMemory()) / kMiB;
        stats.faces = device->GetFaceCount();
        stats.drawCalls = device->GetDrawCallCount();
    }
}

void GraphicsEngine::MaintainVideoMemoryBudget()
{
    if (budget != nullptr)
        budget->MaintainVideoMemory();
}

void GraphicsEngine::UnloadUnreferencedResources()
{
    TraceEngineCall("GraphicsEngine::UnloadUnreferencedResources");
    if (managers == nullptr)
        return;
    managers->fonts.UnloadUnreferencedResources();
    managers->meshes.UnloadUnreferencedResources();
    managers->shaders.UnloadUnreferencedResources();
    managers->textures.UnloadUnreferencedResources();
    managers->animations.UnloadUnreferencedResources();
}

// Textures and meshes get a second limit of twice the frames, 600 for 300, and a delay before they
// are queued again. The other managers get the largest unsigned value, a limit no ordinary frame
// count reaches.
void GraphicsEngine::EvictOldResources(unsigned frames)
{
    TraceEngineCall("GraphicsEngine::EvictOldResources");
    if (managers == nullptr)
        return;
    managers->textures.EvictOldResources(frames, 2 * frames, 0, GraphicsEngineBudget::kReenqueueDelay);
    managers->meshes.EvictOldResources(frames, 2 * frames, 0, GraphicsEngineBudget::kReenqueueDelay);
    managers->fonts.EvictOldResources(frames, 0xFFFFFFFFu, 0, 0);
    managers->shaders.EvictOldResources(frames, 0xFFFFFFFFu, 0, 0);
    managers->animations.EvictOldResources(frames, 0xFFFFFFFFu, 0, 0);
}

void GraphicsEngine::ListLoadedResources()
{
    LogLine(0, "Loaded Resources");
    LogLine(0, "================");
    // Logs an empty line through "%s", since an empty format string draws compiler warnings.
    LogLine(0, "%s", "");
    if (managers == nullptr)
        return;
    // Pointers to the common base let one loop serve managers of five different resource types.
    const std::pair<const char*, BaseResourceManager*> lists[] = {
        {"Fonts", &managers->fonts},
        {"Meshes", &managers->meshes},
        {"Shaders", &managers->shaders},
        {"Textures", &managers->textures},
        {"Animations", &managers->animations},
    };
    for (const auto& [title, manager] : lists)
    {
        LogLine(0, "%s", title);
        LogLine(0, "----------------");
        manager->ListLoadedResources();
        LogLine(0, "%s", "");
    }
}

// The file stays open; closing it is the caller's part.
void GraphicsEngine::WriteResourceLog(FILE* file)
{
    if (managers == nullptr || file == nullptr)
        return;
    managers->fonts.WriteResourceLog("Fonts", file);
    managers->meshes.WriteResourceLog("Meshes", file);
    managers->shaders.WriteResourceLog("Shaders", file);
    managers->textures.WriteResourceLog("Textures", file);
    managers->animations.WriteResourceLog("Animations", file);
}

bool GraphicsEngine::SaveScreenShot(const char* path) const { return SaveRenderSurface(path, primarySurface); }

// The picture has the size in settings, whichever surface is read, so another surface has to suit
// that size. False is returned for missing input, a failed read or a failed save.
bool GraphicsEngine::SaveRenderSurface(const char* path, const RenderSurface* surface) const
{
    if (path == nullptr || surface == nullptr || device == nullptr || settings.width <= 0 || settings.height <= 0)
        return false;
    // The sizes were found positive above, so the casts are exact and the product is computed as
    // size_t.
    std::vector<Pixel> pixels(static_cast<size_t>(settings.width) * static_cast<size_t>(settings.height));
    // Both reads give rows from the top, the order an image keeps: the
    // picture needs no flip of ours.
    const bool read = surface == primarySurface
                          ? device->ReadFrameBuffer(pixels.data(), settings.width, settings.height)
                          : surface->ReadPixels(pixels.data(), settings.width, settings.height, RenderPixelFormatRGBA);
    if (!read)
        return false;
    Image image;
    if (!image.Create(static_cast<unsigned>(settings.width), static_cast<unsigned>(settings.height),
                      Image::FormatRGBA, pixels.data()))
        return false;
    return image.SaveJPG(path) == Image::ResultOk;
}

// The engine's own switch and the player's option must both be on; without options the answer is
// no.
bool GraphicsEngine::AreShadowsEnabled() const
{
    const Options* options = GetEngineOptions();
    return shadows && options != nullptr && options->GetBool(Options::shadows);
}

// Bloom has no option of its own here: it follows advancedEffects.
bool GraphicsEngine::IsBloomEnabled() const
{
    const Options* options = GetEngineOptions();
    return bloom && options != nullptr && options->GetBool(Options::advancedEffects);
}

// Falls back to the basic shader, and still returns null if neither was loaded.
GraphicsShader2* GraphicsEngine::GetOverlayShader() const
{
    return overlayShader != nullptr ? overlayShader : basicShader;
}

void GraphicsEngine::GetResAdjValuesX(float* first, ...) const
{
    const float scale = static_cast<float>(settings.width) / 1024.0f;
    va_list arguments;
    va_start(arguments, first);
    for (float* value = first; value != nullptr; value = va_arg(arguments, float*))
        *value *= scale;
    va_end(arguments);
}

// The same for heights against 768, with the same need for a null at the end: at 960 the factor is
// 1.25.
void GraphicsEngine::GetResAdjValuesY(float* first, ...) const
{
    const float scale = static_cast<float>(settings.height) / 768.0f;
    va_list arguments;
    va_start(arguments, first);
    for (float* value = first; value != nullptr; value = va_arg(arguments, float*))
        *value *= scale;
    va_end(arguments);
}

// Position keeps its fraction, size is rounded to whole pixels: at 1280 wide, an x of 34 becomes
// 42.5 and a width of 34 becomes 43. Each field depends on its own counterpart alone, so in and
// out may be the same rectangle.
void GraphicsEngine::GetResAdjRect(const Rect& in, Rect& out) const
{
    const float scaleX = static_cast<float>(settings.width) / 1024.0f;
    const float scaleY = static_cast<float>(settings.height) / 768.0f;
    out.x = in.x * scaleX;
    out.y = in.y * scaleY;
    out.width = std::floor(in.width * scaleX + 0.5f);
    out.height = std::floor(in.height * scaleY + 0.5f);
}

// Like the other Load functions it returns null before Initialize. What it returns belongs to the
// manager and is given back through UnloadFont, not deleted.
const GraphicsFont* GraphicsEngine::LoadFont(const std::string& fileName)
{
    return managers != nullptr ? static_cast<const GraphicsFont*>(managers->fonts.LoadResource(fileName)) : nullptr;
}

// The manager test ignores a font that came from another graphics engine, whose manager has to
// unload it. The other Unload functions keep the same rule.
void GraphicsEngine::UnloadFont(const GraphicsFont* font)
{
    if (managers != nullptr && font != nullptr && font->GetResourceManager() == &managers->fonts)
        managers->fonts.UnloadResource(font);
}

const GraphicsTexture* GraphicsEngine::LoadTexture(const std::string& fileName)
{
    return managers != nullptr ? static_cast<const GraphicsTexture*>(managers->textures.LoadResource(fileName))
                               : nullptr;
}

void GraphicsEngine::UnloadTexture(const GraphicsTexture* texture)
{
    if (managers != nullptr && texture != nullptr && texture->GetResourceManager() == &managers->textures)
        managers->textures.UnloadResource(texture);
}

GraphicsShader2* GraphicsEngine::LoadShader2(const std::string& fileName)
{
    // The managers share resources as const; a shader changes state as it is used.
    return managers != nullptr
               ? const_cast<GraphicsShader2*>(static_cast<const GraphicsShader2*>(managers->shaders.LoadResource(fileName)))
               : nullptr;
}

// The destructor relies on the null test when it gives back the basic and overlay shaders.
void GraphicsEngine::UnloadShader2(const GraphicsShader2* shader)
{
    if (managers != nullptr && shader != nullptr && shader->GetResourceManager() == &managers->shaders)
        managers->shaders.UnloadResource(shader);
}

const GraphicsAnim* GraphicsEngine::LoadAnimation(const std::string& fileName)
{
    return managers != nullptr ? static_cast<const GraphicsAnim*>(managers->animations.LoadResource(fileName))
                               : nullptr;
}

void GraphicsEngine::UnloadAnimation(const GraphicsAnim* animation)
{
    if (managers != nullptr && animation != nullptr && animation->GetResourceManager() == &managers->animations)
        managers->animations.UnloadResource(animation);
}

const GraphicsMesh* GraphicsEngine::LoadMesh(const std::string& fileName)
{
    return managers != nullptr ? static_cast<const GraphicsMesh*>(managers->meshes.LoadResource(fileName)) : nullptr;
}

void GraphicsEngine::UnloadMesh(const GraphicsMesh* mesh)
{
    if (managers != nullptr && mesh != nullptr && mesh->GetResourceManager() == &managers->meshes)
        managers->meshes.UnloadResource(mesh);
}

// These getters return null before Initialize. The managers stay owned by this engine, so the
// pointers must not be kept beyond its life.
BaseResourceManager* GraphicsEngine::GetFontManager() const { return managers ? &managers->fonts : nullptr; }
BaseResourceManager* GraphicsEngine::GetTextureManager() const { return managers ? &managers->textures : nullptr; }
BaseResourceManager* GraphicsEngine::GetShaderManager() const { return managers ? &managers->shaders : nullptr; }
BaseResourceManager* GraphicsEngine::GetMeshManager() const { return managers ? &managers->meshes : nullptr; }
BaseResourceManager* GraphicsEngine::GetAnimationManager() const
{
    return managers ? &managers->animations : nullptr;
}

} // namespace GAME
