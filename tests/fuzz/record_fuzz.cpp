// Fuzz target for the record reader: any bytes are read whole or refused with a reason of one line,
// a refused file leaves the record it was to fill as it was, and a record read whole reads back the
// same once written again. Each input is read as a whole file, and again as the body of one sealed
// with a right head and checksum, so that the fuzzer reaches the fields behind the checksum.
#include "rules/digest.h"
#include "rules/record.h"

#include <cstdlib>

namespace {
// What the reader is handed to fill: a refusal must leave every field of it alone.
const WarRecord& untouched() {
    static const WarRecord record = [] {
        WarRecord r;
        r.mapPath = "maps/untouched.zem";
        r.map = {20, 11};
        r.commands = {Command::select(3, 4), Command::endTurn()};
        r.digests = {42};
        r.end = RecordEnd::Left;
        r.endDay = 7;
        return r;
    }();
    return record;
}

void readOnce(const uint8_t* data, std::size_t size) {
    WarRecord record = untouched();
    std::string why;
    if (!decodeRecord(data, size, record, why)) {
        if (!(record == untouched()) || why.empty() || why.find('\n') != std::string::npos) std::abort();
        return;
    }
    const std::vector<uint8_t> again = encodeRecord(record);
    WarRecord reread;
    if (!decodeRecord(again.data(), again.size(), reread, why) || !(reread == record)) std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    readOnce(data, size);

    std::vector<uint8_t> file(record::magic, record::magic + sizeof record::magic);
    file.insert(file.end(), {static_cast<uint8_t>(record::formatVersion), 0, 0, 0, 0, 0});
    file.insert(file.end(), data, data + size);
    const std::size_t length = file.size() + 8;
    for (int i = 0; i < 4; ++i)
        file[6 + i] = static_cast<uint8_t>(length >> (8 * i));
    const uint64_t sum = fnv1a(file.data(), file.size());
    for (int i = 0; i < 8; ++i)
        file.push_back(static_cast<uint8_t>(sum >> (8 * i)));
    readOnce(file.data(), file.size());
    return 0;
}
