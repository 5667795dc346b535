#pragma once

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace GAME {

class Display;
class GraphicsCanvas;
class Options;
class ResourceLoader;

// A texture loaded through the graphics engine, known by its file name.
// Headless no image is decoded, so its size stays 0 x 0.
class GraphicsTexture
{
public:
    explicit GraphicsTexture(std::string fileName, unsigned width = 0, unsigned height = 0)
        : fileName(std::move(fileName)), width(width), height(height)
    {
    }

    GraphicsTexture(const GraphicsTexture&) = delete;
    GraphicsTexture& operator=(const GraphicsTexture&) = delete;

    const std::string& GetFileName() const { return fileName; }
    // In pixels.
    unsigned GetWidth() const { return width; }
    unsigned GetHeight() const { return height; }

private:
    std::string fileName;
    unsigned width;
    unsigned height;
};

// The graphics choices the program makes before the device exists.
struct GraphicsEngineSettings
{
    // The render-device module to load, by name.
    std::string deviceName = "Direct3D";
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

// Draws every frame through the render device: it begins a frame on its
// canvas, renders the display's widgets into it and ends the frame.
//
// This is the engine object's view of the graphics engine: creation of the
// device, set-up, the frame, device resets and resource upkeep. No render
// device module is loaded yet, so every frame is drawn into a canvas that
// only counts, which is what a headless engine needs.
class GraphicsEngine
{
public:
    GraphicsEngine();
    virtual ~GraphicsEngine();

    GraphicsEngine(const GraphicsEngine&) = delete;
    GraphicsEngine& operator=(const GraphicsEngine&) = delete;

    // Creates the render device of the settings for the window; false on
    // failure. Headless there is nothing to open, so it succeeds.
    bool CreateDevice(void* window, const GraphicsEngineSettings& settings);
    // Sets up the canvas over the created device; false when no device was
    // created. Headless there are no graphics resources for the loader.
    bool Initialize(void* window, const GraphicsEngineSettings& settings, ResourceLoader* loader);

    // The display whose widgets are drawn inside every rendered frame; not
    // owned, null for none.
    void SetDisplay(const Display* newDisplay);
    const Display* GetDisplay() const { return display; }

    // One frame. With render set (and the engine initialised): begins a frame
    // on the canvas, renders the display's widgets, ends the frame.
    void Update(bool render);
    // Shows the finished frame.
    void PresentSurface();

    // Release and re-create the device objects around a device reset.
    void PreDeviceReset();
    void PostDeviceReset();

    // Writes the default graphics options of the device into the options.
    void SetOptionsToDefaults(Options* options);

    // Whether the graphics statistics are shown.
    bool AreStatsEnabled() const { return statsEnabled; }
    void EnableStats(bool enable) { statsEnabled = enable; }
    // Fills the frame statistics. Headless nothing is drawn and no video
    // memory exists, so only the process memory is measured.
    void GetStats(GraphicsStats& stats);

    void UnloadUnreferencedResources();
    // Evicts resources not used for longer than `age`.
    void EvictOldResources(unsigned age);
    // Writes the list of loaded graphics resources to an open file.
    void WriteResourceLog(FILE* file);
    // Saves the current frame as an image file; false without a render
    // device that can read its frame back.
    bool SaveScreenShot(const char* path) const;

    // The texture of the file, loaded or referenced once more when already
    // loaded; null before Initialize, when there is nothing to load it into.
    // The file's existence is not tested first.
    virtual const GraphicsTexture* LoadTexture(const std::string& fileName);
    // Drops one reference; the texture is freed with the last. Null and
    // textures this engine did not load are ignored.
    virtual void UnloadTexture(const GraphicsTexture* texture);

    // Null before Initialize.
    GraphicsCanvas* GetCanvas() const { return canvas.get(); }
    const std::string& GetDeviceName() const { return deviceName; }
    bool IsInitialized() const { return canvas != nullptr; }

private:
    const Display* display = nullptr;
    std::unique_ptr<GraphicsCanvas> canvas;
    std::string deviceName;
    bool deviceCreated = false;
    bool statsEnabled = false;

    struct LoadedTexture
    {
        std::unique_ptr<GraphicsTexture> texture;
        unsigned references = 0;
    };
    // By file name.
    std::map<std::string, LoadedTexture> textures;
};

} // namespace GAME
