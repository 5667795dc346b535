#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "Engine/Math/Rect.h"

namespace GAME {

class FileSystem;
class GraphicsEngine;
class GraphicsTexture;

// A named set of bitmap areas read from a ".uis" text: each area is a
// rectangle (in texels) of a texture, such as the corners, edges and middle
// of a frame. Widgets look areas up by name and draw them with the canvas.
//
// The text is a list of blocks
//     Area { name = "DropBoxTL" bitmap = "UI/DropBox.tex" region = (0, 0, 8, 8) }
// where every token outside a block other than "Area" is skipped.
class InterfaceSkin
{
public:
    // The texture holds one reference on its resource, given back when the
    // last skin sharing the area goes.
    struct Area
    {
        Area() = default;
        ~Area();
        Area(const Area&) = delete;
        Area& operator=(const Area&) = delete;

        const GraphicsTexture* texture = nullptr;
        Rect region;
        // Where the texture came from and goes back to.
        GraphicsEngine* graphics = nullptr;
    };

    static constexpr size_t kBucketCount = 100;

    // Reads the file through the engine's file system and loads its bitmaps
    // through the engine's graphics engine.
    explicit InterfaceSkin(const char* fileName);
    // The same through the given file system and graphics engine (either may
    // be null: no file, or areas without textures). Both must outlive the
    // skin and its copies.
    InterfaceSkin(const char* fileName, FileSystem* files, GraphicsEngine* graphics);
    // Copies share the areas.
    InterfaceSkin(const InterfaceSkin& other);
    InterfaceSkin& operator=(const InterfaceSkin& other);
    ~InterfaceSkin();

    // False when the file cannot be opened or an "Area" is not followed by
    // "{"; areas stored before stay.
    bool LoadUIS(const char* fileName);
    // Null for an unknown name.
    const Area* GetArea(const char* name) const;
    size_t GetAreaCount() const { return areas.size(); }

private:
    bool Parse(const char* text, unsigned length);

    FileSystem* files = nullptr;
    GraphicsEngine* graphics = nullptr;
    std::unordered_map<std::string, std::shared_ptr<Area>> areas;
};

} // namespace GAME
