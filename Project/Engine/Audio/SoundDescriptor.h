#pragma once

#include <string>

#include "Engine/World/WorldVec3.h"

namespace GAME {

// What a sound plays and where.
class SoundDescriptor
{
public:
    SoundDescriptor() = default;
    explicit SoundDescriptor(const std::string& fileName) : fileName(fileName) {}

    const std::string& GetFileName() const { return fileName; }
    void SetFileName(const std::string& name) { fileName = name; }
    const WorldVec3& GetPosition() const { return position; }
    void SetPosition(const WorldVec3& value) { position = value; }

private:
    std::string fileName;
    WorldVec3 position;
};

} // namespace GAME
