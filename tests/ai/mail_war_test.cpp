// Whole seeded wars by turn files: two computer players, each with its own data folder, who never
// share a war in memory. Each turn goes out as a file into the other's folder; the other takes it
// only when the receiving machine's check does, keeps it as its own copy, plays the war again from
// it and answers with its own turn. Every war ends as the arena plays the same seeded war in one
// process: the same commands, the same digest, winner and day.
#include "ai/headless.h"
#include "rules/digest.h"
#include "rules/replay.h"
#include "rules/turnfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

// Commands in a failure as their text says them (defined with the record's tests).
void PrintTo(const Command& command, std::ostream* out);

namespace {
constexpr uint64_t warId = 0x3a11ba95c0ffee01;

std::unique_ptr<Board> shippedMap(const std::string& name) {
    auto board = std::make_unique<Board>();
    EXPECT_EQ(readMapFile((std::string(RUN_DIR) + "/maps/" + name + ".zem").c_str(), *board), MapRead::Read);
    return board;
}

// How a war ended, as both ways of playing it must agree on.
struct WarEnding {
    uint64_t digest = 0;
    int winner = -1;
    int days = 0;
    std::vector<Command> commands;
};

// The arena's war number `match` of a run with the seed, played in one process as the arena plays it.
WarEnding inOneProcess(const std::string& map, const PlayerKind kinds[2], long seed, long match,
                       int dayLimit) {
    const ArenaWar setting = arenaWar(seed, match);
    auto red = makePlayer(kinds[0], setting.seeds[0]), blue = makePlayer(kinds[1], setting.seeds[1]);
    WarEnding ending;
    WarRecord record;
    const WarResult result = playWar(
        shippedMap(map), *red, *blue, setting.income, dayLimit,
        [&](const War& war) {
            if (war.warEnd != WarEnd::GoingOn) ending.digest = warDigest(war);
        },
        &record);
    ending.winner = result.winner;
    ending.days = result.days;
    ending.commands = record.commands;
    return ending;
}

void writeFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

// One side of a war by turn files: its data folder (its own copy of the war and the files that
// come to it) and its player, the only thing it keeps between turns besides the folder.
struct MailSide {
    int side;
    fs::path folder;
    std::unique_ptr<Player> player;

    fs::path kept() const { return folder / (std::string("war-") + sideName(side) + ".dvt"); }
};

// Plays its turn on the war as its own copy has it, keeps the file it sends as its copy, and puts
// the file into the other side's folder.
std::vector<uint8_t> playAndSend(MailSide& me, const MailSide& other, War& war, WarRecord& record,
                                 const std::string& name) {
    playTurn(war, *me.player, [&](const Command& command) { recordCommand(record, command, war); });
    // As the game writes it: whose turn the war stands at once this one is over.
    const std::vector<uint8_t> bytes = encodeTurnFile(TurnFile{warId, war.currentPlayer, record});
    writeFile(me.kept(), bytes);
    writeFile(other.folder / name, bytes);
    return bytes;
}

// The file that came into the side's folder, checked against its own copy (none for a new war's
// first file), kept in its place, and the war played again from it with every check. False when
// anything is refused.
bool take(const MailSide& me, const std::string& name, TurnFile& file, War& war, TurnCheck& check) {
    std::string why;
    const fs::path incoming = me.folder / name;
    EXPECT_TRUE(readTurnFile(incoming.string(), file, why)) << why;
    TurnFile mine;
    const bool haveMine = fs::exists(me.kept());
    if (haveMine) {
        EXPECT_TRUE(readTurnFile(me.kept().string(), mine, why)) << why;
    }
    check = checkTurn(haveMine ? &mine : nullptr, file, me.side);
    EXPECT_TRUE(check.accepted) << sideName(me.side) << " refused " << name << ": " << check.why;
    if (!check.accepted) return false;
    EXPECT_EQ(check.newWar, !haveMine);
    fs::rename(incoming, me.kept());
    war = War();
    SavedViews views;
    beginReplay(file.record, war, views);
    CommandPlay play;
    play.withChords = false;
    const RecordCheck replay = playCommands(file.record, war, play);
    EXPECT_TRUE(replay.agrees) << sideName(me.side) << " playing " << name << " again: " << replay.differs;
    return replay.agrees;
}

// The same war by turn files between two folders under `scratch`; red starts it. Every file sent
// is handed to `sent`, in order.
WarEnding byTurnFiles(const std::string& map, const PlayerKind kinds[2], long seed, long match, int dayLimit,
                      const fs::path& scratch, std::vector<std::vector<uint8_t>>& sent) {
    const ArenaWar setting = arenaWar(seed, match);
    MailSide sides[2] = {{0, scratch / "red", makePlayer(kinds[0], setting.seeds[0])},
                         {1, scratch / "blue", makePlayer(kinds[1], setting.seeds[1])}};
    for (const MailSide& side : sides)
        fs::create_directories(side.folder);
    WarEnding ending;

    // Red's machine starts the war on its map, as a new war on it starts, and plays the first turn.
    // Its board opens its view as the game's does: the record's start holds the view's size, which
    // the arena's boards without a screen leave at 0 and no rule reads.
    War war;
    std::unique_ptr<Board> board = shippedMap(map);
    board->openView();
    beginWar(war, std::move(board), setting.income, 127, dayLimit);
    WarRecord record = beginRecord(war, firstViews(*war.board), mapBytesOf(*war.board), map + ".zem",
                                   "computer", "computer");
    int mover = 0;
    for (int turn = 1;; ++turn) {
        const std::string name = map + "-turn" + std::to_string(turn) + ".dvt";
        sent.push_back(playAndSend(sides[mover], sides[1 - mover], war, record, name));
        mover = 1 - mover;
        TurnFile file;
        TurnCheck check;
        if (!take(sides[mover], name, file, war, check)) return ending;
        EXPECT_EQ(check.day, war.day);
        if (check.over) {
            ending.digest = warDigest(war);
            ending.winner = war.winner;
            ending.days = war.day > dayLimit ? dayLimit : war.day;
            ending.commands = file.record.commands;
            return ending;
        }
        record = file.record;
    }
}

class MailWar : public ::testing::Test {
  protected:
    void SetUp() override {
        scratch_ = fs::temp_directory_path() / ("dravik-mail-war-" + std::to_string(getpid()));
        fs::remove_all(scratch_);
    }
    void TearDown() override { fs::remove_all(scratch_); }
    fs::path scratch_;
};

TEST_F(MailWar, SeededWarsEndAsInOneProcess) {
    struct Case {
        const char* map;
        PlayerKind red, blue;
        long seed, match;
        int dayLimit;
    };
    // The arena's default pair both ways round on MicroZem, poor and rich, and two computers there;
    // two computers on the largest map to a short day limit.
    const Case cases[] = {
        {"MicroZem", PlayerKind::Computer, PlayerKind::Greedy, 1, 0, 150},
        {"MicroZem", PlayerKind::Greedy, PlayerKind::Computer, 2, 1, 150},
        {"MicroZem", PlayerKind::Computer, PlayerKind::Computer, 3, 0, 150},
        {"Kingdoms", PlayerKind::Computer, PlayerKind::Computer, 1, 0, 20},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.map) + " " + playerKindName(c.red) + "-" +
                                 playerKindName(c.blue) + " seed " + std::to_string(c.seed) + " match " +
                                 std::to_string(c.match);
        const PlayerKind kinds[2] = {c.red, c.blue};
        const WarEnding local = inOneProcess(c.map, kinds, c.seed, c.match, c.dayLimit);
        std::vector<std::vector<uint8_t>> sent;
        const WarEnding mailed = byTurnFiles(c.map, kinds, c.seed, c.match, c.dayLimit,
                                             scratch_ / std::to_string(&c - cases), sent);
        EXPECT_NE(local.digest, 0u) << what;
        EXPECT_EQ(mailed.digest, local.digest) << what;
        EXPECT_EQ(mailed.winner, local.winner) << what;
        EXPECT_EQ(mailed.days, local.days) << what;
        EXPECT_EQ(mailed.commands, local.commands) << what;
        std::printf("%s: day %d, %s, %zu commands, %zu turn files, the last %zu bytes\n", what.c_str(),
                    mailed.days, mailed.winner < 0 ? "undecided" : sideName(mailed.winner),
                    mailed.commands.size(), sent.size(), sent.empty() ? std::size_t{0} : sent.back().size());
    }
}

// What dravik-arena --mail-check says of a file, and its exit status.
struct Said {
    int status = -1;
    std::string line;
};

Said mailCheck(const std::string& arguments) {
    Said said;
    FILE* out = popen((std::string(ARENA) + " --mail-check " + arguments + " 2>&1").c_str(), "r");
    if (!out) return said;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, out))
        said.line += buffer;
    const int status = pclose(out);
    said.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return said;
}

// The files of a MicroZem war (red takes blue's castle on day 21) looked at without a screen: what
// each holds, and whether it continues this machine's copy; damaged, missing and far too large files.
TEST_F(MailWar, TheCheckWithoutAScreenSaysWhatAFileHoldsAndWhetherItContinuesMine) {
    const PlayerKind kinds[2] = {PlayerKind::Computer, PlayerKind::Greedy};
    std::vector<std::vector<uint8_t>> sent;
    ASSERT_EQ(byTurnFiles("MicroZem", kinds, 1, 0, 150, scratch_ / "war", sent).winner, 0);
    ASSERT_GE(sent.size(), 4u);
    const fs::path folder = scratch_ / "files";
    fs::create_directories(folder);
    auto put = [&](const char* name, const std::vector<uint8_t>& bytes) {
        writeFile(folder / name, bytes);
        return "'" + (folder / name).string() + "'";
    };
    const std::string first = put("first.dvt", sent[0]), second = put("second.dvt", sent[1]),
                      last = put("last.dvt", sent.back()),
                      beforeLast = put("before.dvt", sent[sent.size() - 2]);
    std::vector<uint8_t> flipped = sent[1];
    flipped[flipped.size() / 2] ^= 0x10;
    // A name with an escape in it is printed with a '?' in its place.
    const std::string damaged = put("dam\x1b[2Jaged.dvt", flipped);
    const std::string huge = "'" + (folder / "huge.dvt").string() + "'";
    { std::ofstream(folder / "huge.dvt").put('D'); }
    fs::resize_file(folder / "huge.dvt", (std::size_t{64} << 20) + 1); // sparse: no disk taken

    struct Case {
        std::string arguments;
        int status;
        std::string ends; // how the line ends, after the file's name
    };
    const Case cases[] = {
        {second + " " + first, 0,
         ": MicroZem.zem, blue's turn of day 1, 6 commands, red plays next; continues " +
             (folder / "first.dvt").string() + "\n"},
        {first, 0,
         ": MicroZem.zem, red's turn of day 1, 3 commands, blue plays next; the first turn of a new war\n"},
        {last + " " + beforeLast, 0,
         ": MicroZem.zem, red's turn of day 21, 1254 commands, the war ended: red won on day 21; continues " +
             (folder / "before.dvt").string() + "\n"},
        {first + " " + second, 1,
         "; does not continue " + (folder / "second.dvt").string() + ": This turn was already played.\n"},
        {second, 0, "; not a new war's first turn: This file holds a command blue could not give.\n"},
        {damaged, 1, "dam?[2Jaged.dvt: damaged: its checksum does not match\n"},
        {second + " " + damaged, 1,
         "; " + (folder / "dam?[2Jaged.dvt").string() + ": damaged: its checksum does not match\n"},
        {"'" + (folder / "nothing.dvt").string() + "'", 1,
         "nothing.dvt: cannot be read: No such file or directory\n"},
        {huge, 1, "huge.dvt: not a Dravik turn file: far larger than any turn file\n"},
    };
    for (const Case& c : cases) {
        const Said said = mailCheck(c.arguments);
        EXPECT_EQ(said.status, c.status) << c.arguments << "\n" << said.line;
        EXPECT_TRUE(said.line.ends_with(c.ends)) << c.arguments << "\n"
                                                 << said.line << "expected the end:\n"
                                                 << c.ends;
        EXPECT_EQ(std::count(said.line.begin(), said.line.end(), '\n'), 1) << c.arguments;
    }
}
} // namespace
