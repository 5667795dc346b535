#include "Engine/Records/StringTable.h"

#include <cstring>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"

namespace GAME {

namespace {

constexpr unsigned kMapBucketHint = 100;
// Cached addresses are at least 4-byte apart often enough that their low two bits say little.
constexpr unsigned kPointerCacheShift = 2;

IdHashTable::Key AddressKey(const char* text)
{
    return static_cast<IdHashTable::Key>(reinterpret_cast<uintptr_t>(text));
}

} // namespace

StringTable::StringTable() : pointerCache(kPointerCacheShift)
{
    ids.reserve(kMapBucketHint);
}

StringTable::~StringTable() = default;

int StringTable::FindLocked(std::string_view text) const
{
    auto found = ids.find(text);
    return found == ids.end() ? -1 : found->second;
}

int StringTable::AddLocked(std::string_view text)
{
    int id = static_cast<int>(texts.size());
    texts.emplace_back(text);
    ids.emplace(std::string_view(texts.back()), id);
    return id;
}

int StringTable::GetIndex(const std::string& text) const
{
    CriticalSectionLock guard(lock);
    return FindLocked(text);
}

int StringTable::GetIndexThroughCacheLocked(const char* text)
{
    IdHashTable::Item* cached = pointerCache.Find(AddressKey(text));
    if (cached != nullptr) {
        uint32_t cachedId = cached->value;
        if (cachedId < texts.size() && texts[cachedId] == text)
            return static_cast<int>(cachedId);
        int id = FindLocked(text);
        if (id >= 0)
            cached->value = static_cast<uint32_t>(id);
        return id;
    }
    int id = FindLocked(text);
    if (id >= 0)
        pointerCache.Insert(AddressKey(text), static_cast<uint32_t>(id));
    return id;
}

int StringTable::GetIndex(const char* text)
{
    if (text == nullptr)
        return -1;
    CriticalSectionLock guard(lock);
    return GetIndexThroughCacheLocked(text);
}

bool StringTable::AddString(const std::string& text)
{
    CriticalSectionLock guard(lock);
    if (FindLocked(text) >= 0)
        return false;
    AddLocked(text);
    return true;
}

int StringTable::GetOrAddIndex(const std::string& text)
{
    CriticalSectionLock guard(lock);
    int id = FindLocked(text);
    return id >= 0 ? id : AddLocked(text);
}

int StringTable::GetOrAddIndex(const char* text, bool usePointerCache)
{
    if (text == nullptr)
        return -1;
    CriticalSectionLock guard(lock);
    if (!usePointerCache) {
        int id = FindLocked(text);
        return id >= 0 ? id : AddLocked(text);
    }
    int id = GetIndexThroughCacheLocked(text);
    if (id >= 0)
        return id;
    AddLocked(text);
    return GetIndexThroughCacheLocked(text);
}

const char* StringTable::GetString(int id) const
{
    CriticalSectionLock guard(lock);
    if (id < 0 || static_cast<size_t>(id) >= texts.size())
        return nullptr;
    return texts[static_cast<size_t>(id)].c_str();
}

unsigned StringTable::GetCount() const
{
    CriticalSectionLock guard(lock);
    return static_cast<unsigned>(texts.size());
}

bool StringTable::ReadTexts(BinaryReader& reader, std::vector<std::string_view>& out)
{
    out.clear();
    uint32_t count = reader.ReadUInt32();
    // Every text takes at least its length word, so a larger count cannot be real.
    if (!reader.IsValid() || !reader.CanReadElements(count, 4))
        return false;
    out.reserve(count);
    std::string_view previous;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t length = reader.ReadUInt32();
        if (!reader.CanRead(length))
            return false;
        if (length > kMaxStringLength) {
            reader.Skip(length);
            out.push_back(previous);
            continue;
        }
        previous = std::string_view(reinterpret_cast<const char*>(reader.GetCurrent()), length);
        reader.Skip(length);
        out.push_back(previous);
    }
    return reader.IsValid();
}

bool StringTable::Read(BinaryReader& reader)
{
    std::vector<std::string_view> fileTexts;
    bool ok = ReadTexts(reader, fileTexts);

    CriticalSectionLock guard(lock);
    ids.clear();
    texts.clear();
    pointerCache.Free();
    if (!ok)
        return false;
    for (std::string_view text : fileTexts) {
        if (FindLocked(text) < 0)
            AddLocked(text);
    }
    uint32_t count = static_cast<uint32_t>(fileTexts.size());
    pointerCache.Allocate(count / 4, count / 2);
    return true;
}

void StringTable::Write(BinaryWriter& writer) const
{
    CriticalSectionLock guard(lock);
    writer.WriteUInt32(static_cast<uint32_t>(texts.size()));
    for (const std::string& text : texts)
        writer.WriteString(text);
}

void StringTable::Clear()
{
    CriticalSectionLock guard(lock);
    ids.clear();
    texts.clear();
    pointerCache.Free();
}

} // namespace GAME
