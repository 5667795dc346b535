#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <typeinfo>
#include <unordered_map>

#include "Engine/Records/LoadTableBinary.h"

namespace GAME {

// What a class reads from its record, kept per table of the record database, so that the
// hundredth object of a record copies the values instead of asking the table for every field
// again. A database table never changes once read and its content serial is never shared
// (LoadTableBinary::GetContentSerial), so a kept entry cannot answer for another table or for
// a record read again after the database was replaced. Each thread keeps its own entries (the
// level loader makes objects too), so no lock is taken. Tables of any other kind, such as
// text records, are read every time.
//
// `Values` is default-constructible and copyable; `read(table, values)` fills it.
template <class Values>
class RecordValuesCache
{
public:
    // A copy: the caller may make objects of the same kind before it is done with the values.
    template <class Read>
    static Values Get(const LoadTable& table, Read read)
    {
        return *Share(table, read);
    }

    // The kept values themselves, without copying them: they stay valid for as long as the
    // caller holds them, even when the thread's entries are dropped meanwhile (objects of the
    // same kind made before the caller is done).
    template <class Read>
    static std::shared_ptr<const Values> Share(const LoadTable& table, Read read)
    {
        if (typeid(table) != typeid(LoadTableBinary))
            return Fresh(table, read);
        std::unordered_map<uint64_t, std::shared_ptr<const Values>>* kept = ThreadTables();
        if (kept == nullptr)
            return Fresh(table, read);
        const uint64_t serial = static_cast<const LoadTableBinary&>(table).GetContentSerial();
        if (auto found = kept->find(serial); found != kept->end())
            return found->second;
        // A bound on what a long session of levels leaves behind.
        if (kept->size() >= kMaxTables)
            kept->clear();
        std::shared_ptr<const Values> values = Fresh(table, read);
        kept->emplace(serial, values);
        return values;
    }

    static constexpr std::size_t kMaxTables = 4096;

private:
    template <class Read>
    static std::shared_ptr<const Values> Fresh(const LoadTable& table, Read read)
    {
        auto values = std::make_shared<Values>();
        read(table, *values);
        return values;
    }

    // This thread's entries; null once they are gone, for objects loaded by destructors that
    // run after them (at the process's exit).
    static std::unordered_map<uint64_t, std::shared_ptr<const Values>>* ThreadTables()
    {
        struct Owner
        {
            std::unordered_map<uint64_t, std::shared_ptr<const Values>> tables;
            ~Owner() { gone = true; }
        };
        if (gone)
            return nullptr;
        thread_local Owner owner;
        return &owner.tables;
    }

    static inline thread_local bool gone = false;
};

} // namespace GAME
