// How well the leader at the day limit foretells the winner: plays the meter's wars (the computer
// against itself, the arena's seeds and incomes) on to a later day, reads the leader and the sides'
// standing when the day limit would have ended each war, and compares it with how the war ended.
//
//   leader_check [--matches=N] [--seed=S] [--read-day=D] [--day-limit=L] [--wars] MAP.zem...
//
// One line per map: the wars the later day decides that were still going on at the read day, and in
// how many of them the leader won; with --wars also one line per war with the standing's parts.
#include "ai/headless.h"
#include "rules/leader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
struct Reading {
    bool taken = false;
    int leader = -1;
    long army[2] = {0, 0}, money[2] = {0, 0}, buildings[2] = {0, 0};
    // Beside the standing: the army ten days before, the worth of the units nearer the enemy's castle
    // than their own, and the units each side has killed.
    long armyBefore[2] = {0, 0}, forward[2] = {0, 0}, killed[2] = {0, 0};
};

// The worth of the player's units standing nearer the enemy's castle than their own.
long forwardValue(const War& war, int player) {
    int castle[2][2] = {{0, 0}, {0, 0}};
    for (int y = 0; y < war.board->height(); ++y)
        for (int x = 0; x < war.board->width(); ++x)
            for (int p = 0; p < 2; ++p)
                if (war.board->tileAt(x, y) == RedCastle + p) castle[p][0] = x, castle[p][1] = y;
    long value = 0;
    for (const Unit& unit : war.units[player]) {
        if (unit.alive != 1 || unit.kind < 0 || unit.kind >= unitKindCount) continue;
        const auto distance = [&](int p) {
            return std::abs(unit.x - castle[p][0]) + std::abs(unit.y - castle[p][1]);
        };
        if (distance(player ^ 1) < distance(player)) value += war.unitCost[unit.kind] * unit.life / 100;
    }
    return value;
}

long buildingsOf(const War& war, int player) {
    long count = 0;
    for (int index = 0; index < war.board->cellCount(); ++index)
        count += ownedBy(*war.board->cellAt(index), player);
    return count;
}

bool option(const char* arg, const char* name, long& value) {
    const std::size_t length = std::strlen(name);
    if (std::strncmp(arg, name, length) != 0) return false;
    value = std::strtol(arg + length, nullptr, 10);
    return true;
}
} // namespace

int main(int argc, char** argv) {
    long matches = 3, seed = 1, readDay = 100, dayLimit = 300;
    bool wars = false;
    std::vector<std::string> maps;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (option(arg, "--matches=", matches) || option(arg, "--seed=", seed) ||
            option(arg, "--read-day=", readDay) || option(arg, "--day-limit=", dayLimit))
            continue;
        if (std::strcmp(arg, "--wars") == 0)
            wars = true;
        else
            maps.push_back(arg);
    }
    if (maps.empty() || matches < 1 || readDay < 1 || dayLimit <= readDay) {
        std::fprintf(stderr, "usage: leader_check [--matches=N] [--seed=S] [--read-day=D] [--day-limit=L] "
                             "[--wars] MAP.zem...\n");
        return 2;
    }
    for (const std::string& map : maps) {
        int early = 0, decided = 0, agreed = 0, stillOpen = 0;
        for (long match = 0; match < matches; ++match) {
            auto board = std::make_unique<Board>();
            if (readMapFile(map.c_str(), *board) != MapRead::Read) {
                std::fprintf(stderr, "leader_check: %s: not a usable map\n", map.c_str());
                return 2;
            }
            const ArenaWar setting = arenaWar(seed, match);
            auto red = makePlayer(PlayerKind::Computer, setting.seeds[0]);
            auto blue = makePlayer(PlayerKind::Computer, setting.seeds[1]);
            Reading reading;
            long armyBefore[2] = {0, 0};
            // The war the read day's limit would have ended stands as it does after blue's turn of
            // that day: the hand-over to red runs to its end either way.
            const WarResult result =
                playWar(std::move(board), *red, *blue, setting.income, static_cast<int>(dayLimit),
                        [&](const War& war) {
                            if (war.day == readDay - 9 && war.currentPlayer == 0)
                                for (int p = 0; p < 2; ++p)
                                    armyBefore[p] = armyValue(war, p);
                            if (reading.taken || war.warEnd != WarEnd::GoingOn || war.day <= readDay) return;
                            reading.taken = true;
                            reading.leader = leaderOf(war);
                            for (int p = 0; p < 2; ++p) {
                                reading.army[p] = armyValue(war, p);
                                reading.money[p] = war.money[p];
                                reading.buildings[p] = buildingsOf(war, p);
                                reading.armyBefore[p] = armyBefore[p];
                                reading.forward[p] = forwardValue(war, p);
                                reading.killed[p] = war.unitsKilled[p];
                            }
                        });
            if (!reading.taken)
                ++early;
            else if (result.winner < 0)
                ++stillOpen;
            else {
                ++decided;
                agreed += reading.leader == result.winner;
            }
            if (wars)
                std::printf(
                    "war %s %ld income %d winner %d day %d taken %d leader %d army %ld %ld money %ld %ld "
                    "buildings %ld %ld before %ld %ld forward %ld %ld killed %ld %ld\n",
                    map.c_str(), match + 1, setting.income, result.winner, result.days, reading.taken,
                    reading.leader, reading.army[0], reading.army[1], reading.money[0], reading.money[1],
                    reading.buildings[0], reading.buildings[1], reading.armyBefore[0], reading.armyBefore[1],
                    reading.forward[0], reading.forward[1], reading.killed[0], reading.killed[1]);
            std::fflush(stdout);
        }
        std::printf("%s: %ld wars, %d decided by day %ld, %d decided between day %ld and %ld, the leader won "
                    "%d of them, %d undecided at day %ld\n",
                    map.c_str(), matches, early, readDay, decided, readDay, dayLimit, agreed, stillOpen,
                    dayLimit);
        std::fflush(stdout);
    }
    return 0;
}
