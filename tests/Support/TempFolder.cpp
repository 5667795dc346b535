/*
 * Makes an empty directory below gtest's temporary directory, deletes it with the object, and
 * reads and writes whole files inside it. Files are opened in binary mode, so bytes pass through
 * unchanged; the vector and text overloads convert and hand over to their counterpart.
 */
#include "Support/TempFolder.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>

namespace GAME {

namespace fs = std::filesystem;

TempFolder::TempFolder()
{
    std::string name;
    if (const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info())
        name = std::string(test->test_suite_name()) + "-" + test->name();
    else
    {
        // Outside a test (a benchmark) several folders live side by side in one process: each
        // needs a name of its own, or making one would empty the others.
        static std::atomic<unsigned> made{0};
        name = "folder" + std::to_string(made++);
    }
    // Parameterised tests have slashes in their names, which would split the name into nested
    // folders: "Sizes/Load-Works/0" becomes "Sizes_Load-Works_0".
    for (char& c : name)
    {
        if (c == '/' || c == '\\')
            c = '_';
    }
    root = fs::path(::testing::TempDir()) / (name + "-" + std::to_string(::getpid()));
    std::error_code ignored;
    // Clears what an earlier process with the same id may have left. Errors are ignored here, but
    // create_directories throws if the folder cannot be made.
    fs::remove_all(root, ignored);
    fs::create_directories(root);
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    // Deleting entries needs write permission on the folder holding them, which a test may have
    // taken away from the root.
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root, ignored);
}

void TempFolder::WriteFile(const std::string& relative, std::string_view bytes) const
{
    const fs::path path = root / relative;
    std::error_code ignored;
    fs::create_directories(path.parent_path(), ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void TempFolder::WriteFile(const std::string& relative, const std::vector<uint8_t>& bytes) const
{
    WriteFile(relative, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::vector<uint8_t> TempFolder::ReadFile(const std::string& relative) const
{
    std::ifstream in(root / relative, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string TempFolder::ReadText(const std::string& relative) const
{
    const std::vector<uint8_t> bytes = ReadFile(relative);
    return std::string(bytes.begin(), bytes.end());
}

} // namespace GAME
