// Fuzz target for the turn-file reader and the receiving machine's check: any bytes are read whole
// or refused with a reason of one line, a refused file leaves the file it was to fill as it was, a
// file read whole reads back the same once written again, and its turn is checked, as a new war's
// for either side, without a crash. Each input is read as a whole file, and again as the record of
// one with a right head and checksum (the record itself sealed too), so that the fuzzer reaches the
// record and the turn behind the checksums.
#include "rules/digest.h"
#include "rules/turnfile.h"

#include <cstdlib>

namespace {
const TurnFile& untouched() {
    static const TurnFile file = [] {
        TurnFile f;
        f.war = 42;
        f.next = 1;
        f.record.mapPath = "untouched.zem";
        f.record.commands = {Command::endTurn()};
        f.record.digests = {7};
        return f;
    }();
    return file;
}

void put(std::vector<uint8_t>& out, uint64_t value, int count) {
    for (int i = 0; i < count; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The bytes with the length and checksum of a file of the layout whose length stands at byte 6.
void seal(std::vector<uint8_t>& file) {
    const std::size_t length = file.size() + 8;
    for (int i = 0; i < 4; ++i)
        file[6 + i] = static_cast<uint8_t>(length >> (8 * i));
    put(file, fnv1a(file.data(), file.size()), 8);
}

void readOnce(const uint8_t* data, std::size_t size) {
    TurnFile file = untouched();
    std::string why;
    if (!decodeTurnFile(data, size, file, why)) {
        if (!(file == untouched()) || why.empty() || why.find('\n') != std::string::npos) std::abort();
        return;
    }
    const std::vector<uint8_t> again = encodeTurnFile(file);
    TurnFile reread;
    if (!decodeTurnFile(again.data(), again.size(), reread, why) || !(reread == file)) std::abort();
    for (int side : {0, 1}) {
        const TurnCheck check = checkTurn(nullptr, file, side);
        if (!check.accepted && check.why.empty()) std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    readOnce(data, size);

    std::vector<uint8_t> record(record::magic, record::magic + sizeof record::magic);
    record.insert(record.end(), {static_cast<uint8_t>(record::formatVersion), 0, 0, 0, 0, 0});
    record.insert(record.end(), data, data + size);
    seal(record);
    std::vector<uint8_t> file(turnfile::magic, turnfile::magic + sizeof turnfile::magic);
    file.insert(file.end(), {static_cast<uint8_t>(turnfile::formatVersion), 0, 0, 0, 0, 0});
    put(file, 0x5eed, 8);
    file.push_back(size % 2 ? 1 : 0);
    put(file, record.size(), 4);
    file.insert(file.end(), record.begin(), record.end());
    seal(file);
    readOnce(file.data(), file.size());
    return 0;
}
