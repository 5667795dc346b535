#pragma once

#include <string>
#include <vector>

#include "Engine/Records/RecordResourceResolver.h"

namespace GAME {

// A record resource resolver that answers each request with a token of its own (never a real
// resource: only compared) and records "Kind:file" per call. Installed while it lives; the
// resolver it replaced comes back after.
class RecordingResourceResolver final : public RecordResourceResolver
{
public:
    RecordingResourceResolver();
    ~RecordingResourceResolver() override;

    RecordingResourceResolver(const RecordingResourceResolver&) = delete;
    RecordingResourceResolver& operator=(const RecordingResourceResolver&) = delete;

    const Resource* LoadEffect(const std::string& file) override;
    GraphicsShader2* LoadShader(const std::string& file) override;
    const GraphicsTexture* LoadTexture(const std::string& file) override;
    const GraphicsMesh* LoadMesh(const std::string& file) override;
    const GraphicsAnim* LoadAnimation(const std::string& file) override;

    // The token each kind of request answers.
    const void* Token(const std::string& kind) const;

    std::vector<std::string> calls;

private:
    void* Answer(const char* kind, const std::string& file);

    RecordResourceResolver* replaced;
    char tokens[5] = {};
};

} // namespace GAME
