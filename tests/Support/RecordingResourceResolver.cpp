/*
 * Stands in for the installed resolver and answers load requests with addresses inside itself.
 * Each Load method names its kind to Answer, which logs the request and looks up the token. The
 * tokens are single chars cast to resource types, so they may be compared but not dereferenced.
 */
#include "Support/RecordingResourceResolver.h"

namespace GAME {

namespace {

// The position here picks the token: "Texture" is at 2 and answers &tokens[2]. The length must
// agree with tokens and the loop in Token.
const char* const kKinds[] = {"Effect", "Shader", "Texture", "Mesh", "Animation"};

} // namespace

RecordingResourceResolver::RecordingResourceResolver() : replaced(RecordResourceResolver::GetInstalled())
{
    RecordResourceResolver::Install(this);
}

RecordingResourceResolver::~RecordingResourceResolver()
{
    // Nested resolvers must end in reverse order, since each puts back the one it found.
    RecordResourceResolver::Install(replaced);
}

const void* RecordingResourceResolver::Token(const std::string& kind) const
{
    for (int i = 0; i < 5; ++i)
        if (kind == kKinds[i])
            return &tokens[i];
    return nullptr;
}

void* RecordingResourceResolver::Answer(const char* kind, const std::string& file)
{
    calls.push_back(std::string(kind) + ":" + file);
    return const_cast<void*>(Token(kind));
}

const Resource* RecordingResourceResolver::LoadEffect(const std::string& file)
{
    return static_cast<const Resource*>(Answer("Effect", file));
}

GraphicsShader2* RecordingResourceResolver::LoadShader(const std::string& file)
{
    return static_cast<GraphicsShader2*>(Answer("Shader", file));
}

const GraphicsTexture* RecordingResourceResolver::LoadTexture(const std::string& file)
{
    return static_cast<const GraphicsTexture*>(Answer("Texture", file));
}

const GraphicsMesh* RecordingResourceResolver::LoadMesh(const std::string& file)
{
    return static_cast<const GraphicsMesh*>(Answer("Mesh", file));
}

const GraphicsAnim* RecordingResourceResolver::LoadAnimation(const std::string& file)
{
    return static_cast<const GraphicsAnim*>(Answer("Animation", file));
}

} // namespace GAME
