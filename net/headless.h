// One machine's half of a war between two machines, without a screen: for the arena, the tests and
// the benchmark. This machine's side is played by a player of ai/, the other side's commands come
// from the other machine, and every applied command goes through the session.
#pragma once

#include "ai/headless.h"
#include "net/session.h"

#include <functional>
#include <memory>
#include <string>

namespace net {
// The war as a record from the other machine starts it, with every command in it played again and
// every digest compared: the war as it stands. False, with the reason in one line, when a command
// is one the game's players never give or is refused, or a digest differs.
bool warFromRecord(const WarRecord& record, War& war, std::string& why,
                   std::unique_ptr<Board> board = std::make_unique<Board>());

struct HalfWar {
    WarResult result;    // the counts of this machine's side; the other side's are its own machine's
    std::string why;     // empty when the war was played to its end; else what stopped it
    WarRecord record;    // the war's record on this machine
    uint64_t digest = 0; // the war's digest as it ended
};

struct HalfOptions {
    // How long one command of the other machine may be awaited (RemotePlayer).
    int waitLimitMs = 30000;
    // Sees the war after every command applied on this machine, either side's; false stops the war
    // here (why says so).
    std::function<bool(const War&, const Command&)> applied;
};

// The host's half: the war (set up by the caller, its record begun in offer.record) is offered to
// the joining machine and played to its end, this machine's side by local.
HalfWar hostWar(Session& session, War& war, const WarOffer& offer, Player& local,
                const HalfOptions& options = {});
// The joiner's half of the war the host offered, this machine's side (the offer's remote side) by
// local. When the host sends the war again (after refusing a command), play goes on from there.
HalfWar joinWar(Session& session, const WarOffer& offer, Player& local, const HalfOptions& options = {});
// A watcher's war: the war the host sent, played again from its record and then followed command by
// command, both sides' commands checked and every digest compared, until it ends. When the host
// sends it afresh (the watcher came back after a drop, or fell far behind), it goes on from there.
// The result holds no counts of the players, only the winner and the days.
HalfWar watchWar(Session& session, const WarOffer& offer, const HalfOptions& options = {});
} // namespace net
