#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class BinaryWriter;
class EmitterData;
class FileSystem;

// One particle effect file in memory: an ordered list of named emitters. The
// effect resource shares it among every running effect made from it; the
// particle-system editor edits and saves it.
class EffectData
{
public:
    static constexpr uint32_t kVersion = 101;

    EffectData() = default;
    ~EffectData();
    EffectData(const EffectData&) = delete;
    EffectData& operator=(const EffectData&) = delete;

    // Replaces the contents with the effect in the block. A wrong version
    // leaves the effect empty; an emitter whose block or name runs past its
    // chunk or the data ends the effect there, the emitters before it kept.
    void BufferLoad(const void* data, int size);
    // Shows an "ERROR" box when the file cannot be opened; false then or when
    // it cannot be read or written.
    bool Load(const char* path, FileSystem* fileSystem);
    bool Save(const char* path, FileSystem* fileSystem) const;
    // The whole file: the version, then each emitter's name and block.
    void Write(BinaryWriter& writer) const;

    int GetNumEmitters() const { return static_cast<int>(emitters.size()); }
    // Null for an index that is not an emitter.
    const EmitterData* GetEmitterData(int index) const;
    EmitterData* GetEmitterData(int index);
    void GetName(int index, std::string& name) const;
    void SetName(int index, const std::string& name);

    // Takes the record over, named "New Emitter".
    void AddEmitterData(EmitterData* data);
    // Takes entry index out of both lists and hands the record to the
    // caller; null (nothing changes) for a bad index.
    std::unique_ptr<EmitterData> RemoveEmitterData(int index);

    // Editing by emitter index; a bad emitter index reads 0 and writes nothing.
    std::string GetString(int emitter, int index) const;
    void SetString(int emitter, int index, const std::string& value);
    bool GetBoolean(int emitter, int index) const;
    void SetBoolean(int emitter, int index, bool value);
    int GetInteger(int emitter, int index) const;
    void SetInteger(int emitter, int index, int value);
    float GetFloat(int emitter, int index) const;
    void SetFloat(int emitter, int index, float value);
    bool GetLoop(int emitter) const;
    void SetLoop(int emitter, bool value);
    void ShaderLoad(int emitter, const char* name);
    void ImageLoad(int emitter, const char* name);

    std::size_t GetAllocatedSize() const;

private:
    void Clear();

    std::vector<std::string> names;
    std::vector<EmitterData*> emitters;
};

} // namespace GAME
