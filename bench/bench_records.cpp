// Reading the POS server's replies into the kiosk's records, against parsing the same text into a
// bare JSON tree.
//
// Two replies: the store's data (the large generated store, several megabytes, read into
// localApi.InitData as the data load does) and a live order of 50 lines (read into
// orderApiV2.Order as every order call's reply is). For each reply three benchmarks run on the same
// text: the bare parse (nlohmann::ordered_json), the kiosk's read (rec::parse and the record's
// reader) and the record reader alone on a parsed tree. After the run, the ratio of the kiosk's
// read to the bare parse is printed for each reply.

#include "records/engine/json.h"
#include "records/localApi.h"
#include "records/orderApiV2.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

const std::string &storeDataText()
{
    static const std::string text = readFile(KIOSK_GENERATED_FIXTURES_DIR "/store-data-large.json");
    return text;
}

// A 50-line order built from the order fixture: its lines, repeated in turn into the first seat,
// each with an id of its own.
const std::string &orderText()
{
    static const std::string text = [] {
        rec::Json order = rec::parse(readFile(KIOSK_FIXTURES_DIR "/records/order-v2.json"));
        std::vector<rec::Json> lines;
        for (const rec::Json &seat : order["seatList"]) {
            for (const rec::Json &line : seat["detailsList"])
                lines.push_back(line);
        }
        rec::Json seat = order["seatList"][0];
        rec::Json details = rec::Json::array();
        for (int i = 0; i < 50; ++i) {
            rec::Json line = lines[i % lines.size()];
            line["id"] = "L-" + std::to_string(i + 1);
            details.push_back(std::move(line));
        }
        seat["detailsList"] = std::move(details);
        order["seatList"] = rec::Json::array({std::move(seat)});
        return rec::dump(order);
    }();
    return text;
}

template<const std::string &(*Text)()>
void bareParse(benchmark::State &state)
{
    const std::string &text = Text();
    for (auto _ : state) {
        nlohmann::ordered_json json = nlohmann::ordered_json::parse(text);
        benchmark::DoNotOptimize(json);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

template<class Record, const std::string &(*Text)()>
void recordRead(benchmark::State &state)
{
    const std::string &text = Text();
    for (auto _ : state) {
        Record record = Record::fromJson(rec::parse(text));
        benchmark::DoNotOptimize(record);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

template<class Record, const std::string &(*Text)()>
void readerAlone(benchmark::State &state)
{
    const std::string &text = Text();
    const rec::Json json = rec::parse(text);
    for (auto _ : state) {
        Record record = Record::fromJson(json);
        benchmark::DoNotOptimize(record);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

BENCHMARK(bareParse<storeDataText>)->Name("StoreData/BareJson")->Unit(benchmark::kMillisecond);
BENCHMARK(recordRead<localApi::InitData, storeDataText>)->Name("StoreData/Record")->Unit(benchmark::kMillisecond);
BENCHMARK(readerAlone<localApi::InitData, storeDataText>)
    ->Name("StoreData/ReaderAlone")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(bareParse<orderText>)->Name("Order50/BareJson")->Unit(benchmark::kMicrosecond);
BENCHMARK(recordRead<orderApiV2::Order, orderText>)->Name("Order50/Record")->Unit(benchmark::kMicrosecond);
BENCHMARK(readerAlone<orderApiV2::Order, orderText>)->Name("Order50/ReaderAlone")->Unit(benchmark::kMicrosecond);

// The console output, plus the time per iteration of each benchmark for the ratios: the median
// when the run was repeated, else the one run.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) { }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[run.run_name.str()] = seconds;
            else if (run.run_type == Run::RT_Iteration)
                singles[run.run_name.str()] = seconds;
        }
    }

    std::optional<double> secondsOf(const std::string &name) const
    {
        if (const auto median = medians.find(name); median != medians.end())
            return median->second;
        if (const auto single = singles.find(name); single != singles.end())
            return single->second;
        return std::nullopt;
    }

private:
    std::map<std::string, double> medians;
    std::map<std::string, double> singles;
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    try {
        std::cout << "store data: " << storeDataText().size() << " bytes; 50-line order: " << orderText().size()
                  << " bytes\n";
    } catch (const std::exception &e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    for (const std::string reply : {"StoreData", "Order50"}) {
        const std::optional<double> bare = reporter.secondsOf(reply + "/BareJson");
        const std::optional<double> record = reporter.secondsOf(reply + "/Record");
        if (bare && record)
            std::printf("%s: record read / bare parse = %.2f\n", reply.c_str(), *record / *bare);
    }
    return 0;
}
