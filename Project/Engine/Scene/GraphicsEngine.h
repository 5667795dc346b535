#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace GAME {

class Display;
class GraphicsCanvas;
class Options;
class ResourceLoader;

// The graphics choices the program makes before the device exists.
struct GraphicsEngineSettings
{
    // The render-device module to load, by name.
    std::string deviceName = "Direct3D";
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
    // Sets up the canvas and resource upkeep over the created device; false
    // when no device was created.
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

    void UnloadUnreferencedResources();
    // Evicts resources not used for longer than `age`.
    void EvictOldResources(unsigned age);
    // Writes the list of loaded graphics resources to an open file.
    void WriteResourceLog(FILE* file);
    // Saves the current frame as an image file; false without a render
    // device that can read its frame back.
    bool SaveScreenShot(const char* path) const;

    // Null before Initialize.
    GraphicsCanvas* GetCanvas() const { return canvas.get(); }
    const std::string& GetDeviceName() const { return deviceName; }
    bool IsInitialized() const { return canvas != nullptr; }

private:
    const Display* display = nullptr;
    std::unique_ptr<GraphicsCanvas> canvas;
    ResourceLoader* resourceLoader = nullptr;
    std::string deviceName;
    bool deviceCreated = false;
    bool statsEnabled = false;
};

} // namespace GAME
