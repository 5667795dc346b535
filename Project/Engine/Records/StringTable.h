#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Engine/Core/CriticalSection.h"
#include "Engine/Records/IdHashTable.h"

namespace GAME {

class BinaryReader;
class BinaryWriter;

// A dense table of distinct texts: each text has the id of its position, 0 to count - 1, in
// order of addition. Record paths, field names and text values of the record database are
// such ids, and level files and the network code use them too.
//
// Every operation takes the table's own lock, so look-ups and additions may come from several
// threads at once. A text's characters never move once added: the pointers GetString answers
// stay valid until the table is read over or cleared.
class StringTable
{
public:
    // Longest text Read accepts, in bytes.
    static constexpr uint32_t kMaxStringLength = 1048576;

    StringTable();
    ~StringTable();

    StringTable(const StringTable&) = delete;
    StringTable& operator=(const StringTable&) = delete;

    // The id of the text, -1 when absent.
    int GetIndex(const std::string& text) const;
    // The same through the pointer cache, for callers that pass the same literal again and
    // again: a cached address answers without hashing the text, after comparing it with the
    // cached id's text (an address may be reused for another text). -1 when absent.
    int GetIndex(const char* text);

    // False when the text is present; otherwise it gets the next id.
    bool AddString(const std::string& text);

    // The id of the text, added first when missing. The second form goes through the
    // pointer cache when asked to.
    int GetOrAddIndex(const std::string& text);
    int GetOrAddIndex(const char* text, bool usePointerCache);

    // The text of an id, null when out of range.
    const char* GetString(int id) const;
    unsigned GetCount() const;

    // Replaces the whole content by a table of the form Write writes: u32 count, then each
    // text as a u32 length and its bytes. A text longer than kMaxStringLength is passed over
    // and the previous text (the empty text for the first) stands in its place, so the table
    // may end up shorter than its count. False, leaving the table empty, when the count or a
    // text runs past the reader's end.
    bool Read(BinaryReader& reader);
    void Write(BinaryWriter& writer) const;

    // Empties the table and the pointer cache.
    void Clear();

    // The texts of a table in Read's form, in file order, as views into the reader's block,
    // with the same stand-in rule for over-long texts. False when the count or a text runs
    // past the reader's end.
    static bool ReadTexts(BinaryReader& reader, std::vector<std::string_view>& texts);

private:
    int FindLocked(std::string_view text) const;
    int AddLocked(std::string_view text);
    int GetIndexThroughCacheLocked(const char* text);

    mutable CriticalSection lock;
    std::deque<std::string> texts; // never reallocates the strings it holds
    std::unordered_map<std::string_view, int> ids; // views into `texts`
    IdHashTable pointerCache;
};

} // namespace GAME
