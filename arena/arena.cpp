// dravik-arena: plays headless wars between two players of ai/ on one or more maps, and prints a
// table of how each side fared; keeps the record of each war; checks records by playing them again.
#include "ai/headless.h"
#include "rules/replay.h"
#include "rules/settings.h"

#include <cerrno>
#include <chrono>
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
    "                    [--record=DIR] MAP.zem...\n"
    "       dravik-arena --replay RECORD.dvr...\n"
    "  PLAYER: easy, computer (also normal), hard, greedy, rush, random or idle (default: computer\n"
    "  against greedy)\n"
    "  N: matches per map, 1 or more (default 10); S: the seed of the players' chance and of the\n"
    "  income each match starts with (default 1); D: the last day of a war, 1 or more (default 150)\n"
    "  DIR: the folder that receives the record of every war, one file per war\n"
    "  --replay: plays each record again and checks the war's digest after every turn\n";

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
    int wins = 0, losses = 0, draws = 0, refused = 0, dropped = 0, cutShort = 0;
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
    for (const std::string& file : files) {
        WarRecord record;
        std::string why;
        if (!readRecordFile(file, record, why)) {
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
} // namespace

int main(int argc, char** argv) {
    PlayerKind kinds[2] = {PlayerKind::Computer, PlayerKind::Greedy};
    long matches = 10, seed = 1, dayLimit = 150;
    std::vector<std::string> maps;
    std::string recordFolder;
    bool replay = false, playOptions = false;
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
        playOptions = playOptions || (arg[0] == '-' && std::strcmp(arg, "--help") != 0);
        if (const char* value = option("--red=")) {
            if (!playerKindByName(value, kinds[0])) return refuse("unknown red player");
        } else if (const char* value = option("--blue=")) {
            if (!playerKindByName(value, kinds[1])) return refuse("unknown blue player");
        } else if (const char* value = option("--matches=")) {
            if (!readNumber(value, 1, matches)) return refuse("--matches takes a number from 1 on");
        } else if (const char* value = option("--seed=")) {
            if (!readNumber(value, 0, seed)) return refuse("--seed takes a number from 0 on");
        } else if (const char* value = option("--day-limit=")) {
            if (!readNumber(value, 1, dayLimit)) return refuse("--day-limit takes a number from 1 on");
        } else if (const char* value = option("--record=")) {
            if (!*value) return refuse("--record takes a folder");
            recordFolder = value;
        } else if (std::strcmp(arg, "--help") == 0) {
            std::fputs(usage, stdout);
            return 0;
        } else if (arg[0] == '-') {
            return refuse("unknown option");
        } else {
            maps.push_back(arg);
        }
    }
    if (replay) {
        if (playOptions) return refuse("--replay takes record files only");
        if (maps.empty()) return refuse("no record given");
        return checkRecords(maps);
    }
    if (maps.empty()) return refuse("no map given");
    if (!recordFolder.empty()) {
        std::error_code error;
        std::filesystem::create_directories(recordFolder, error);
        if (!std::filesystem::is_directory(recordFolder))
            return refuse("--record: the folder cannot be made");
    }
    bool recordsKept = true;
    // Every map is read once before the first match, so a bad name stops the run at once.
    for (const std::string& map : maps) {
        Board board;
        if (MapRead read = readMapFile(map.c_str(), board); read != MapRead::Read) {
            std::fprintf(stderr, "dravik-arena: %s: %s\n", map.c_str(),
                         read == MapRead::NotFound ? "cannot open the map" : "not a usable map");
            return 2;
        }
    }

    const auto started = std::chrono::steady_clock::now();
    std::printf("%-12s %-9s %-5s %5s %7s %6s %9s %8s %8s %10s\n", "map", "player", "side", "wins", "losses",
                "draws", "avg-days", "refused", "dropped", "cut-short");
    long played = 0;
    for (const std::string& map : maps) {
        Side sides[2];
        long days = 0;
        std::string name = map.substr(map.find_last_of('/') + 1);
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".zem") == 0) name.resize(name.size() - 4);
        for (long match = 0; match < matches; ++match) {
            auto board = std::make_unique<Board>();
            readMapFile(map.c_str(), *board);
            auto red = makePlayer(kinds[0], static_cast<uint32_t>(seed * 2 + match * 7919));
            auto blue = makePlayer(kinds[1], static_cast<uint32_t>(seed * 2 + 1 + match * 7919));
            // The progress line is written again at most five times a second.
            auto shown = std::chrono::steady_clock::now() - std::chrono::seconds(1);
            // The matches go round the setup's income choices, so that the run sees poor and rich wars.
            const int income = incomeChoices[(seed + match) % incomeChoiceCount];
            WarRecord record;
            const WarResult result = playWar(
                std::move(board), *red, *blue, income, static_cast<int>(dayLimit),
                [&](const War& war) {
                    const auto now = std::chrono::steady_clock::now();
                    if (now - shown < std::chrono::milliseconds(200)) return;
                    shown = now;
                    std::fprintf(stderr, "\r%s: match %ld of %ld, day %d   ", name.c_str(), match + 1,
                                 matches, war.day);
                },
                recordFolder.empty() ? nullptr : &record);
            if (!recordFolder.empty()) {
                record.mapPath = map;
                record.commanders[0] = playerKindName(kinds[0]);
                record.commanders[1] = playerKindName(kinds[1]);
                recordsKept = keepRecord(recordFolder, name, match + 1, seed, record) && recordsKept;
            }
            ++played;
            days += result.days;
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
        std::fprintf(stderr, "\r%60s\r", "");
        for (int p = 0; p < 2; ++p) {
            const Side& side = sides[p];
            std::printf("%-12s %-9s %-5s %5d %7d %6d %9.1f %8d %8d %10d\n", name.c_str(),
                        playerKindName(kinds[p]), p == 0 ? "red" : "blue", side.wins, side.losses, side.draws,
                        static_cast<double>(days) / static_cast<double>(matches), side.refused, side.dropped,
                        side.cutShort);
        }
        std::fflush(stdout);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%ld matches, day limit %ld, seed %ld, in %.1f s (%.1f matches a minute)\n", played, dayLimit,
                seed, seconds, seconds > 0 ? played * 60.0 / seconds : 0.0);
    return recordsKept ? 0 : 1;
}
