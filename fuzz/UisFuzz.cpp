// Interface skins: any text read as a ".uis" file. Every texture the skin
// loads is given back exactly once, also when copies share the areas, and
// every stored area has a name and a texture.
#include <map>
#include <memory>
#include <string>

#include "Engine/Files/FileSystem.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/InterfaceSkin.h"
#include "FuzzSupport.h"

using namespace GAME;

namespace {

class CountingGraphics : public GraphicsEngine
{
public:
    const GraphicsTexture* LoadTexture(const std::string& fileName) override
    {
        ++references[fileName];
        std::unique_ptr<GraphicsTexture>& texture = textures[fileName];
        if (!texture)
            texture = std::make_unique<GraphicsTexture>(nullptr, fileName);
        return texture.get();
    }
    void UnloadTexture(const GraphicsTexture* texture) override
    {
        FUZZ_CHECK(texture != nullptr);
        FUZZ_CHECK(--references[texture->GetFileName()] >= 0);
    }

    std::map<std::string, int> references;

private:
    std::map<std::string, std::unique_ptr<GraphicsTexture>> textures;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Fuzz::ScratchFolder& scratch = Fuzz::ScratchFolder::Get();
    scratch.Clear();
    scratch.Write("Skin.uis", data, size);
    FileSystem files;
    FUZZ_CHECK(files.AddSource(FileSystem::PartitionBase, scratch.Root().string(), nullptr, false, false, false));

    CountingGraphics graphics;
    {
        InterfaceSkin skin("Skin.uis", &files, &graphics);
        InterfaceSkin copy(skin);
        // A second read replaces or adds areas; the copy keeps the first.
        skin.LoadUIS("Skin.uis");
        for (const char* name : {"DropBoxTL", "DropBoxBR", "", "Area"}) {
            const InterfaceSkin::Area* area = skin.GetArea(name);
            FUZZ_CHECK(area == nullptr || (name[0] != '\0' && area->texture != nullptr));
        }
        copy = skin;
    }
    for (const auto& [name, count] : graphics.references)
        FUZZ_CHECK(count == 0);
    return 0;
}
