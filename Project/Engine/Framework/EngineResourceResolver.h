#pragma once

#include "Engine/Records/RecordResourceResolver.h"

namespace GAME {

// Records load their textures, meshes, animations, shaders and effects through the graphics
// engine and the effect resource manager of the published engine (gEngine), null while there
// is none or it has no such service. Every engine made installs it; it is removed when the
// last engine goes, so records read with no engine load nothing.
class EngineResourceResolver final : public RecordResourceResolver
{
public:
    const Resource* LoadEffect(const std::string& file) override;
    GraphicsShader2* LoadShader(const std::string& file) override;
    const GraphicsTexture* LoadTexture(const std::string& file) override;
    const GraphicsMesh* LoadMesh(const std::string& file) override;
    const GraphicsAnim* LoadAnimation(const std::string& file) override;

    // Called by each engine's constructor and destructor.
    static void OnEngineMade();
    static void OnEngineGone();
};

} // namespace GAME
