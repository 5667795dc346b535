// Runs a fuzz target's entry point once over each input it is given, as the
// fuzzer does with a list of files, so that the regression inputs run in the
// normal (sanitizer) build without libFuzzer. Arguments are files or folders;
// a folder stands for every file below it. A missing path is no input. An
// input that runs longer than the fuzzer's own limit (20 s) ends the run.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

constexpr unsigned kSecondsPerInput = 20;

void CollectInputs(const std::filesystem::path& path, std::vector<std::filesystem::path>& inputs)
{
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error)) {
        inputs.push_back(path);
        return;
    }
    if (!std::filesystem::is_directory(path, error))
        return;
    for (std::filesystem::recursive_directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error))
            inputs.push_back(it->path());
    }
}

bool ReadInput(const std::filesystem::path& path, std::vector<uint8_t>& bytes)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        // libFuzzer's own flags may be passed through; they mean nothing here.
        if (argv[i][0] == '-')
            continue;
        CollectInputs(argv[i], inputs);
    }
    std::sort(inputs.begin(), inputs.end());

    std::vector<uint8_t> bytes;
    for (const std::filesystem::path& input : inputs) {
        if (!ReadInput(input, bytes)) {
            std::fprintf(stderr, "cannot read %s\n", input.c_str());
            return 1;
        }
        std::fprintf(stderr, "Running: %s\n", input.c_str());
        // An empty vector's data() may be null; the fuzzer always hands a valid pointer.
        static const uint8_t kNothing = 0;
        alarm(kSecondsPerInput);
        LLVMFuzzerTestOneInput(bytes.empty() ? &kNothing : bytes.data(), bytes.size());
        alarm(0);
    }
    std::fprintf(stderr, "Executed %zu inputs\n", inputs.size());
    return 0;
}
