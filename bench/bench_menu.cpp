// The menu screen's work after the store's data arrives, against parsing the same text into a bare
// JSON tree, in one run.
//
// The menu's work is what the screen does with a data reply of the large generated store: read the
// reply's bytes into the data record as the REST client does on its worker thread (readReply), then
// filter and sort the menus, categories and items, fill the holders and the name maps, and build the
// first category's tiles. The bare parses are nlohmann::ordered_json and the kiosk's own JSON type
// (rec::parse) of the same text. After the run, the ratio of the two is printed (medians when repeated). The kiosk's
// clock stands at a Monday noon, so the scheduled menus shown are the same in every run.

#include "core/clock.h"
#include "pages/menupagestate.h"
#include "records/engine/json.h"
#include "records/localApi.h"
#include "services/rest/replyreader.h"

#include "ratioreporter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

const std::string &storeDataText()
{
    static const std::string text = [] {
        const std::string path = KIOSK_GENERATED_FIXTURES_DIR "/store-data-large.json";
        std::ifstream in(path, std::ios::binary);
        if (!in)
            throw std::runtime_error("cannot read " + path);
        std::ostringstream content;
        content << in.rdbuf();
        return content.str();
    }();
    return text;
}

void bareParse(benchmark::State &state)
{
    const std::string &text = storeDataText();
    for (auto _ : state) {
        nlohmann::ordered_json json = nlohmann::ordered_json::parse(text);
        benchmark::DoNotOptimize(json);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void kioskParse(benchmark::State &state)
{
    const std::string &text = storeDataText();
    for (auto _ : state) {
        rec::Json json = rec::parse(text);
        benchmark::DoNotOptimize(json);
    }
}

rec::AnyRecord readInitData(const rec::Json &json)
{
    return rec::AnyRecord::of(localApi::InitData::fromJson(json));
}

// The REST client's read of the reply's bytes into the data record.
localApi::InitData readData(const QByteArray &raw)
{
    ReplyRead read = readReply(raw, ReplyFormat{QByteArray(), true}, nullptr, nullptr, &readInitData);
    std::optional<localApi::InitData> data = read.body ? read.body->take<localApi::InitData>() : std::nullopt;
    if (!data)
        throw std::runtime_error("the store's data did not read");
    return std::move(*data);
}

// The whole of it, from the reply's bytes to the first category's tiles.
void menuWork(benchmark::State &state)
{
    const std::string &text = storeDataText();
    const QByteArray raw(text.data(), qsizetype(text.size()));
    MenuPageState menu;
    for (auto _ : state) {
        menu.takeData(readData(raw));
        benchmark::DoNotOptimize(menu.items()->rowCount());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// The parts: the data record read alone, and the menu's own steps on a record already read.
void readDataAlone(benchmark::State &state)
{
    const std::string &text = storeDataText();
    const QByteArray raw(text.data(), qsizetype(text.size()));
    for (auto _ : state) {
        localApi::InitData data = readData(raw);
        benchmark::DoNotOptimize(data);
    }
}

void menuStepsAlone(benchmark::State &state)
{
    const localApi::InitData data = localApi::InitData::fromJson(rec::parse(storeDataText()));
    MenuPageState menu;
    for (auto _ : state) {
        state.PauseTiming();
        localApi::InitData copy = data;
        state.ResumeTiming();
        menu.takeData(std::move(copy));
        benchmark::DoNotOptimize(menu.items()->rowCount());
    }
}

BENCHMARK(bareParse)->Name("Menu/BareJson")->Unit(benchmark::kMillisecond);
BENCHMARK(kioskParse)->Name("Menu/KioskJson")->Unit(benchmark::kMillisecond);
BENCHMARK(menuWork)->Name("Menu/MenuWork")->Unit(benchmark::kMillisecond);
BENCHMARK(readDataAlone)->Name("Menu/ReadData")->Unit(benchmark::kMillisecond);
BENCHMARK(menuStepsAlone)->Name("Menu/MenuStepsAlone")->Unit(benchmark::kMillisecond);


} // namespace

int main(int argc, char **argv)
{
    // The holders are QObjects; the menu's state connects to them.
    QCoreApplication app(argc, argv);
    // Scheduled menus are shown by the time of day: every run takes the same Monday noon.
    ManualClock clock(QDateTime(QDate(2024, 3, 4), QTime(12, 0), Qt::LocalTime));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    try {
        const MenuCatalogue catalogue = MenuCatalogue::build(localApi::InitData::fromJson(rec::parse(storeDataText())),
                                                             Clock::nowLocal());
        std::cout << "store data: " << storeDataText().size() << " bytes; " << catalogue.categories.size()
                  << " categories, " << catalogue.items.size() << " items shown; " << catalogue.problems.size()
                  << " problems\n";
    } catch (const std::exception &e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    RatioReporter reporter(RatioReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    if (const auto ratio = reporter.ratio("Menu/MenuWork", "Menu/BareJson"))
        std::printf("menu work / bare parse (ordered_json) = %.2f\n", *ratio);
    if (const auto ratio = reporter.ratio("Menu/MenuWork", "Menu/KioskJson"))
        std::printf("menu work / bare parse (rec::parse) = %.2f\n", *ratio);
    return 0;
}
