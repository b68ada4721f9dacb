// The record of a war without a screen: every shipped map's arena war played again to the same end
// with every digest agreeing, and a driver's refused commands left out of it.
#include "ai/headless.h"
#include "rules/replay.h"

#include <gtest/gtest.h>

#include <string>

// Commands in a failure as their text says them.
void PrintTo(const Command& command, std::ostream* out) {
    *out << commandText(command);
}

namespace {

std::unique_ptr<Board> shippedMap(const std::string& name) {
    auto board = std::make_unique<Board>();
    EXPECT_EQ(readMapFile((std::string(RUN_DIR) + "/maps/" + name + ".zem").c_str(), *board), MapRead::Read);
    return board;
}

// A turn the computer plays to the end of its patience is one a record still holds.
static_assert(record::largestTurn == static_cast<std::size_t>(commandsPerTurnLimit));

TEST(ArenaRecord, EveryShippedMapsWarPlaysAgainToTheSameEnd) {
    for (const char* map : {"MicroZem", "TwinFords", "Delta", "Frontier", "Highlands", "Kingdoms"}) {
        auto red = makePlayer(PlayerKind::Computer, 3), blue = makePlayer(PlayerKind::Greedy, 4);
        WarRecord record;
        const WarResult result = playWar(shippedMap(map), *red, *blue, 2000, 25, nullptr, &record);
        const std::vector<uint8_t> bytes = encodeRecord(record);
        WarRecord read;
        std::string why;
        ASSERT_TRUE(decodeRecord(bytes.data(), bytes.size(), read, why)) << map << ": " << why;
        const RecordCheck check = checkRecord(read);
        EXPECT_TRUE(check.agrees) << map << ": " << check.differs;
        EXPECT_EQ(check.commands,
                  result.commands[0] + result.commands[1] - result.refused[0] - result.refused[1])
            << map << ": every applied command, none of the refused";
        EXPECT_EQ(read.end, result.winner < 0 ? RecordEnd::DayLimit : RecordEnd::CastleTaken) << map;
        EXPECT_EQ(read.winner, result.winner) << map;
        EXPECT_EQ(read.endDay, result.days) << map;
    }
}

// Asks for a step with nothing selected (refused) before every EndTurn.
class Fumbler : public Player {
  public:
    Command next(const War&) override {
        fumbled_ = !fumbled_;
        return fumbled_ ? Command::step(1, 0) : Command::endTurn();
    }

  private:
    bool fumbled_ = false;
};

TEST(ArenaRecord, RefusedCommandsAreNotRecorded) {
    Fumbler red, blue;
    WarRecord record;
    const WarResult result = playWar(shippedMap("MicroZem"), red, blue, 1000, 2, nullptr, &record);
    EXPECT_EQ(result.refused[0] + result.refused[1], 4);
    EXPECT_EQ(record.commands, std::vector<Command>(4, Command::endTurn()));
    EXPECT_EQ(record.digests.size(), 4u);
    EXPECT_EQ(record.end, RecordEnd::DayLimit);
    EXPECT_TRUE(checkRecord(record).agrees);
}

} // namespace
