// The menu screen's work after the store's data arrives, against parsing the same text into a bare
// tree of the kiosk's JSON type (nlohmann's parse into rec::Json), in one run.
//
// The menu's work is what the screen does with a data reply of the large generated store, on the
// threads the kiosk does it on: the body's bytes handed to the reply worker and read into the data
// record there (readReply), the catalogue, the holders' values, the category cells and the first
// category's tiles prepared there (MenuPageState::prepare), and all of it swapped into the screen
// and the holders on the calling thread (apply), the old catalogue going to the worker to be freed.
//   Menu/ChangedData   a store whose data changed since the last load: the bytes are read and
//                      everything is built from the new record
//   Menu/SameData      the usual case, the data the kiosk read last: the reader's memo answers with
//                      the record it read, and the catalogue takes again what it built from that
//                      record alone (the name maps, the images' addresses, the look-ups by id)
//   Menu/Apply         the calling thread's part alone: the swap into the screen's state and the
//                      holders, with no QML attached to the state
// What none of them holds, though the kiosk's screens' thread does it in every menu's load: the
// menu page's build at the tap (its QML), the body's receipt from the network into its buffer, and
// all that QML does once the state has changed (the category list's and the grid's delegates for
// the rows in view, the tiles' pictures, the polish and synchronisation of the frame that shows
// them). scripts/probe-load measures that whole stretch in the kiosk, from the tap to the first
// frame with tiles ("menu-gui-gap").
// After the run, the ratios to the bare parse are printed (medians when repeated). The kiosk's
// clock stands at a Monday noon, so the scheduled menus shown are the same in every run.

#include "core/clock.h"
#include "pages/menupagestate.h"
#include "records/engine/json.h"
#include "records/localApi.h"
#include "services/rest/replyreader.h"

#include "ratioreporter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QtConcurrent/QtConcurrentRun>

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

const QByteArray &storeDataBytes()
{
    static const QByteArray raw(storeDataText().data(), qsizetype(storeDataText().size()));
    return raw;
}

// The reply's bytes read on the reply worker, as the REST client does.
std::shared_ptr<const localApi::InitData> readOnWorker(ReplyMemo *memo)
{
    auto read = std::make_shared<ReplyRead>();
    QtConcurrent::run(&replyWorker(), [read, raw = storeDataBytes(), memo]() mutable {
        *read = readReply(std::move(raw), ReplyFormat{QByteArray(), true}, nullptr, nullptr, &localApi::InitData::recordType(), memo);
    }).waitForFinished();
    std::shared_ptr<const localApi::InitData> data = read->body ? read->body->shared<localApi::InitData>() : nullptr;
    if (!data)
        throw std::runtime_error("the store's data did not read");
    return data;
}

std::unique_ptr<MenuPageState::Prepared> prepareOnWorker(std::shared_ptr<const localApi::InitData> data)
{
    auto slot = std::make_shared<std::unique_ptr<MenuPageState::Prepared>>();
    QtConcurrent::run(&replyWorker(), [slot, data = std::move(data)]() mutable {
        *slot = MenuPageState::prepare(std::move(data), Clock::nowLocal(), QLocale(QLocale::English), QString());
    }).waitForFinished();
    return std::move(*slot);
}

// The whole of it, from the reply's bytes to the first category's tiles on the calling thread.
void menuWork(benchmark::State &state, bool sameData)
{
    ReplyMemo memo;
    MenuPageState menu;
    for (auto _ : state) {
        menu.apply(prepareOnWorker(readOnWorker(sameData ? &memo : nullptr)));
        benchmark::DoNotOptimize(menu.items()->rowCount());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(storeDataText().size()));
}

void changedData(benchmark::State &state)
{
    menuWork(state, false);
}

void sameData(benchmark::State &state)
{
    menuWork(state, true);
}

// The calling thread's part alone.
void applyAlone(benchmark::State &state)
{
    const std::shared_ptr<const localApi::InitData> data = readOnWorker(nullptr);
    MenuPageState menu;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<MenuPageState::Prepared> prepared = prepareOnWorker(data);
        replyWorker().waitForDone();
        state.ResumeTiming();
        menu.apply(std::move(prepared));
        benchmark::DoNotOptimize(menu.items()->rowCount());
    }
}

void bareParse(benchmark::State &state)
{
    const std::string &text = storeDataText();
    for (auto _ : state) {
        rec::Json json = rec::Json::parse(text);
        benchmark::DoNotOptimize(json);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

BENCHMARK(bareParse)->Name("Menu/BareJson")->Unit(benchmark::kMillisecond);
BENCHMARK(changedData)->Name("Menu/ChangedData")->Unit(benchmark::kMillisecond);
BENCHMARK(sameData)->Name("Menu/SameData")->Unit(benchmark::kMillisecond);
BENCHMARK(applyAlone)->Name("Menu/Apply")->Unit(benchmark::kMillisecond);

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

    for (const char *work : {"Menu/ChangedData", "Menu/SameData", "Menu/Apply"}) {
        if (const auto ratio = reporter.ratio(work, "Menu/BareJson"))
            std::printf("%s / bare parse = %.3f\n", work, *ratio);
    }
    return 0;
}
