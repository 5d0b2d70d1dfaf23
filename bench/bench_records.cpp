// Reading the POS server's replies into the kiosk's records, beside bare parses of the same bytes.
//
// For each reply, every contender reads the same bytes:
//   kiosk          the exact function the kiosk runs on the reply's bytes (readReply, on its
//                  worker thread), and for an order of the first-version service the order record
//                  read from the result as the current order does: bytes in, records out
//   real path      (the stores) the kiosk's whole path once the body is in: the drained body
//                  handed to the reply worker, read there into the data record straight from the
//                  parser's events (no memo: a store whose data changed), the record back on the
//                  calling thread, where it replaces the record held before, which goes to the
//                  worker to be freed
//   real, settled  the same, also waiting for the worker's deferred work (the old record freed):
//                  all the CPU time the path costs, not only the wait for it
//   events reader  (the stores and the objects of many keys) the data record read straight from
//                  the parser's events (rec::readAnyFromText), with no tree of the whole text
//   tree path,     (the stores) the same two with the record read the tree's way, as the kiosk
//   tree, settled  reads a reply whose events do not read: the whole text parsed into rec::Json,
//                  the record read from the tree, the tree freed on the worker
//   rec::parse     the kiosk's own parse into rec::Json (its tree builder), without the records
//   json           a bare parse into rec::Json, the JSON type the kiosk uses (nlohmann's parse)
//   ordered_json   a bare parse into nlohmann::ordered_json (the kiosk's former JSON type)
//   QJsonDocument  Qt's own parse
//   events         the same lexer with no tree: nlohmann's event (SAX) parse into a handler that
//                  only counts, the floor of any reader that would build records straight from
//                  the parser's events
//   simdjson       simdjson's DOM parse (its padded copy of the bytes made once, outside the timing)
//
// The contenders are paired: each round times every contender once, in an order rotated by one
// place from the round before, so that a slow stretch of a shared machine falls on all of them
// alike. Each contender's time is the median of the rounds, with the fastest and slowest round
// beside it; each ratio is the median of the rounds' own ratios. Before any timing, both stores
// are read both ways, and the run stops unless the event reader's records equal the tree's.
//
//   bench_records [--rounds N] [--only NAME]
//   bench_records --memory      what the normal and the large store hold on the heap: the parsed
//                               tree and the records read from it (the tree's reader holds both at
//                               once), and the records read from the parser's events (no tree)
//
// The replies: the normal and the large generated store (read into localApi.InitData, as the
// data load does), one object of 5,000 and one of 100,000 keys (read the same way: the
// linear-time check, whose ratio is printed at the end), and a live order of 50 lines (read into
// orderApiV2.Order).

#include "records/engine/eventreader.h"
#include "records/engine/json.h"
#include "records/localApi.h"
#include "records/orderApiV2.h"
#include "services/rest/replyreader.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QtConcurrent/QtConcurrentRun>

#include <simdjson.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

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

// A 50-line order built from the order fixture: its lines, repeated in turn into the first seat,
// each with an id of its own.
std::string orderText()
{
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
}

// One object of `count` keys that no record field has, read as the store's data record as
// kiosk-record does: the parse and the reader's walk over the keys.
std::string objectOfKeys(int count)
{
    std::string text = "{";
    for (int i = 0; i < count; ++i)
        text += (i ? ",\"key" : "\"key") + std::to_string(i) + "\":" + std::to_string(i);
    return text + "}";
}

const rec::RecordType &initData()
{
    return localApi::InitData::recordType();
}

const ReplyFormat kJsonReply{QByteArray(), true};

struct Contender
{
    std::string name;
    std::function<void()> run;
};

struct Reply
{
    std::string name;
    std::string text;
    int iterations; // per timing, so that a small reply is timed over a measurable stretch
    std::vector<Contender> contenders;
};

// Takes the parser's events and keeps nothing but a count: what reading from events costs before
// any record is built.
struct CountingEvents : nlohmann::json_sax<rec::Json>
{
    std::size_t events = 0;
    bool null() override { return ++events; }
    bool boolean(bool) override { return ++events; }
    bool number_integer(number_integer_t) override { return ++events; }
    bool number_unsigned(number_unsigned_t) override { return ++events; }
    bool number_float(number_float_t, const string_t &) override { return ++events; }
    bool string(string_t &) override { return ++events; }
    bool binary(binary_t &) override { return ++events; }
    bool start_object(std::size_t) override { return ++events; }
    bool key(string_t &) override { return ++events; }
    bool end_object() override { return ++events; }
    bool start_array(std::size_t) override { return ++events; }
    bool end_array() override { return ++events; }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) override { return false; }
};

template<class T>
void keep(const T &value)
{
    asm volatile("" : : "g"(&value) : "memory");
}

void addContenders(Reply &reply, bool isOrder, bool withOrderedJson)
{
    const std::string &text = reply.text;
    const QByteArray raw(text.data(), static_cast<qsizetype>(text.size()));
    if (isOrder) {
        // An order call of the first-version service: parsed on the worker, the order read from
        // the result on the screens' thread.
        reply.contenders.push_back({"kiosk", [raw] {
                                        ReplyRead read = readReply(raw, kJsonReply, nullptr, nullptr);
                                        orderApiV2::Order order = orderApiV2::Order::fromJson(read.body->json());
                                        keep(order);
                                    }});
    } else {
        reply.contenders.push_back({"kiosk", [raw] {
                                        ReplyRead read = readReply(raw, kJsonReply, nullptr, nullptr, &initData());
                                        if (!read.body)
                                            throw std::runtime_error("the store did not read");
                                        keep(read);
                                    }});
        if (reply.name.rfind("store data", 0) == 0) {
            auto held = std::make_shared<std::shared_ptr<const localApi::InitData>>();
            const auto realPath = [raw, held](bool settled, bool tree) {
                auto read = std::make_shared<ReplyRead>();
                QtConcurrent::run(&replyWorker(), [read, raw, tree]() mutable {
                    if (!tree) {
                        *read = readReply(std::move(raw), kJsonReply, nullptr, nullptr, &initData());
                        return;
                    }
                    // What readReply does with a reply its events do not read.
                    rec::Json json = rec::parse(std::string_view(raw.constData(), std::size_t(raw.size())));
                    read->body = DecodedValue(rec::readAny(initData(), json));
                    releaseOnWorker(std::move(json));
                }).waitForFinished();
                std::shared_ptr<const localApi::InitData> record = read->body ? read->body->shared<localApi::InitData>() : nullptr;
                if (!record)
                    throw std::runtime_error("the store did not read");
                releaseOnWorker(std::exchange(*held, std::move(record)));
                if (settled)
                    replyWorker().waitForDone();
            };
            reply.contenders.push_back({"real path", [realPath] { realPath(false, false); }});
            reply.contenders.push_back({"real, settled", [realPath] { realPath(true, false); }});
            reply.contenders.push_back({"tree path", [realPath] { realPath(false, true); }});
            reply.contenders.push_back({"tree, settled", [realPath] { realPath(true, true); }});
        }
    }
    if (!isOrder) {
        reply.contenders.push_back({"events reader", [&text] {
                                        rec::AnyRecord record = rec::readAnyFromText(initData(), text);
                                        if (record.isNull())
                                            throw std::runtime_error("the event reader did not read the store");
                                        keep(record);
                                    }});
    }
    reply.contenders.push_back({"rec::parse", [&text] {
                                    rec::Json json = rec::parse(text);
                                    keep(json);
                                }});
    reply.contenders.push_back({"json", [&text] {
                                    rec::Json json = rec::Json::parse(text);
                                    keep(json);
                                }});
    if (withOrderedJson) {
        reply.contenders.push_back({"ordered_json", [&text] {
                                        nlohmann::ordered_json json = nlohmann::ordered_json::parse(text);
                                        keep(json);
                                    }});
    }
    reply.contenders.push_back({"events", [&text] {
                                    CountingEvents events;
                                    if (!rec::Json::sax_parse(text, &events))
                                        throw std::runtime_error("the events parse refused the text");
                                    keep(events.events);
                                }});
    reply.contenders.push_back({"QJsonDocument", [raw] {
                                    QJsonDocument document = QJsonDocument::fromJson(raw);
                                    keep(document);
                                }});
    auto padded = std::make_shared<simdjson::padded_string>(text);
    auto parser = std::make_shared<simdjson::dom::parser>();
    reply.contenders.push_back({"simdjson", [padded, parser] {
                                    simdjson::dom::element root;
                                    if (parser->parse(*padded).get(root) != simdjson::SUCCESS)
                                        throw std::runtime_error("simdjson refused the text");
                                    keep(root);
                                }});
}

double millisecondsOf(const Contender &c, int iterations)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < iterations; ++i)
        c.run();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(end - start).count() / iterations;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The kiosk's median time of the reply.
double runReply(const Reply &reply, int rounds)
{
    const std::size_t n = reply.contenders.size();
    std::vector<std::vector<double>> times(n);
    // Warm-up: one untimed run of each.
    for (const Contender &c : reply.contenders)
        c.run();
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t i = (k + static_cast<std::size_t>(round)) % n;
            times[i].push_back(millisecondsOf(reply.contenders[i], reply.iterations));
        }
    }

    const double mb = static_cast<double>(reply.text.size()) / 1e6;
    std::printf("\n%s: %.2f MB, %d rounds\n", reply.name.c_str(), mb, rounds);
    std::printf("  %-14s %12s %12s %12s %10s %18s %18s\n", "contender", "median ms", "fastest", "slowest", "MB/s",
                "kiosk / this", "this / json");
    std::size_t json = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (reply.contenders[i].name == "json")
            json = i;
    }
    // The median of the rounds' own ratios of contender a to contender b, and their range.
    const auto ratiosOf = [&](std::size_t a, std::size_t b) {
        std::vector<double> ratios;
        for (int round = 0; round < rounds; ++round)
            ratios.push_back(times[a][static_cast<std::size_t>(round)] / times[b][static_cast<std::size_t>(round)]);
        return ratios;
    };
    for (std::size_t i = 0; i < n; ++i) {
        const double m = median(times[i]);
        const std::vector<double> toJson = ratiosOf(i, json);
        std::printf("  %-14s %12.3f %12.3f %12.3f %10.1f %18.2f %9.2f (%.2f-%.2f)\n", reply.contenders[i].name.c_str(), m,
                    *std::min_element(times[i].begin(), times[i].end()),
                    *std::max_element(times[i].begin(), times[i].end()), mb / (m / 1000.0), median(ratiosOf(0, i)),
                    median(toJson), *std::min_element(toJson.begin(), toJson.end()),
                    *std::max_element(toJson.begin(), toJson.end()));
    }
    std::fflush(stdout);
    return median(times[0]);
}

// Bytes in use on the heap (glibc's count).
double heapMb()
{
    return static_cast<double>(mallinfo2().uordblks) / 1e6;
}

// What a store's data holds on the heap: the parsed tree alone (rec::parse), the records read from
// it, and the records read from the parser's events.
void reportMemory(const std::string &name, const std::string &text)
{
    double events = 0;
    {
        const double start = heapMb();
        const rec::AnyRecord record = rec::readAnyFromText(initData(), text);
        events = heapMb() - start;
    }
    const double before = heapMb();
    double tree = 0;
    double records = 0;
    {
        rec::Json json = rec::parse(text);
        tree = heapMb() - before;
        const localApi::InitData data = localApi::InitData::fromJson(json);
        records = heapMb() - before - tree;
    }
    std::printf("%s: text %.1f MB, tree %.1f MB, records %.1f MB; records read from events %.1f MB, no tree\n",
                name.c_str(), static_cast<double>(text.size()) / 1e6, tree, records, events);
}

} // namespace

int main(int argc, char **argv)
{
    int rounds = 7;
    std::string only;
    bool memoryOnly = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--rounds" && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--memory") {
            memoryOnly = true;
        } else if (arg == "--only" && i + 1 < argc) {
            only = argv[++i];
        } else {
            std::cerr << "usage: bench_records [--rounds N] [--only NAME] [--memory]\n";
            return 2;
        }
    }

    std::vector<Reply> replies;
    try {
        const std::string normal = readFile(KIOSK_GENERATED_FIXTURES_DIR "/store-data.json");
        const std::string large = readFile(KIOSK_GENERATED_FIXTURES_DIR "/store-data-large.json");
        replies.push_back({"store data, normal", normal, 1, {}});
        replies.push_back({"store data, large", large, 1, {}});
        replies.push_back({"object of 5,000 keys", objectOfKeys(5000), 10, {}});
        replies.push_back({"object of 100,000 keys", objectOfKeys(100000), 1, {}});
        replies.push_back({"order of 50 lines", orderText(), 50, {}});
    } catch (const std::exception &e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    // The event reader must read the stores as the tree's reader does, or its times mean nothing.
    for (std::size_t i = 0; i < 2; ++i) {
        const std::string &text = replies[i].text;
        if (!(rec::readAnyFromText(initData(), text) == rec::readAny(initData(), rec::parse(text)))) {
            std::cerr << replies[i].name << ": the event reader reads it differently\n";
            return 1;
        }
    }
    if (memoryOnly) {
        reportMemory(replies[0].name, replies[0].text);
        reportMemory(replies[1].name, replies[1].text);
        return 0;
    }
    for (Reply &reply : replies)
        // ordered_json finds each key by a linear search: 100,000 keys take minutes, so it sits out.
        addContenders(reply, reply.name.rfind("order of", 0) == 0, reply.name != "object of 100,000 keys");

    try {
        std::map<std::string, double> kiosk;
        for (const Reply &reply : replies) {
            if (only.empty() || reply.name.find(only) != std::string::npos)
                kiosk[reply.name] = runReply(reply, rounds);
        }
        const auto small = kiosk.find("object of 5,000 keys");
        const auto big = kiosk.find("object of 100,000 keys");
        if (small != kiosk.end() && big != kiosk.end())
            std::printf("\nkiosk, 100,000 keys / 5,000 keys: %.1f (20 keys for one: linear)\n", big->second / small->second);
    } catch (const std::exception &e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
