#pragma once

#include <map>
#include <string>
#include <tuple>

namespace GAME {

// What designers learn of the items monsters would drop: a tally per level
// file of each kind of item, written as one comma-separated file per level.
// The game engine holds one; a tool drives the run.
class SimulationInformation
{
public:
    void SetCurrentLevelFile(const std::string& levelFile) { currentLevelFile = levelFile; }
    const std::string& GetCurrentLevelFile() const { return currentLevelFile; }

    // Counts the item of that id under the current level file; nothing for
    // 0, an id without an object, or an item of no tallied kind.
    void AddItemInformation(unsigned itemId);
    // One file per level file, named after it without folders and
    // extension, with ".csv", in the working folder; overwritten. False when
    // a file could not be written (the others still are).
    bool ExportInformation() const;
    // The plain file name the level's tally is written to.
    static std::string GetExportFileName(const std::string& levelFile);

    // Kind (1 armour, 2 weapon, 3 potion, 4 scroll, 5 relic, 6 artifact),
    // weapon kind, armour kind, then base, prefix and suffix records.
    using Key = std::tuple<int, int, int, std::string, std::string, std::string>;
    const std::map<std::string, std::map<Key, unsigned>>& GetTallies() const { return tallies; }

private:
    std::string currentLevelFile;
    std::map<std::string, std::map<Key, unsigned>> tallies;
};

} // namespace GAME
