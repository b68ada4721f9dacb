// A record played again without a screen, every digest compared on the way.
#include "rules/replay.h"

#include "rules/digest.h"
#include "rules/fight.h"

#include <algorithm>
#include <memory>

const char* sideName(int player) {
    return player == 0 ? "red" : "blue";
}

// Order matters: the board takes the map and tile size and opens its view before beginWar gets it,
// and restoreWar then overwrites the saved fields; the next-unit search and repair prices are not
// saved fields, so they are set last from the record.
void beginReplay(const WarRecord& record, War& war, SavedViews& views, std::unique_ptr<Board> board) {
    board->loadMapBytes(record.map.data(), record.map.size());
    board->setTileSize(record.start.tileWidth, record.start.tileHeight);
    board->openView();
    beginWar(war, std::move(board), record.income, record.allowedUnits, record.dayLimit);
    restoreWar(war, views, record.start);
    war.nextUnitIndex = record.startNextUnit;
    for (int kind = 0; kind < unitKindCount; ++kind)
        war.repairPrice[kind] = record.startRepairPrice[kind];
}

namespace {
std::string turnOf(int player, int day) {
    return std::string(sideName(player)) + "'s turn on day " + std::to_string(day);
}

// Whether the war ended as the record says.
bool endAgrees(const WarRecord& record, const War& war) {
    switch (record.end) {
    case RecordEnd::CastleTaken:
        return war.warEnd == WarEnd::Over && war.winner == record.winner && war.day == record.endDay;
    case RecordEnd::DayLimit:
        // A day-limit end has no winner (negative) and is matched against the war's day limit, not
        // its current day.
        return war.warEnd == WarEnd::Over && war.winner < 0 && war.dayLimit == record.endDay;
    case RecordEnd::Left:
        return war.warEnd == WarEnd::Left && war.day == record.endDay;
    case RecordEnd::Replaced:
    // A replaced or unfinished record expects the war still going on, on the day it was cut.
    case RecordEnd::GoingOn:
        return war.warEnd == WarEnd::GoingOn && war.day == record.endDay;
    }
    return false;
}
} // namespace

bool playMoreCommands(const WarRecord& record, War& war, const CommandPlay& play, RecordCheck& check,
                      std::size_t most) {
    // The default upTo is the largest size_t, so this is every command of the record.
    const std::size_t count = std::min(play.upTo, record.commands.size());
    for (std::size_t played = 0; check.differs.empty() && static_cast<std::size_t>(check.commands) < count;) {
        // played counts only this call's commands; on reaching most it returns false with check
        // untouched, so the next call resumes at check.commands and check.digests.
        if (played++ == most) return false;
        const Command& command = record.commands[static_cast<std::size_t>(check.commands)];
        if (war.warEnd != WarEnd::GoingOn) {
            check.differs = "the war is over before the record's last command";
            break;
        }
        // Taken before the command is applied, so a message names the turn being played, not the
        // one an EndTurn opens.
        const int player = war.currentPlayer, day = war.day;
        if (!commandFits(war, command, play.withChords) || !checkCommand(war, command)) {
            check.differs =
                "a recorded command (" + commandText(command) + ") is refused in " + turnOf(player, day);
            break;
        }
        if (play.before) play.before(war, command);
        applyCommand(war, command);
        if (command.kind == CommandKind::Attack) fightOut(war);
        if (play.after) play.after(war, command);
        ++check.commands;
        if (command.kind == CommandKind::EndTurn &&
            (check.digests >= record.digests.size() || warDigest(war) != record.digests[check.digests++])) {
            check.differs = "the war differs from the record at the end of " + turnOf(player, day);
            break;
        }
    }
    check.agrees = check.differs.empty();
    return true;
}

RecordCheck playCommands(const WarRecord& record, War& war, const CommandPlay& play) {
    RecordCheck check;
    // A limit of the largest size_t means the whole play ends in this one call.
    playMoreCommands(record, war, play, check, static_cast<std::size_t>(-1));
    return check;
}

RecordCheck checkRecord(const WarRecord& record) {
    War war;
    SavedViews views;
    beginReplay(record, war, views);
    RecordCheck check = playCommands(record, war);
    // The ending is compared only when every command played and every digest agreed.
    if (check.differs.empty() && !endAgrees(record, war))
        check.differs = "the war ends otherwise than recorded";
    check.agrees = check.differs.empty();
    return check;
}
