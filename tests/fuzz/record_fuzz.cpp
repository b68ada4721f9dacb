// Fuzz target for the record reader: any bytes are read whole or refused with a reason of one line,
// a refused file leaves the record it was to fill as it was, a record read whole holds printable
// texts and no more commands than a war reaches, reads back the same once written again, and is
// refused once a byte more stands after its last field. Each input is read as a whole file, and
// again as the body of one sealed with a right head and checksum, so that the fuzzer reaches the
// fields behind the checksum.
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

// Gives the file the length and checksum of its bytes as they now are.
void seal(std::vector<uint8_t>& file) {
    const std::size_t length = file.size() + 8;
    for (int i = 0; i < 4; ++i)
        file[6 + i] = static_cast<uint8_t>(length >> (8 * i));
    const uint64_t sum = fnv1a(file.data(), file.size());
    for (int i = 0; i < 8; ++i)
        file.push_back(static_cast<uint8_t>(sum >> (8 * i)));
}

// The fields of a record read whole end where its checksum begins: the same file with one byte more
// there, sealed again with a right length and checksum, is refused.
void refuseOneByteMore(const uint8_t* data, std::size_t size) {
    std::vector<uint8_t> longer(data, data + size - 8);
    longer.push_back(0);
    seal(longer);
    WarRecord record;
    std::string why;
    if (decodeRecord(longer.data(), longer.size(), record, why)) std::abort();
}

void readOnce(const uint8_t* data, std::size_t size) {
    WarRecord record = untouched();
    std::string why;
    if (!decodeRecord(data, size, record, why)) {
        if (!(record == untouched()) || why.empty() || why.find('\n') != std::string::npos) std::abort();
        return;
    }
    // What a record read whole holds can be shown and printed, and is no more than a war reaches.
    for (const std::string* text :
         {&record.gameVersion, &record.mapPath, &record.commanders[0], &record.commanders[1]})
        if (!printableText(*text)) std::abort();
    if (record.commands.size() > record::largestRecord) std::abort();
    refuseOneByteMore(data, size);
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
    seal(file);
    readOnce(file.data(), file.size());
    return 0;
}
