#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace GAME {

// A fresh, empty folder for the running test, named after the test and the
// process so parallel runs never share one. It is removed with everything in
// it (owner permissions restored first) when the object goes.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();

    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Root() const { return root; }
    std::string Path(const std::string& relative) const { return (root / relative).string(); }

    // Creates or truncates a file below the folder, making the folders on its way.
    void WriteFile(const std::string& relative, std::string_view bytes) const;
    void WriteFile(const std::string& relative, const std::vector<uint8_t>& bytes) const;
    // The whole file; empty when it cannot be read.
    std::vector<uint8_t> ReadFile(const std::string& relative) const;
    std::string ReadText(const std::string& relative) const;

private:
    std::filesystem::path root;
};

// A fixture whose every test gets its own TempFolder as `root`.
class TempFolderTest : public ::testing::Test
{
protected:
    std::string Path(const std::string& relative) const { return folder.Path(relative); }
    void WriteFile(const std::string& relative, std::string_view bytes) const { folder.WriteFile(relative, bytes); }
    void WriteFile(const std::string& relative, const std::vector<uint8_t>& bytes) const
    {
        folder.WriteFile(relative, bytes);
    }
    std::vector<uint8_t> ReadFile(const std::string& relative) const { return folder.ReadFile(relative); }
    std::string ReadText(const std::string& relative) const { return folder.ReadText(relative); }

    TempFolder folder;
    const std::filesystem::path& root = folder.Root();
};

} // namespace GAME
