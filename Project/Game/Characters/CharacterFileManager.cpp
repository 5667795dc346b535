/*
 * Searches the file system lazily: the first add or read runs Scan, and from then on both work on
 * the same list of names in memory.
 */
#include "Game/Characters/CharacterFileManager.h"

#include <algorithm>

#include "Engine/Files/FileSystem.h"
#include "Engine/Framework/Engine.h"

namespace GAME {

CharacterFileManager& CharacterFileManager::Get()
{
    static CharacterFileManager instance;
    return instance;
}

void CharacterFileManager::Scan()
{
    // Marked first, so the adds below do not search again.
    scanned = true;
    // A file system given to the constructor wins. The engine's is looked up only now, so the
    // manager can be built before the engine exists.
    const FileSystem* source = files;
    if (source == nullptr && gEngine != nullptr)
        source = gEngine->GetFileSystem();
    if (source == nullptr)
        return;
    std::vector<std::string> found;
    source->GetMatchingFiles(found, "*.chr");
    for (const std::string& name : found)
        AddCharacterFile(name);
}

void CharacterFileManager::AddCharacterFile(const std::string& name)
{
    // Searching first puts the found names ahead of the new one.
    if (!scanned)
        Scan();
    names.push_back(name);
}

void CharacterFileManager::RemoveCharacterFile(const std::string& name)
{
    const auto found = std::find(names.begin(), names.end(), name);
    if (found != names.end())
        names.erase(found);
}

void CharacterFileManager::GetCharacterFiles(std::vector<std::string>& out)
{
    if (!scanned)
        Scan();
    // Replaces whatever the caller's vector held.
    out = names;
}

} // namespace GAME
