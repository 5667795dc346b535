#pragma once

// Shared by the fuzz targets: a scratch folder of the process, input slicing,
// and a check that stops the run with a message when a property fails.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace GAME::Fuzz {

// Aborts (the fuzzer keeps the input) when a property does not hold.
#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (false)

// One empty folder per process, removed at exit; Clear() empties it between runs.
class ScratchFolder
{
public:
    static ScratchFolder& Get()
    {
        static ScratchFolder folder;
        return folder;
    }

    const std::filesystem::path& Root() const { return root; }
    std::string Path(const std::string& relative) const { return (root / relative).string(); }

    void Clear() const
    {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(root, ignored))
            std::filesystem::remove_all(entry.path(), ignored);
    }

    void Write(const std::string& relative, const void* data, size_t size) const
    {
        const std::filesystem::path path = root / relative;
        std::error_code ignored;
        std::filesystem::create_directories(path.parent_path(), ignored);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    std::string Read(const std::string& relative) const
    {
        std::ifstream in(root / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "enginefuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        root = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    std::filesystem::path root;
};

// Takes values off the front of the input; what is left is the payload.
class Input
{
public:
    Input(const uint8_t* data, size_t size) : data(data), size(size) {}

    uint8_t Byte()
    {
        if (size == 0)
            return 0;
        --size;
        return *data++;
    }
    uint32_t Word()
    {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= static_cast<uint32_t>(Byte()) << (8 * i);
        return value;
    }
    // Up to `limit` bytes ended by a zero byte or the input's end.
    std::string Text(size_t limit)
    {
        std::string text;
        while (size > 0 && text.size() < limit) {
            const uint8_t c = Byte();
            if (c == 0)
                break;
            text.push_back(static_cast<char>(c));
        }
        return text;
    }
    const uint8_t* Rest() const { return data; }
    size_t RestSize() const { return size; }
    std::string RestText() const { return std::string(reinterpret_cast<const char*>(data), size); }

private:
    const uint8_t* data;
    size_t size;
};

} // namespace GAME::Fuzz
