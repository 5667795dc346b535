// Runs the program's benchmarks in pairs, then prints one ratio a line: each
// benchmark named "<path>/Ours/..." against its "<path>/Baseline/..." twin
// with the same arguments, so every figure compares two measurements of the
// same run.
//
// A pair's two sides run one right after the other, never all of one side
// and then all of the other, and the whole program runs in rounds (3 unless
// --rounds=N is given), the side that goes first changing every round; a
// round's ratio is its two times divided, and the line gives the median of
// the rounds' ratios with their smallest and largest. A benchmark without a
// twin runs once a round and is only shown. A benchmark that skips (or a pair
// left without a ratio) is listed as "skipped <name>: <reason>", and the
// program then exits with 1.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Side
{
    std::string name; // the full benchmark name
    std::vector<double> times; // per round
    int64_t fewestIterations = -1;
};

struct Pair
{
    Side ours;
    Side baseline;
};

// Splits "Name/Ours/64" into the key "Name/64" and the side.
bool SplitName(const std::string& name, std::string& key, bool& isOurs)
{
    for (const char* side : {"/Ours", "/Baseline"})
    {
        const size_t at = name.find(side);
        if (at == std::string::npos)
            continue;
        const size_t end = at + std::char_traits<char>::length(side);
        if (end != name.size() && name[end] != '/')
            continue;
        key = name.substr(0, at) + name.substr(end);
        isOurs = side[1] == 'O';
        return true;
    }
    return false;
}

// A filter that matches exactly one benchmark name.
std::string ExactFilter(const std::string& name)
{
    std::string escaped = "^";
    for (char c : name)
    {
        if (std::strchr("\\^$.|?*+()[]{}", c) != nullptr)
            escaped += '\\';
        escaped += c;
    }
    return escaped + "$";
}

class PairReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, Pair> pairs;
    // Pairs (or benchmarks without a twin) that skipped, with their reason.
    std::map<std::string, std::string> failures;

    bool ReportContext(const Context& context) override
    {
        // The machine is described once, not before every single run.
        if (contextShown)
            return true;
        contextShown = true;
        return ConsoleReporter::ReportContext(context);
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            std::string key;
            bool isOurs = false;
            const bool paired = SplitName(run.benchmark_name(), key, isOurs);
            if (run.error_occurred)
            {
                // The first reason a benchmark gave for skipping, shown once.
                failures.try_emplace(paired ? key : run.benchmark_name(), run.error_message);
                continue;
            }
            if (run.run_type != Run::RT_Iteration || !paired)
                continue;
            auto found = pairs.find(key);
            if (found == pairs.end())
                continue;
            Side& side = isOurs ? found->second.ours : found->second.baseline;
            side.times.push_back(run.GetAdjustedRealTime());
            if (side.fewestIterations < 0 || run.iterations < side.fewestIterations)
                side.fewestIterations = run.iterations;
        }
    }

private:
    bool contextShown = false;
};

// The names of every benchmark the filter given on the command line selects,
// in registration order.
std::vector<std::string> ListBenchmarks(const std::string& filter)
{
    class ListReporter : public benchmark::ConsoleReporter
    {
    public:
        bool ReportContext(const Context&) override { return true; }
    };
    std::ostringstream names;
    ListReporter lister;
    lister.SetOutputStream(&names);
    lister.SetErrorStream(&names);
    char program[] = "bench";
    char list[] = "--benchmark_list_tests=true";
    char* arguments[] = {program, list, nullptr};
    int count = 2;
    benchmark::Initialize(&count, arguments);
    benchmark::RunSpecifiedBenchmarks(&lister, filter);
    char unlist[] = "--benchmark_list_tests=false";
    char* again[] = {program, unlist, nullptr};
    count = 2;
    benchmark::Initialize(&count, again);

    std::vector<std::string> result;
    std::istringstream lines(names.str());
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            result.push_back(line);
    return result;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    // Our own arguments: --rounds=N and the benchmark filter, which selects
    // what the rounds run.
    int rounds = 3;
    std::string filter = ".";
    std::vector<char*> passed;
    for (int i = 0; i < argc; ++i)
    {
        if (i > 0 && std::strncmp(argv[i], "--rounds=", 9) == 0)
            rounds = std::max(1, std::atoi(argv[i] + 9));
        else if (i > 0 && std::strncmp(argv[i], "--benchmark_filter=", 19) == 0)
            filter = argv[i] + 19;
        else
            passed.push_back(argv[i]);
    }
    int count = static_cast<int>(passed.size());
    passed.push_back(nullptr);
    benchmark::Initialize(&count, passed.data());
    if (benchmark::ReportUnrecognizedArguments(count, passed.data()))
        return 1;

    const std::vector<std::string> names = ListBenchmarks(filter);
    PairReporter reporter;
    std::vector<std::string> keys;
    std::vector<std::string> alone;
    for (const std::string& name : names)
    {
        std::string key;
        bool isOurs = false;
        if (!SplitName(name, key, isOurs))
        {
            alone.push_back(name);
            continue;
        }
        auto [found, added] = reporter.pairs.try_emplace(key);
        if (added)
            keys.push_back(key);
        (isOurs ? found->second.ours : found->second.baseline).name = name;
    }

    for (int round = 0; round < rounds; ++round)
    {
        for (const std::string& key : keys)
        {
            const Pair& pair = reporter.pairs.at(key);
            const std::string* order[2] = {&pair.ours.name, &pair.baseline.name};
            if (round % 2 == 1)
                std::swap(order[0], order[1]);
            for (const std::string* name : order)
                if (!name->empty())
                    benchmark::RunSpecifiedBenchmarks(&reporter, ExactFilter(*name));
        }
        for (const std::string& name : alone)
            benchmark::RunSpecifiedBenchmarks(&reporter, ExactFilter(name));
    }

    std::printf("ratios over %d rounds: median [smallest-largest]\n", rounds);
    for (const std::string& key : keys)
    {
        const Pair& pair = reporter.pairs.at(key);
        const size_t n = std::min(pair.ours.times.size(), pair.baseline.times.size());
        std::vector<double> ratios;
        for (size_t i = 0; i < n; ++i)
            if (pair.baseline.times[i] > 0)
                ratios.push_back(pair.ours.times[i] / pair.baseline.times[i]);
        if (ratios.empty())
        {
            reporter.failures.try_emplace(key, "a side has no time");
            continue;
        }
        const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
        std::printf("ratio %s: %.3f [%.3f-%.3f]", key.c_str(), Median(ratios), *low, *high);
        const int64_t fewest = std::min(pair.ours.fewestIterations, pair.baseline.fewestIterations);
        if (fewest < 2)
            std::printf(" (a side ran %lld iteration)", static_cast<long long>(fewest));
        std::printf("\n");
    }
    // A pair that measured nothing fails the program, so that a benchmark
    // which stopped working is seen rather than quietly missing a line.
    for (const auto& [name, reason] : reporter.failures)
        std::printf("skipped %s: %s\n", name.c_str(), reason.c_str());
    std::fflush(stdout);
    benchmark::Shutdown();
    return reporter.failures.empty() ? 0 : 1;
}
