// The order review following an order reply: from the reply's bytes to the review's updated line
// list, against bare JSON parses of the same bytes in the same run.
//
// The order has 50 lines, each with modifiers, a combo of two picks with a modifier of their own,
// a note and a promotion. Two replies alternate that differ in one line's quantity, as a quantity
// tap's reply does. The contenders, each on the same bytes:
//   rec::parse      the kiosk's own parse into rec::Json
//   nlohmann        nlohmann's parse into the same JSON type
//   UpdatedReview   the bare path: the reply read as the kiosk reads it (readReply, then the order
//                   record) and handed to the review, which works out the tiles of the lines that
//                   changed and updates their rows
//   RealPath        the kiosk's whole path once the body is in, as a quantity tap on the review
//                   meets it: the untyped reply's text kept beside its bytes (the conversion the
//                   REST client makes for replies read into no record), the body read on the reply
//                   worker while this thread waits, the order replaced in the order being taken,
//                   the selected line found again and copied, and the order's listeners told: the
//                   menu beneath the review (the large store's first category, its tiles' counts),
//                   the menu's footer and the review itself
// After the run the ratios are printed.
//
// With --benchmark_repetitions the ratios are of the medians.

#include "pages/menufooterstate.h"
#include "pages/menupagestate.h"
#include "pages/vieworderpagestate.h"
#include "records/localApi.h"
#include "services/order/takingorderprovider.h"
#include "services/rest/apirequest.h"
#include "records/engine/json.h"
#include "records/orderApiV2.h"
#include "services/settings/globalhelper.h"
#include "services/rest/replyreader.h"
#include "services/settings/sputil.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>

#include "ratioreporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

// The order being taken's handling of a line operation's reply (what setQuantity does once its
// call has answered), each reply the answer to a request sent after the one before.
struct OrderReplyPath
{
    static void take(ApiResponse reply)
    {
        TakingOrderProvider &order = TakingOrderProvider::instance();
        const TakingOrderProvider::OrderReply sent{std::move(reply), order.nextTicket()};
        if (order.takeReply(sent, QStringLiteral("set quantity -- ")) == TakingOrderProvider::Outcome::Replaced)
            order.afterLineReply();
    }
};

namespace {

rec::Json modifier(int line, int k)
{
    return {{"id", "M-" + std::to_string(line) + "-" + std::to_string(k)},
            {"detailsID", "L-" + std::to_string(line)},
            {"modifierItemID", 500 + k},
            {"name", "Modifier " + std::to_string(k)},
            {"quantity", k == 2 ? 2 : 1},
            {"totalAmount", 0.5 * k},
            {"subtotalAmount", 0.5 * k}};
}

rec::Json orderWith(int changedQuantity)
{
    rec::Json details = rec::Json::array();
    for (int i = 1; i <= 50; ++i) {
        rec::Json line = {{"id", "L-" + std::to_string(i)},
                          {"menuItemID", 100 + i % 20},
                          {"variantID", i % 3 == 0 ? rec::Json(7) : rec::Json()},
                          {"quantity", i == 25 ? changedQuantity : 1 + i % 3},
                          {"note", "no onions, extra sauce on the side"},
                          {"menuItemName", "Item " + std::to_string(i)},
                          {"subtotalAmount", 9.5 + i},
                          {"taxAmount", 0.8},
                          {"totalAmount", 10.3 + i},
                          {"totalDiscountAmount", 1.0}};
        line["modifierList"] = rec::Json::array({modifier(i, 1), modifier(i, 2), modifier(i, 3)});
        rec::Json combo = rec::Json::array();
        for (int k = 0; k < 2; ++k) {
            combo.push_back({{"id", "C-" + std::to_string(i) + "-" + std::to_string(k)},
                             {"comboSectionID", "S" + std::to_string(k)},
                             {"menuItemID", 200 + k},
                             {"menuItemName", k == 0 ? "Cola" : "Fries"},
                             {"quantity", 1 + k},
                             {"price", 0.0},
                             {"subtotalAmount", 0.0},
                             {"modifierList", rec::Json::array({modifier(i, 4)})}});
        }
        line["comboDetailsList"] = std::move(combo);
        line["promotionList"] = rec::Json::array({{{"name", "Lunch deal"}, {"amount", 1.0}}});
        line["taxList"] = rec::Json::array({{{"name", "GST"}, {"amount", 0.8}}});
        details.push_back(std::move(line));
    }
    rec::Json order = {{"id", "0123456789ABCDEF-7"},       {"sequenceNumber", 17},     {"orderType", "to go"},
                       {"orderStatus", "open"},            {"subtotalAmount", 1750.0}, {"totalDiscountAmount", 50.0},
                       {"totalTaxAmount", 40.0},           {"totalAmount", 1740.0},    {"promotionCode", "SAVE10"}};
    order["taxList"] = rec::Json::array({{{"name", "GST"}, {"amount", 40.0}}});
    order["promotionList"] = rec::Json::array({{{"name", "Save 10%"}, {"amount", 45.0}}});
    order["seatList"] = rec::Json::array({{{"seat", 0}, {"detailsList", std::move(details)}}});
    return order;
}

const std::string &replyText(int which)
{
    static const std::string texts[2] = {rec::dump(orderWith(2)), rec::dump(orderWith(3))};
    return texts[which];
}

void nameTheMenu()
{
    for (int i = 100; i < 120; ++i)
        GlobalHelper::menuItemNameList[QString::number(i)] = {{QStringLiteral("1"), QStringLiteral("Item %1").arg(i)}};
    for (int i = 200; i < 202; ++i)
        GlobalHelper::menuItemNameList[QString::number(i)] = {{QStringLiteral("1"), QStringLiteral("Side %1").arg(i)}};
    GlobalHelper::variantsNameList[QStringLiteral("7")] = {{QStringLiteral("1"), QStringLiteral("Large")}};
    for (int i = 501; i <= 504; ++i)
        GlobalHelper::modifierItemNameList[QString::number(i)] = {{QStringLiteral("1"), QStringLiteral("Extra (%1)").arg(i)}};
}

void kioskParse(benchmark::State &state)
{
    int turn = 0;
    for (auto _ : state) {
        rec::Json json = rec::parse(replyText(turn ^= 1));
        benchmark::DoNotOptimize(json);
    }
}

void nlohmannParse(benchmark::State &state)
{
    int turn = 0;
    for (auto _ : state) {
        rec::Json json = rec::Json::parse(replyText(turn ^= 1));
        benchmark::DoNotOptimize(json);
    }
}

void replyToReview(benchmark::State &state)
{
    const QByteArray raw[2] = {QByteArray::fromStdString(replyText(0)), QByteArray::fromStdString(replyText(1))};
    const ReplyFormat json{QByteArray(), true};
    const auto read = [&](int which) {
        ReplyRead reply = readReply(raw[which], json, nullptr, nullptr);
        return orderApiV2::Order::fromJson(reply.body->json());
    };
    ViewOrderPageState review;
    review.show(read(0));
    int turn = 0;
    for (auto _ : state) {
        review.show(read(turn ^= 1));
        benchmark::DoNotOptimize(review.lineViews());
    }
}

localApi::InitData largeStore()
{
    std::ifstream in(KIOSK_GENERATED_FIXTURES_DIR "/store-data-large.json", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return localApi::InitData::fromJson(rec::parse(text.str()));
}

// The reply as the REST client answers it: an untyped reply keeps its text beside its bytes, and
// its body is read on the reply worker while the caller waits.
ApiResponse replyAsAnswered(const QByteArray &raw, const ReplyFormat &format)
{
    ApiResponse response;
    response.status = 200;
    response.rawBody = raw;
    response.bodyText = replyText(raw, format);
    ReplyRead read;
    QtConcurrent::run(&replyWorker(), [&read, raw, format]() mutable {
        read = readReply(std::move(raw), format, nullptr, nullptr);
    }).waitForFinished();
    response.body = std::move(read.body);
    return response;
}

void replyRealPath(benchmark::State &state)
{
    const QByteArray raw[2] = {QByteArray::fromStdString(replyText(0)), QByteArray::fromStdString(replyText(1))};
    const ReplyFormat json{QByteArray(), true};
    TakingOrderProvider &order = TakingOrderProvider::instance();
    order.reset();
    MenuPageState menu;
    menu.takeData(largeStore());
    FooterViewState footer;
    OrderReplyPath::take(replyAsAnswered(raw[0], json));
    // The line whose quantity the replies change is the one selected, as after its stepper's tap.
    order.setSelectedOrderDetails(order.order().seatList.front().detailsList[24]);
    ViewOrderPageState review;
    int turn = 0;
    for (auto _ : state) {
        OrderReplyPath::take(replyAsAnswered(raw[turn ^= 1], json));
        benchmark::DoNotOptimize(review.lineViews());
    }
    const int quantity = turn ? 3 : 2;
    if (!order.selectedOrderDetails() || order.selectedOrderDetails()->quantity != quantity)
        state.SkipWithError("the selected line was not found again in the reply");
    else if (review.lineViews().size() != 50 || review.lineViews()[24].quantity != quantity)
        state.SkipWithError("the review does not show the last reply");
    order.reset();
}

BENCHMARK(kioskParse)->Name("Order50Reply/rec::parse")->Unit(benchmark::kMicrosecond);
BENCHMARK(nlohmannParse)->Name("Order50Reply/nlohmann")->Unit(benchmark::kMicrosecond);
BENCHMARK(replyToReview)->Name("Order50Reply/UpdatedReview")->Unit(benchmark::kMicrosecond);
BENCHMARK(replyRealPath)->Name("Order50Reply/RealPath")->Unit(benchmark::kMicrosecond);


} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A settings store of the run's own.
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toUtf8());
    SpUtil::openNow();
    nameTheMenu();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::cout << "50-line order reply: " << replyText(0).size() << " bytes\n";
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const char *parse : {"rec::parse", "nlohmann"}) {
        if (const auto ratio = reporter.ratio("Order50Reply/UpdatedReview", std::string("Order50Reply/") + parse))
            std::printf("reply to updated review / %s = %.2f\n", parse, *ratio);
        if (const auto ratio = reporter.ratio("Order50Reply/RealPath", std::string("Order50Reply/") + parse))
            std::printf("real path / %s = %.2f\n", parse, *ratio);
    }
    if (const auto ratio = reporter.ratio("Order50Reply/RealPath", "Order50Reply/UpdatedReview"))
        std::printf("real path / reply to updated review = %.2f\n", *ratio);
    return 0;
}
