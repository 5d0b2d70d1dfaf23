// kiosk-record: reads, writes and compares the kiosk's records from the command line.
//
//   kiosk-record read TYPE              JSON on standard input -> the record's writer output
//   kiosk-record equal TYPE A.json B.json
//   kiosk-record list                   every record type it knows
//
// TYPE is a qualified record name: orderApiV2.Order, localApi.InitData, PaymentResponseData...
// Exit status: 0 done, 1 a read failed, 2 unknown type or wrong use.

#include "records/allrecords.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

namespace {

const rec::RecordType *findType(const std::string &name)
{
    for (const rec::RecordType *type : rec::allRecordTypes()) {
        if (name == type->name)
            return type;
    }
    return nullptr;
}

int usage()
{
    std::cerr << "usage: kiosk-record read TYPE < record.json\n"
                 "       kiosk-record equal TYPE A.json B.json\n"
                 "       kiosk-record list\n";
    return 2;
}

bool readFile(const char *path, std::string &out)
{
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    out = file.readAll().toStdString();
    return true;
}

// Reads one record; prints the failure and answers false.
bool readRecord(const rec::RecordType &type, const std::string &text, rec::AnyRecord &out)
{
    try {
        out = rec::readAny(type, rec::parse(text));
        return true;
    } catch (const std::exception &e) {
        std::cerr << e.what() << '\n';
        return false;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return usage();
    const std::string command = argv[1];

    if (command == "list" && argc == 2) {
        for (const rec::RecordType *type : rec::allRecordTypes())
            std::cout << type->name << '\n';
        return 0;
    }
    if (argc < 3)
        return usage();
    const rec::RecordType *type = findType(argv[2]);
    if (!type || !type->readable) {
        std::cerr << "unknown record type: " << argv[2] << '\n';
        return 2;
    }

    if (command == "read" && argc == 3) {
        const std::string text{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
        rec::AnyRecord record;
        if (!readRecord(*type, text, record))
            return 1;
        std::cout << rec::dump(record.toJson()) << '\n';
        return 0;
    }
    if (command == "equal" && argc == 5) {
        std::string a, b;
        if (!readFile(argv[3], a) || !readFile(argv[4], b)) {
            std::cerr << "cannot read the input files\n";
            return 2;
        }
        rec::AnyRecord ra, rb;
        if (!readRecord(*type, a, ra) || !readRecord(*type, b, rb))
            return 1;
        std::cout << (ra == rb ? "equal" : "different") << '\n'
                  << ra.hashCode() << ' ' << rb.hashCode() << '\n';
        return 0;
    }
    return usage();
}
