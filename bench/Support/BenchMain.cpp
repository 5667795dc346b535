// Runs the program's benchmarks, then prints one ratio a line: each benchmark
// named "<path>/Ours/..." against its "<path>/Baseline/..." twin with the same
// arguments, so every figure compares two measurements of the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

struct Pair
{
    double ours = 0;
    double baseline = 0;
    bool hasOurs = false;
    bool hasBaseline = false;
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

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            std::string key;
            bool isOurs = false;
            if (!SplitName(run.benchmark_name(), key, isOurs))
                continue;
            if (order.find(key) == order.end())
            {
                order[key] = keys.size();
                keys.push_back(key);
            }
            Pair& pair = pairs[key];
            const double perIteration = run.GetAdjustedRealTime();
            (isOurs ? pair.ours : pair.baseline) = perIteration;
            (isOurs ? pair.hasOurs : pair.hasBaseline) = true;
        }
    }

    void PrintRatios() const
    {
        for (const std::string& key : keys)
        {
            const Pair& pair = pairs.at(key);
            if (pair.hasOurs && pair.hasBaseline && pair.baseline > 0)
                std::printf("ratio %s: %.3f\n", key.c_str(), pair.ours / pair.baseline);
        }
    }

private:
    std::map<std::string, Pair> pairs;
    std::map<std::string, size_t> order;
    std::vector<std::string> keys;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
