#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Main/Menus/ScanCharacterFolder.h"

namespace GAME {

// The play menu's characters: the list of the current mode, the selection,
// and the ids of preview players already loaded during this visit.
class PlayMenuCharacterList
{
public:
    static constexpr int kMaxCachedPreviews = 20;
    // The cached preview destroyed when the cache overflows: not the oldest,
    // the eleventh oldest.
    static constexpr int kEvictedPosition = 10;

    // The list of the mode's folder (campaign: kind 2, custom: kind 3). True
    // when the mode's import source holds a character (campaign: kind 0,
    // custom: kind 2), which shows the Import button.
    bool Rebuild(bool campaign);
    // Rebuild; a selection past the end falls to the last entry; a preferred
    // name (exact) that is listed is selected. Returns what Rebuild does.
    bool Rescan(bool campaign, const std::u16string& preferredName);

    // Previous (-1) or next (+1), wrapping; nothing on an empty list.
    void Cycle(int direction);
    // Selects the entry of exactly that name; false (selection kept) when none.
    bool SelectByName(const std::u16string& name);
    // Whether a listed name equals it, letter case ignored.
    bool NameExists(const std::u16string& name) const;

    bool HasSelection() const { return selected >= 0 && selected < GetCount(); }
    // Null when nothing is selected.
    CharacterListEntry* GetSelected() { return HasSelection() ? &entries[static_cast<size_t>(selected)] : nullptr; }
    int GetSelectedIndex() const { return selected; }
    void SetSelectedIndex(int index) { selected = index; }
    int GetCount() const { return static_cast<int>(entries.size()); }
    std::vector<CharacterListEntry>& GetEntries() { return entries; }

    // A preview taken out of the scene goes to the end of the cache (moved
    // there when it was cached before). Returns the id to destroy when the
    // cache now holds more than its maximum, else 0; that id has left the
    // cache.
    uint32_t CachePreview(uint32_t objectId);
    bool IsCached(uint32_t objectId) const;
    // Every cached id, oldest first; the cache is then empty.
    std::vector<uint32_t> TakeAllCached();
    const std::vector<uint32_t>& GetCache() const { return cache; }

    // Letter case folded for the names players type (Latin and Cyrillic).
    static std::u16string FoldCase(const std::u16string& text);

private:
    std::vector<CharacterListEntry> entries;
    std::vector<uint32_t> cache;
    int selected = 0;
};

} // namespace GAME
