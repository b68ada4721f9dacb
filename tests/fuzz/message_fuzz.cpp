// Fuzz target for the message decoder of a war between two machines: any bytes are read as one
// message or refused, a refusal leaves the message it was to fill as it was, and a message read
// reads back the same once written again. The commands of a Commands message then go through the
// host's own checks against a small war (commandFits, checkCommand) and, when permitted, are played
// out: no numbers a machine can send may take either past its checks.
#include "net/protocol.h"
#include "rules/fight.h"

#include <cstdlib>
#include <memory>

namespace {
const net::Message& untouched() {
    static const net::Message message = [] {
        net::Message m;
        m.kind = net::MessageKind::Note;
        m.note = {3, 1, 4, 'i', 'd', 'l', 'e', 1, 2, 3};
        return m;
    }();
    return message;
}

// A 20 x 11 grassland with each side's castle and barracks, red to move with one footman of its own
// selected beside its barracks.
void smallWar(War& war) {
    std::vector<uint8_t> map = {20, 11};
    map.resize(2 + 20 * 11, Grassland);
    map[2 + 1 * 20 + 1] = RedCastle;
    map[2 + 1 * 20 + 3] = RedBarracks;
    map[2 + 9 * 20 + 18] = BlueCastle;
    map[2 + 9 * 20 + 16] = BlueBarracks;
    auto board = std::make_unique<Board>();
    board->loadMapBytes(map.data(), map.size());
    beginWar(war, std::move(board), 3500, 127, 0);
    playOut(war, Command::select(3, 1));
    playOut(war, Command::buy(0));
    playOut(war, Command::select(3, 1));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    net::Message message = untouched();
    if (!net::decodeMessage(data, size, message)) {
        if (!(message == untouched())) std::abort();
        return 0;
    }
    const std::vector<uint8_t> again = net::encodeMessage(message);
    net::Message reread;
    if (!net::decodeMessage(again.data(), again.size(), reread) || !(reread == message)) std::abort();
    if (message.kind == net::MessageKind::Commands) {
        War war;
        smallWar(war);
        for (const Command& command : message.commands)
            if (war.warEnd == WarEnd::GoingOn && net::commandFits(war, command) && checkCommand(war, command))
                playOut(war, command);
    }
    return 0;
}
