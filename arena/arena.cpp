// dravik-arena: plays headless wars between two players of ai/ on one or more maps, and prints a
// table of how each side fared; keeps the record of each war; checks records by playing them again.
// Its wars may be played with another machine, one side each: the host has the maps and settings,
// the machine that joins plays the side the host left remote.
#include "ai/headless.h"
#include "arena/notes.h"
#include "arena/shards.h"
#include "net/headless.h"
#include "rules/digest.h"
#include "rules/leader.h"
#include "rules/replay.h"
#include "rules/settings.h"
#include "rules/turnfile.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {
constexpr const char* usage =
    "usage: dravik-arena [--red=PLAYER] [--blue=PLAYER] [--matches=N] [--seed=S] [--day-limit=D]\n"
    "                    [--record=DIR] [--digests | --shard=K/N] MAP.zem...\n"
    "       dravik-arena --merge [--digests] SHARD...\n"
    "       dravik-arena --host=PORT [--code=WORD] [--red=PLAYER] [--blue=PLAYER] [--matches=N] [--seed=S]\n"
    "                    [--day-limit=D] [--record=DIR] [--digests] MAP.zem...\n"
    "       dravik-arena --join=HOST[:PORT] --code=WORD [--red=PLAYER | --blue=PLAYER] [--digests]\n"
    "       dravik-arena --watch=HOST[:PORT] --code=WORD [--digests]\n"
    "       dravik-arena --replay RECORD.dvr...\n"
    "       dravik-arena --mail-check FILE.dvt [MINE.dvt]\n"
    "  PLAYER: easy, computer (also normal), hard, greedy, rush, random or idle (default: computer\n"
    "  against greedy)\n"
    "  N: matches per map, 1 or more (default 10); S: the seed of the players' chance and of the\n"
    "  income each match starts with (default 1); D: the last day of a war, 1 or more (default 150)\n"
    "  DIR: the folder that receives the record of every war, one file per war\n"
    "  --digests: also one line per war: map, match, winner, last day, the war's final digest\n"
    "  --shard: plays only shard K (from 0) of N of the run: its wars numbered from 0 over every\n"
    "  map's matches in order, the wars K, K + N, K + 2N, ...; prints for --merge one JSON line\n"
    "  naming the run, then one per war\n"
    "  --merge: prints the table of the whole run from the lines of its N shards, each given once,\n"
    "  and with --digests its digest lines, as one process prints them; the time is the wars' own,\n"
    "  summed over the shards\n"
    "  --host: waits on UDP port PORT (0: any free one, told on standard error) for the machine\n"
    "  that joins, and plays every war with it; it plays the side named remote (default: blue)\n"
    "  --join: plays the side the host left remote, by PLAYER (default computer), on the host's\n"
    "  maps with its settings and seeds; PORT defaults to 7780\n"
    "  --code: the join code, letters and digits, 1 to 16 of them; the host makes one up when none\n"
    "  is given and tells it on standard error\n"
    "  --watch: follows every war the host plays, both sides' commands checked and every digest\n"
    "  compared; with --digests prints the same lines as the two machines that play\n"
    "  --replay: plays each record again and checks the war's digest after every turn\n"
    "  --mail-check: one line on what the turn file holds and whether it continues MINE (this\n"
    "  machine's own copy of the war, of the side that did not send FILE), or without MINE whether\n"
    "  it starts a new war; 0 when FILE can be read and (with MINE) continues it, 1 when not\n";

int refuse(const char* why) {
    std::fprintf(stderr, "dravik-arena: %s\n%s", why, usage);
    return 2;
}

// A whole decimal number from min on, and nothing after it.
bool readNumber(const char* text, long min, long& value) {
    if (!*text) return false;
    char* end = nullptr;
    errno = 0;
    const long read = std::strtol(text, &end, 10);
    if (*end || errno || read < min || read > 1000000000L) return false;
    value = read;
    return true;
}

// What went wrong besides losing: commands the checks refused (a player that asks without
// checking), plans a player dropped before asking (the computer checks each command of its plans),
// and turns the arena ended for a player going round in circles.
struct Side {
    long wins = 0, losses = 0, draws = 0, refused = 0, dropped = 0, cutShort = 0;
};

// The rows of one map: how each side fared over its matches.
struct MapRows {
    std::string name;
    std::string players[2];
    Side sides[2];
    long days = 0, matches = 0;
    // The wars each side ended ahead in (WarResult::leader): won, or in front at the day limit.
    long leads[2] = {0, 0};

    void add(const WarResult& result) {
        matches += 1;
        days += result.days;
        const int leader = result.winner >= 0 ? result.winner : result.leader;
        if (leader == 0 || leader == 1) leads[leader] += 1;
        for (int p = 0; p < 2; ++p) {
            Side& side = sides[p];
            if (result.winner < 0)
                side.draws += 1;
            else if (result.winner == p)
                side.wins += 1;
            else
                side.losses += 1;
            side.refused += result.refused[p];
            side.dropped += result.dropped[p];
            side.cutShort += result.cutShort[p];
        }
    }
    void print() const {
        std::fprintf(stderr, "\r%60s\r", "");
        for (int p = 0; p < 2; ++p) {
            const Side& side = sides[p];
            std::printf("%-12s %-9s %-5s %5ld %7ld %6ld %9.1f %8ld %8ld %10ld\n", name.c_str(),
                        players[p].c_str(), p == 0 ? "red" : "blue", side.wins, side.losses, side.draws,
                        static_cast<double>(days) / static_cast<double>(matches), side.refused, side.dropped,
                        side.cutShort);
        }
        // The side ahead at the end as the fairness meter counts it, under the map's two rows.
        const long led = leads[0] + leads[1];
        if (led > 0)
            std::printf("%-12s ahead at the end: red in %.0f%% of %ld wars (%ld red, %ld blue, %ld even)\n",
                        name.c_str(), 100.0 * static_cast<double>(leads[0]) / static_cast<double>(led), led,
                        leads[0], leads[1], matches - led);
        else
            std::printf("%-12s ahead at the end: neither side in %ld wars\n", name.c_str(), matches);
        std::fflush(stdout);
    }
};

void printHead() {
    std::printf("%-12s %-9s %-5s %5s %7s %6s %9s %8s %8s %10s\n", "map", "player", "side", "wins", "losses",
                "draws", "avg-days", "refused", "dropped", "cut-short");
}

double secondsSince(std::chrono::steady_clock::time_point started) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

void printEnd(long played, long dayLimit, long seed, double seconds) {
    std::printf("%ld matches, day limit %ld, seed %ld, in %.1f s (%.1f matches a minute)\n", played, dayLimit,
                seed, seconds, seconds > 0 ? played * 60.0 / seconds : 0.0);
}

// "MAP MATCH WINNER DAY DIGEST": one war and how it ended, the same on every machine that played it.
void printDigest(const std::string& name, long match, int winner, int days, uint64_t digest) {
    std::printf("%s %ld %s %d %016llx\n", name.c_str(), match + 1, winner < 0 ? "none" : sideName(winner),
                days, static_cast<unsigned long long>(digest));
}

// One war into its map's rows and, with digests, its line: the same for a war played here, with
// another machine or read from a shard.
void reportWar(MapRows& rows, long match, const WarResult& result, uint64_t digest, bool digests) {
    rows.add(result);
    if (digests) printDigest(rows.name, match, result.winner, result.days, digest);
}

// The map's name in the table: its file name without the folder and the .zem.
std::string mapName(const std::string& path) {
    std::string name = path.substr(path.find_last_of('/') + 1);
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".zem") == 0) name.resize(name.size() - 4);
    return name;
}

// The progress line, written again at most five times a second.
class Progress {
  public:
    void show(const std::string& name, long match, long matches, int day) {
        const auto now = std::chrono::steady_clock::now();
        if (now - shown_ < std::chrono::milliseconds(200)) return;
        shown_ = now;
        std::fprintf(stderr, "\r%s: match %ld of %ld, day %d   ", name.c_str(), match + 1, matches, day);
    }

  private:
    std::chrono::steady_clock::time_point shown_ = std::chrono::steady_clock::now() - std::chrono::seconds(1);
};

// How a recorded war ended, as the check of a record says it.
std::string endOf(const WarRecord& record) {
    const std::string day = std::to_string(record.endDay);
    switch (record.end) {
    case RecordEnd::CastleTaken:
        return std::string(sideName(record.winner)) + " won on day " + day;
    case RecordEnd::DayLimit:
        return "undecided after day " + day;
    case RecordEnd::Left:
    case RecordEnd::Replaced:
    case RecordEnd::GoingOn:
        break;
    }
    return "left on day " + day;
}

// Plays each record again: one line per file, and 0 only when every one agrees with its war.
int checkRecords(const std::vector<std::string>& files) {
    int status = 0;
    for (const std::string& path : files) {
        // A file's name is printed with a '?' for each byte that is not part of a printable character,
        // so that no escape in it reaches the terminal.
        const std::string file = printableCopy(path);
        WarRecord record;
        std::string why;
        if (!readRecordFile(path, record, why)) {
            std::printf("%s: %s\n", file.c_str(), why.c_str());
            status = 1;
            continue;
        }
        const RecordCheck check = checkRecord(record);
        if (check.agrees) {
            std::printf("%s: %s, %d commands, every turn agrees\n", file.c_str(), endOf(record).c_str(),
                        check.commands);
        } else {
            std::printf("%s: %s (recorded: %s)\n", file.c_str(), check.differs.c_str(),
                        endOf(record).c_str());
            status = 1;
        }
    }
    return status;
}

// The side that played the record's last turn and the day of it, counted from its start; -1 for a
// war whose first file holds no command.
int lastTurnOf(const WarRecord& record, int& day) {
    const std::vector<Command>& commands = record.commands;
    if (commands.empty()) return -1;
    std::size_t turns = 0;
    for (const Command& command : commands)
        if (command.kind == CommandKind::EndTurn) ++turns;
    // A turn that ended the war with a castle taken has no EndTurn.
    if (commands.back().kind != CommandKind::EndTurn) ++turns;
    // Counted from red's turn of the start day.
    const std::size_t turn = static_cast<std::size_t>(record.start.currentPlayer) + turns - 1;
    day = record.start.day + static_cast<int>(turn / 2);
    return static_cast<int>(turn % 2);
}

// Looks at a turn file without a screen: one line on what it holds and whether this machine takes it,
// against its own copy `mine` or, without one, as a new war's first turn. 0 when it can be read and
// (with mine) continues it; 1 when not.
int checkTurnFile(const std::string& path, const std::string* minePath) {
    const std::string file = printableCopy(path);
    TurnFile theirs;
    std::string why;
    if (!readTurnFile(path, theirs, why)) {
        std::printf("%s: %s\n", file.c_str(), why.c_str());
        return 1;
    }
    const WarRecord& record = theirs.record;
    const std::string map = printableCopy(record.mapPath.substr(record.mapPath.find_last_of('/') + 1), 60);
    const bool ended = record.end == RecordEnd::CastleTaken || record.end == RecordEnd::DayLimit;
    int day = 0;
    const int sender = lastTurnOf(record, day);
    const std::string turn =
        sender < 0 ? "no turn yet" : std::string(sideName(sender)) + "'s turn of day " + std::to_string(day);
    // This machine plays the side that did not send the file: the one it names to move next, but
    // for the file that took a castle, which names its sender.
    const int mySide = sender < 0 ? theirs.next : 1 - sender;
    std::string holds =
        map + ", " + turn + ", " + std::to_string(record.commands.size()) + " commands, " +
        (ended ? "the war ended: " + endOf(record) : std::string(sideName(theirs.next)) + " plays next");
    if (!minePath) {
        const TurnCheck check = checkTurn(nullptr, theirs, mySide);
        std::printf("%s: %s; %s%s\n", file.c_str(), holds.c_str(),
                    check.accepted ? "the first turn of a new war" : "not a new war's first turn: ",
                    check.why.c_str());
        return 0;
    }
    const std::string mineName = printableCopy(*minePath);
    TurnFile mine;
    if (!readTurnFile(*minePath, mine, why)) {
        std::printf("%s: %s; %s: %s\n", file.c_str(), holds.c_str(), mineName.c_str(), why.c_str());
        return 1;
    }
    const TurnCheck check = checkTurn(&mine, theirs, mySide);
    if (check.accepted)
        std::printf("%s: %s; continues %s\n", file.c_str(), holds.c_str(), mineName.c_str());
    else
        std::printf("%s: %s; does not continue %s: %s\n", file.c_str(), holds.c_str(), mineName.c_str(),
                    check.why.c_str());
    return check.accepted ? 0 : 1;
}

// The record of a war into the folder, named by map, match and seed; false when it cannot be written.
bool keepRecord(const std::string& folder, const std::string& name, long match, long seed,
                const WarRecord& record) {
    const std::string path =
        folder + "/" + name + "-m" + std::to_string(match) + "-s" + std::to_string(seed) + ".dvr";
    const std::vector<uint8_t> bytes = encodeRecord(record);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (out) return true;
    std::fprintf(stderr, "dravik-arena: cannot write the record %s\n", path.c_str());
    return false;
}

// The run's settings, as the command line gives them.
struct Run {
    PlayerKind kinds[2] = {PlayerKind::Computer, PlayerKind::Greedy};
    long matches = 10, seed = 1, dayLimit = 150;
    std::vector<std::string> maps;
    std::string recordFolder;
    bool digests = false;
    long shard = 0, shards = 0; // with shards, plays only that shard's wars and prints its lines
};

// How long the other machine's next command, next war or tally may be awaited.
constexpr int networkWaitMs = 60000;

arena::Tally tallyOf(long match, int side, PlayerKind kind, const WarResult& result) {
    arena::Tally tally;
    tally.match = static_cast<uint32_t>(match);
    tally.side = side;
    tally.player = playerKindName(kind);
    tally.refused = result.refused[side];
    tally.dropped = result.dropped[side];
    tally.cutShort = result.cutShort[side];
    return tally;
}

// Tells the other machine how this machine's player fared and hears how its own did, into the result
// and the names; false, said on standard error, when its tally does not come.
bool exchangeTallies(net::Session& session, const arena::Tally& ours, WarResult& result,
                     std::string players[2]) {
    session.sendNote(arena::encodeTally(ours));
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(networkWaitMs);
    arena::Tally theirs;
    std::vector<uint8_t> note;
    // A note that is not a tally changes nothing: the real one is still awaited.
    while (!(session.takeNote(note) && arena::decodeTally(note, theirs))) {
        const net::SessionState state = session.state();
        if (state != net::SessionState::Playing || std::chrono::steady_clock::now() >= until) {
            std::fprintf(stderr, "\ndravik-arena: the other machine did not say how its player fared%s%s\n",
                         session.reason().empty() ? "" : ": ", session.reason().c_str());
            return false;
        }
        session.service(50);
    }
    if (theirs.match != ours.match || theirs.side == ours.side) {
        std::fprintf(stderr, "\ndravik-arena: the other machine told of another war\n");
        return false;
    }
    const int side = theirs.side;
    result.refused[side] = theirs.refused;
    result.dropped[side] = theirs.dropped;
    result.cutShort[side] = theirs.cutShort;
    players[side] = theirs.player;
    players[ours.side] = ours.player;
    return true;
}

// The host's wars: each offered to the machine that joined and played with it, one side each.
int hostWars(const Run& run, uint16_t port, const std::string& code, int remoteSide) {
    std::string why;
    const auto session = net::Session::host(port, why, {}, code);
    if (!session) {
        std::fprintf(stderr, "dravik-arena: %s\n", why.c_str());
        return 1;
    }
    std::fprintf(stderr,
                 "dravik-arena: waiting on UDP port %u (join code %s) for the machine that plays %s\n",
                 session->port(), session->code().c_str(), sideName(remoteSide));
    while (session->state() != net::SessionState::Playing) {
        if (session->state() == net::SessionState::Refused) {
            std::fprintf(stderr, "dravik-arena: %s\n", session->reason().c_str());
            return 1;
        }
        session->service(100);
    }
    const int localSide = 1 - remoteSide;
    const PlayerKind kind = run.kinds[localSide];
    const auto started = std::chrono::steady_clock::now();
    printHead();
    long played = 0;
    bool recordsKept = true;
    for (const std::string& map : run.maps) {
        MapRows rows;
        rows.name = mapName(map);
        for (long match = 0; match < run.matches; ++match) {
            War war;
            auto board = std::make_unique<Board>();
            readMapFile(map.c_str(), *board);
            const ArenaWar setting = arenaWar(run.seed, match);
            beginWar(war, std::move(board), setting.income, 127, static_cast<int>(run.dayLimit));
            // The other machine is told the map's file name, never a path of this machine's.
            net::WarOffer offer;
            offer.record = beginRecord(war, firstViews(*war.board), mapBytesOf(*war.board),
                                       map.substr(map.find_last_of('/') + 1),
                                       localSide == 0 ? playerKindName(kind) : "remote",
                                       localSide == 1 ? playerKindName(kind) : "remote");
            offer.remoteSide = remoteSide;
            arena::MatchNote note;
            note.match = static_cast<uint32_t>(match);
            note.seed = setting.seeds[remoteSide];
            note.matches = static_cast<uint32_t>(run.matches);
            note.runSeed = static_cast<uint32_t>(run.seed);
            offer.note = arena::encodeMatch(note);
            const auto player = makePlayer(kind, setting.seeds[localSide]);
            Progress progress;
            net::HalfOptions options;
            options.waitLimitMs = networkWaitMs;
            options.applied = [&](const War& w, const Command&) {
                progress.show(rows.name, match, run.matches, w.day);
                return true;
            };
            net::HalfWar half = net::hostWar(*session, war, offer, *player, options);
            if (!half.why.empty()) {
                std::fprintf(stderr, "\ndravik-arena: the war with the other machine stopped: %s\n",
                             half.why.c_str());
                return 1;
            }
            half.result.leader = leaderOf(war);
            if (!exchangeTallies(*session, tallyOf(match, localSide, kind, half.result), half.result,
                                 rows.players))
                return 1;
            if (!run.recordFolder.empty()) {
                half.record.commanders[0] = rows.players[0];
                half.record.commanders[1] = rows.players[1];
                recordsKept =
                    keepRecord(run.recordFolder, rows.name, match + 1, run.seed, half.record) && recordsKept;
            }
            ++played;
            reportWar(rows, match, half.result, half.digest, run.digests);
        }
        rows.print();
    }
    session->finish();
    printEnd(played, run.dayLimit, run.seed, secondsSince(started));
    return recordsKept ? 0 : 1;
}

enum class NextWar { Taken, Finished, Failed };
// The joining or watching machine waits for the host's next war, serving the session every pollMs:
// taken, the host has no more, or (told on standard error) the host refused, left or disagreed, or
// none came before `until`.
NextWar awaitWar(net::Session& session, net::WarOffer& offer, std::chrono::steady_clock::time_point until,
                 int pollMs) {
    while (!session.takeOffer(offer)) {
        const net::SessionState state = session.state();
        if (state == net::SessionState::Finished) return NextWar::Finished;
        if (state == net::SessionState::Refused || state == net::SessionState::PeerLeft ||
            state == net::SessionState::Disagreed || std::chrono::steady_clock::now() >= until) {
            std::fprintf(stderr, "dravik-arena: %s\n",
                         session.reason().empty() ? "no war came from the host" : session.reason().c_str());
            return NextWar::Failed;
        }
        session.service(pollMs);
    }
    return NextWar::Taken;
}

// The joining machine's wars: every war the host offers, this machine's side by its own player,
// until the host has no more.
int joinWars(const std::string& address, uint16_t port, const std::string& code, bool sideGiven, int side,
             PlayerKind kind, bool digests) {
    std::string why;
    const auto session = net::Session::join(address, port, code, why);
    if (!session) {
        std::fprintf(stderr, "dravik-arena: %s\n", why.c_str());
        return 1;
    }
    const auto started = std::chrono::steady_clock::now();
    MapRows rows;
    long played = 0, dayLimit = 0, seed = 0;
    for (;;) {
        net::WarOffer offer;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(networkWaitMs);
        const NextWar next = awaitWar(*session, offer, until, 100);
        if (next == NextWar::Failed) return 1;
        if (next == NextWar::Finished) {
            if (rows.matches > 0) rows.print();
            printEnd(played, dayLimit, seed, secondsSince(started));
            return 0;
        }
        arena::MatchNote note;
        if (!arena::decodeMatch(offer.note, note)) {
            std::fprintf(stderr, "dravik-arena: %s\n",
                         offer.note.empty() ? "the host offers a war of the game, not of the arena"
                                            : "the host's war names no match of the arena");
            session->leave();
            return 1;
        }
        if (sideGiven && offer.remoteSide != side) {
            std::fprintf(stderr, "dravik-arena: the host left %s to this machine, not %s\n",
                         sideName(offer.remoteSide), sideName(side));
            session->leave();
            return 2;
        }
        if (played == 0) printHead();
        if (note.match == 0) {
            if (rows.matches > 0) rows.print();
            rows = MapRows();
            rows.name =
                mapName(printableCopy(offer.record.mapPath)); // the host's, as printable as a record's
        }
        dayLimit = offer.record.dayLimit;
        seed = note.runSeed;
        const int ourSide = offer.remoteSide;
        const auto player = makePlayer(kind, note.seed);
        Progress progress;
        net::HalfOptions options;
        options.waitLimitMs = networkWaitMs;
        int leader = -1; // read off the war as its last command leaves it
        options.applied = [&](const War& w, const Command&) {
            progress.show(rows.name, note.match, note.matches, w.day);
            if (w.warEnd != WarEnd::GoingOn) leader = leaderOf(w);
            return true;
        };
        net::HalfWar half = net::joinWar(*session, offer, *player, options);
        if (!half.why.empty()) {
            std::fprintf(stderr, "\ndravik-arena: the war with the other machine stopped: %s\n",
                         half.why.c_str());
            return 1;
        }
        half.result.leader = leader;
        if (!exchangeTallies(*session, tallyOf(note.match, ourSide, kind, half.result), half.result,
                             rows.players))
            return 1;
        ++played;
        reportWar(rows, note.match, half.result, half.digest, digests);
    }
}

// A watcher's wars: every war the host plays, taken as it stands and followed command by command,
// both sides checked and every digest compared, until the host has no more. Its lines are the
// players' own: a war's line once it ends.
int watchWars(const std::string& address, uint16_t port, const std::string& code, bool digests) {
    std::string why;
    const auto session = net::Session::watch(address, port, code, why);
    if (!session) {
        std::fprintf(stderr, "dravik-arena: %s\n", why.c_str());
        return 1;
    }
    long followed = 0;
    for (;;) {
        net::WarOffer offer;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(networkWaitMs);
        const NextWar next = awaitWar(*session, offer, until, 50);
        if (next == NextWar::Failed) return 1;
        if (next == NextWar::Finished) {
            std::fprintf(stderr, "dravik-arena: followed %ld wars\n", followed);
            return 0;
        }
        arena::MatchNote note;
        if (!arena::decodeMatch(offer.note, note)) {
            std::fprintf(stderr, "dravik-arena: the host's war names no match of the arena\n");
            session->leave();
            return 1;
        }
        const std::string name = mapName(printableCopy(offer.record.mapPath));
        Progress progress;
        net::HalfOptions options;
        options.waitLimitMs = networkWaitMs;
        options.applied = [&](const War& w, const Command&) {
            progress.show(name, note.match, note.matches, w.day);
            return true;
        };
        const net::HalfWar half = net::watchWar(*session, offer, options);
        if (!half.why.empty()) {
            std::fprintf(stderr, "\ndravik-arena: the war stopped: %s\n", half.why.c_str());
            return 1;
        }
        std::fprintf(stderr, "\r%60s\r", "");
        ++followed;
        if (digests) printDigest(name, note.match, half.result.winner, half.result.days, half.digest);
        std::fflush(stdout);
    }
}

// The run's wars on this machine: the table, or with shards only the shard's wars, one line each
// after the head line naming the run.
int playWars(const Run& run) {
    bool recordsKept = true;
    const auto started = std::chrono::steady_clock::now();
    if (run.shards > 0) {
        arena::ShardHead head;
        head.shard = run.shard;
        head.shards = run.shards;
        head.seed = run.seed;
        head.dayLimit = run.dayLimit;
        head.matches = run.matches;
        head.maps = static_cast<long>(run.maps.size());
        for (int p = 0; p < 2; ++p)
            head.players[p] = playerKindName(run.kinds[p]);
        std::vector<std::vector<uint8_t>> maps;
        for (const std::string& map : run.maps) {
            Board board;
            readMapFile(map.c_str(), board);
            maps.push_back(mapBytesOf(board));
        }
        head.mapsDigest = arena::mapsDigestOf(maps);
        std::printf("%s\n", arena::encodeHead(head).c_str());
    } else {
        printHead();
    }
    long played = 0;
    for (std::size_t m = 0; m < run.maps.size(); ++m) {
        const std::string& map = run.maps[m];
        MapRows rows;
        rows.name = mapName(map);
        for (int p = 0; p < 2; ++p)
            rows.players[p] = playerKindName(run.kinds[p]);
        for (long match = 0; match < run.matches; ++match) {
            if (run.shards > 0 &&
                arena::shardOfWar(static_cast<long>(m), match, run.matches, run.shards) != run.shard)
                continue;
            const auto warStarted = std::chrono::steady_clock::now();
            auto board = std::make_unique<Board>();
            readMapFile(map.c_str(), *board);
            const ArenaWar setting = arenaWar(run.seed, match);
            auto red = makePlayer(run.kinds[0], setting.seeds[0]);
            auto blue = makePlayer(run.kinds[1], setting.seeds[1]);
            Progress progress;
            WarRecord record;
            uint64_t digest = 0;
            const WarResult result = playWar(
                std::move(board), *red, *blue, setting.income, static_cast<int>(run.dayLimit),
                [&](const War& war) {
                    progress.show(rows.name, match, run.matches, war.day);
                    if (war.warEnd != WarEnd::GoingOn) digest = warDigest(war);
                },
                run.recordFolder.empty() ? nullptr : &record);
            if (!run.recordFolder.empty()) {
                record.mapPath = map;
                record.commanders[0] = playerKindName(run.kinds[0]);
                record.commanders[1] = playerKindName(run.kinds[1]);
                recordsKept =
                    keepRecord(run.recordFolder, rows.name, match + 1, run.seed, record) && recordsKept;
            }
            ++played;
            if (run.shards > 0) {
                std::fprintf(stderr, "\r%60s\r", "");
                arena::ShardWar war;
                war.map = static_cast<long>(m);
                war.match = match;
                war.name = rows.name;
                war.result = result;
                war.digest = digest;
                war.ms = std::lround(secondsSince(warStarted) * 1000.0);
                std::printf("%s\n", arena::encodeWar(war).c_str());
                std::fflush(stdout);
            } else {
                reportWar(rows, match, result, digest, run.digests);
            }
        }
        if (run.shards == 0) rows.print();
    }
    if (run.shards > 0)
        std::fprintf(stderr, "\r%60s\r", "");
    else
        printEnd(played, run.dayLimit, run.seed, secondsSince(started));
    return recordsKept ? 0 : 1;
}

// The table of a run from its shards' lines, as the run in one process prints it; 2 when the files
// are not every shard of one run, each once and whole.
int mergeWars(const std::vector<std::string>& paths, bool digests) {
    arena::ShardMerge merge;
    std::string why;
    for (const std::string& path : paths) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "dravik-arena: %s: cannot open the shard\n", printableCopy(path).c_str());
            return 2;
        }
        if (!merge.add(path, in, why)) {
            std::fprintf(stderr, "dravik-arena: %s\n", why.c_str());
            return 2;
        }
    }
    arena::MergedRun run;
    if (!merge.finish(run, why)) {
        std::fprintf(stderr, "dravik-arena: %s\n", why.c_str());
        return 2;
    }
    printHead();
    MapRows rows;
    for (const arena::ShardWar& war : run.wars) {
        if (war.match == 0) {
            if (rows.matches > 0) rows.print();
            rows = MapRows();
            rows.name = war.name;
            rows.players[0] = run.head.players[0];
            rows.players[1] = run.head.players[1];
        }
        reportWar(rows, war.match, war.result, war.digest, digests);
    }
    rows.print();
    printEnd(static_cast<long>(run.wars.size()), run.head.dayLimit, run.head.seed, run.seconds);
    return 0;
}

// "K/N": shard K from 0 of N, 1 or more.
bool readShard(const char* text, long& shard, long& shards) {
    const char* slash = std::strchr(text, '/');
    if (!slash) return false;
    const std::string first(text, slash);
    return readNumber(first.c_str(), 0, shard) && readNumber(slash + 1, 1, shards) && shard < shards;
}

// "HOST" or "HOST:PORT", the port from 1 to 65535.
bool readAddress(const char* text, std::string& address, uint16_t& port) {
    const std::string value(text);
    const std::size_t colon = value.find_last_of(':');
    address = value.substr(0, colon);
    port = net::defaultPort;
    if (colon != std::string::npos) {
        long number;
        if (!readNumber(value.c_str() + colon + 1, 1, number) || number > 65535) return false;
        port = static_cast<uint16_t>(number);
    }
    return !address.empty();
}
} // namespace

int main(int argc, char** argv) {
    Run run;
    bool replay = false, mailCheck = false, merge = false, playOptions = false, settingsGiven = false,
         given[2] = {false, false};
    int remoteSide = -1;
    long hostPort = -1;
    std::string joinAddress, watchAddress, code;
    bool codeGiven = false;
    uint16_t joinPort = 0;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        auto option = [&](const char* name) -> const char* {
            const std::size_t length = std::strlen(name);
            return std::strncmp(arg, name, length) == 0 ? arg + length : nullptr;
        };
        if (std::strcmp(arg, "--replay") == 0) {
            replay = true;
            continue;
        }
        if (std::strcmp(arg, "--mail-check") == 0) {
            mailCheck = true;
            continue;
        }
        if (std::strcmp(arg, "--merge") == 0) {
            merge = true;
            continue;
        }
        playOptions = playOptions || (arg[0] == '-' && std::strcmp(arg, "--help") != 0 &&
                                      std::strcmp(arg, "--digests") != 0);
        const char* sideValue = nullptr;
        int side = 0;
        if ((sideValue = option("--red=")))
            side = 0;
        else if ((sideValue = option("--blue=")))
            side = 1;
        if (sideValue) {
            given[side] = true;
            if (std::strcmp(sideValue, "remote") == 0) {
                if (remoteSide >= 0) return refuse("only one side plays on the other machine");
                remoteSide = side;
            } else if (!playerKindByName(sideValue, run.kinds[side])) {
                return refuse(side == 0 ? "unknown red player" : "unknown blue player");
            }
        } else if (const char* value = option("--matches=")) {
            if (!readNumber(value, 1, run.matches)) return refuse("--matches takes a number from 1 on");
            settingsGiven = true;
        } else if (const char* value = option("--seed=")) {
            if (!readNumber(value, 0, run.seed)) return refuse("--seed takes a number from 0 on");
            settingsGiven = true;
        } else if (const char* value = option("--day-limit=")) {
            if (!readNumber(value, 1, run.dayLimit)) return refuse("--day-limit takes a number from 1 on");
            settingsGiven = true;
        } else if (const char* value = option("--record=")) {
            if (!*value) return refuse("--record takes a folder");
            run.recordFolder = value;
        } else if (std::strcmp(arg, "--digests") == 0) {
            run.digests = true;
        } else if (const char* value = option("--shard=")) {
            if (!readShard(value, run.shard, run.shards))
                return refuse("--shard takes K/N: shard K, from 0 to N - 1, of N");
        } else if (const char* value = option("--host=")) {
            if (!readNumber(value, 0, hostPort) || hostPort > 65535)
                return refuse("--host takes a port from 0 to 65535");
        } else if (const char* value = option("--code=")) {
            if (!net::validCode(value)) return refuse("--code takes letters and digits, 1 to 16 of them");
            code = value;
            codeGiven = true;
        } else if (const char* value = option("--join=")) {
            if (!readAddress(value, joinAddress, joinPort)) return refuse("--join takes HOST or HOST:PORT");
        } else if (const char* value = option("--watch=")) {
            if (!readAddress(value, watchAddress, joinPort)) return refuse("--watch takes HOST or HOST:PORT");
        } else if (std::strcmp(arg, "--help") == 0) {
            std::fputs(usage, stdout);
            return 0;
        } else if (arg[0] == '-') {
            return refuse("unknown option");
        } else {
            run.maps.push_back(arg);
        }
    }
    if (mailCheck) {
        if (replay || merge || playOptions || run.digests)
            return refuse("--mail-check takes a turn file and this machine's own only");
        if (run.maps.empty()) return refuse("no turn file given");
        if (run.maps.size() > 2) return refuse("--mail-check takes at most two turn files");
        return checkTurnFile(run.maps[0], run.maps.size() == 2 ? &run.maps[1] : nullptr);
    }
    if (merge) {
        if (replay || mailCheck || playOptions) return refuse("--merge takes shard files and --digests only");
        if (run.maps.empty()) return refuse("no shard given");
        return mergeWars(run.maps, run.digests);
    }
    if (replay) {
        if (playOptions || run.digests) return refuse("--replay takes record files only");
        if (run.maps.empty()) return refuse("no record given");
        return checkRecords(run.maps);
    }
    if (run.shards > 0) {
        if (hostPort >= 0 || !joinAddress.empty() || !watchAddress.empty())
            return refuse("--shard plays its wars on this machine alone");
        if (run.digests)
            return refuse("--shard writes every war's digest in its lines; --merge --digests prints them");
        if (run.maps.size() > static_cast<std::size_t>(arena::mostMaps))
            return refuse("--shard takes at most 100000 maps");
    }
    if (!watchAddress.empty()) {
        if (hostPort >= 0 || !joinAddress.empty()) return refuse("a machine either hosts, joins or watches");
        if (!run.maps.empty() || settingsGiven || !run.recordFolder.empty() || given[0] || given[1])
            return refuse("--watch plays no side and takes the maps and settings from the host");
        if (!codeGiven) return refuse("--watch needs the host's join code: --code=WORD");
        return watchWars(watchAddress, joinPort, code, run.digests);
    }
    if (!joinAddress.empty()) {
        if (hostPort >= 0) return refuse("a machine either hosts or joins");
        if (!run.maps.empty() || settingsGiven || !run.recordFolder.empty())
            return refuse("--join takes the maps and settings from the host");
        if (remoteSide >= 0) return refuse("--join plays its own side; the host's is remote to it");
        if (given[0] && given[1]) return refuse("--join plays one side: --red or --blue");
        if (!codeGiven) return refuse("--join needs the host's join code: --code=WORD");
        const int side = given[0] ? 0 : 1;
        const PlayerKind kind = given[0] || given[1] ? run.kinds[side] : PlayerKind::Computer;
        return joinWars(joinAddress, joinPort, code, given[0] || given[1], side, kind, run.digests);
    }
    if (run.maps.empty()) return refuse("no map given");
    if (hostPort < 0 && codeGiven) return refuse("--code goes with --host or --join");
    if (hostPort < 0 && remoteSide >= 0) return refuse("a remote side plays only with --host");
    if (hostPort >= 0 && remoteSide < 0) {
        if (given[1])
            return refuse("--host: name the side the other machine plays (--red=remote or --blue=remote)");
        remoteSide = 1;
    }
    if (!run.recordFolder.empty()) {
        std::error_code error;
        std::filesystem::create_directories(run.recordFolder, error);
        if (!std::filesystem::is_directory(run.recordFolder))
            return refuse("--record: the folder cannot be made");
    }
    // Every map is read once before the first match, so a bad name stops the run at once.
    for (const std::string& map : run.maps) {
        Board board;
        if (MapRead read = readMapFile(map.c_str(), board); read != MapRead::Read) {
            std::fprintf(stderr, "dravik-arena: %s: %s\n", map.c_str(),
                         read == MapRead::NotFound ? "cannot open the map" : "not a usable map");
            return 2;
        }
    }
    if (hostPort >= 0) return hostWars(run, static_cast<uint16_t>(hostPort), code, remoteSide);

    return playWars(run);
}
