#pragma once

#include <string>

namespace GAME {

class GraphicsAnim;
class GraphicsMesh;
class GraphicsShader2;
class GraphicsTexture;
class Resource;

// What a record's resource getters (LoadTable::LoadTexture ...) load through: the graphics
// engine and the effect resources sit above the records, so the engine installs its resolver
// when it is made and removes it when the last engine goes. Without one every getter answers
// null, as in the record tools.
//
// Each call gets a file name that is not empty and answers the loaded resource, referenced
// for the caller as the graphics engine or the effect manager hands it out, or null.
class RecordResourceResolver
{
public:
    virtual ~RecordResourceResolver() = default;

    virtual const Resource* LoadEffect(const std::string& file) = 0;
    virtual GraphicsShader2* LoadShader(const std::string& file) = 0;
    virtual const GraphicsTexture* LoadTexture(const std::string& file) = 0;
    virtual const GraphicsMesh* LoadMesh(const std::string& file) = 0;
    virtual const GraphicsAnim* LoadAnimation(const std::string& file) = 0;

    // Not owned; null removes it.
    static void Install(RecordResourceResolver* resolver);
    static RecordResourceResolver* GetInstalled();
};

} // namespace GAME
