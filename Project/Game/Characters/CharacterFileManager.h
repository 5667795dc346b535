#pragma once

#include <string>
#include <vector>

namespace GAME {

class FileSystem;

// The character files ("*.chr") the file system can see, found on first use
// and kept up to date by callers that add or remove one.
class CharacterFileManager
{
public:
    // The process-wide list, searched through the engine's file system.
    static CharacterFileManager& Get();

    // A list of its own over the given file system (null: the engine's).
    explicit CharacterFileManager(const FileSystem* files = nullptr) : files(files) {}

    // A name already listed is listed again.
    void AddCharacterFile(const std::string& name);
    // Removes the first entry equal to the name.
    void RemoveCharacterFile(const std::string& name);
    void GetCharacterFiles(std::vector<std::string>& out);

private:
    void Scan();

    const FileSystem* files;
    std::vector<std::string> names;
    bool scanned = false;
};

} // namespace GAME
