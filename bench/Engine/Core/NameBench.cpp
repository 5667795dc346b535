// Name::Create against the crypto library's one-shot MD5 of the same texts.
#include <benchmark/benchmark.h>
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/md5.h>

#include <string>
#include <vector>

#include "Engine/Core/Name.h"

namespace {

// Builds distinct record paths, such as "Records/Creatures/Monster/Creature7.dbr" for index 7.
// Both benchmarks call it before their timed loops, so they hash the same texts and string
// building is not measured.
std::vector<std::string> MakeTexts(size_t count)
{
    std::vector<std::string> texts;
    texts.reserve(count);
    for (size_t index = 0; index < count; ++index)
        texts.push_back("Records/Creatures/Monster/Creature" + std::to_string(index) + ".dbr");
    return texts;
}

void NameCreate_Ours(benchmark::State& state)
{
    const std::vector<std::string> texts = MakeTexts(static_cast<size_t>(state.range(0)));
    // One iteration covers the whole list, which is why the item count below multiplies iterations
    // by the number of texts.
    for (auto _ : state)
        for (const std::string& text : texts)
            benchmark::DoNotOptimize(GAME::Name::Create(text.c_str()));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void NameCreate_Baseline(benchmark::State& state)
{
    const std::vector<std::string> texts = MakeTexts(static_cast<size_t>(state.range(0)));
    unsigned char digest[MD5_DIGEST_LENGTH];
    for (auto _ : state)
        for (const std::string& text : texts)
        {
            // The length comes from the string, while Name::Create gets only a null-terminated
            // pointer. The digest buffer is overwritten for each text.
            MD5(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
            benchmark::DoNotOptimize(digest);
        }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(NameCreate_Ours)->Name("NameCreate/Ours")->Arg(1000)->Arg(4000)->Arg(16000);
BENCHMARK(NameCreate_Baseline)->Name("NameCreate/Baseline")->Arg(1000)->Arg(4000)->Arg(16000);
