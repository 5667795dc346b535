// Model nodes and materials for tools: the first byte picks the kind, the rest
// is its data. A read either fails and leaves the item empty or takes the
// data and writes it back to the same bytes; a physics node's box tree builds
// over whatever it read.
#include <algorithm>
#include <memory>
#include <type_traits>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Models/SceneMeshNode.h"
#include "Engine/Models/SceneModelMaterial.h"
#include "Engine/Models/SceneModelNode.h"
#include "Engine/Models/ScenePhysicsNode.h"
#include "FuzzSupport.h"

using namespace GAME;

namespace {

template <class T>
void CheckWritesBack(T& item, const uint8_t* data, uint32_t size)
{
    BinaryReader reader(data, size);
    if (!item.Read(reader))
    {
        BinaryWriter empty(16u);
        T().Write(empty);
        BinaryWriter written(16u);
        item.Write(written);
        FUZZ_CHECK(written.GetBytes() == empty.GetBytes());
        return;
    }
    BinaryWriter writer(64u);
    item.Write(writer);
    const std::vector<uint8_t> bytes = writer.GetBytes();
    FUZZ_CHECK(bytes.size() == reader.GetPosition());
    // Types 12 and 13 of a material come back renumbered, so only nodes are
    // compared byte for byte.
    if constexpr (!std::is_same_v<T, SceneModelMaterial>)
        FUZZ_CHECK(std::equal(bytes.begin(), bytes.end(), data));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t kind = data[0] % 5;
    const uint8_t* body = data + 1;
    const uint32_t bodySize = static_cast<uint32_t>(size - 1);
    switch (kind)
    {
    case 0: { SceneDummyNode node; CheckWritesBack(node, body, bodySize); break; }
    case 1: { SceneHitBoxNode node; CheckWritesBack(node, body, bodySize); break; }
    case 2:
    {
        SceneMeshNode node;
        CheckWritesBack(node, body, bodySize);
        node.CheckConsistency(4);
        break;
    }
    case 3:
    {
        ScenePhysicsNode node;
        CheckWritesBack(node, body, bodySize);
        if (node.BuildTree())
            FUZZ_CHECK(node.GetRootNode() != nullptr);
        break;
    }
    default: { SceneModelMaterial material; CheckWritesBack(material, body, bodySize); break; }
    }
    return 0;
}
