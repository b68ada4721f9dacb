// The record of the match's war: begun with the war or the load that replaced it, each command the
// war applied kept in order, and written to the player's folder of records when the war ends.
#include "match/match.h"
#include "match/savefolder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace {
// "human", "remote" (played at the other machine), "turn file" (played by turn files), or the computer with
// its level: "computer:easy", "computer:normal", "computer:hard".
std::string controllerName(Controller controller, Level level) {
    if (controller == Controller::Remote) return "remote";
    if (controller == Controller::Mail) return "turn file";
    if (controller != Controller::Computer) return "human";
    return std::string("computer:") + levelNames[static_cast<int>(level)];
}

// A record that cannot be written is told on standard error; the match goes on as if it had been.
// Its name comes from mapPath (fileNameMap).
void writeRecord(const WarRecord& record, const std::string& mapPath) {
    const std::string folder = replayFolder();
    if (folder.empty() || !savefolder::makeFolders(folder)) {
        std::fprintf(stderr, "Dravik: the record of this war was not kept: the folder %s cannot be made\n",
                     folder.empty() ? "of records" : folder.c_str());
        return;
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const std::string first = savefolder::recordNameIn(folder, mapPath, local);
    // Two wars ended within the same second (a load that replaced a war, say) keep a record each.
    std::string name = first;
    for (int again = 2; access(name.c_str(), F_OK) == 0; ++again)
        name = first.substr(0, first.size() - 4) + "-" + std::to_string(again) + ".dvr";
    if (!savefolder::writeReplacing(name, encodeRecord(record)))
        std::fprintf(stderr, "Dravik: the record of this war was not kept: %s: %s\n", name.c_str(),
                     std::strerror(errno));
}
} // namespace

std::string replayFolder() {
    const std::string player = savefolder::playerFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    return player.empty() ? player : player + "/replays";
}

void beginRecording(Match& m, std::vector<uint8_t> map) {
    if (!m.recording) return;
    const SavedViews views{m.scrollX, m.scrollY, m.otherScrollX, m.otherScrollY};
    m.record = beginRecord(m.war, views, std::move(map), m.mapPath,
                           controllerName(m.seats.side[0], m.seats.level[0]),
                           controllerName(m.seats.side[1], m.seats.level[1]));
}

void keepCommand(Match& m, const Command& command) {
    if (!m.recording || m.record.end != RecordEnd::GoingOn) return;
    recordCommand(m.record, command, m.war);
    if (m.record.end != RecordEnd::GoingOn) writeRecord(m.record, fileNameMap(m));
}

void recordLoad(Match& m, int dayBefore) {
    if (!m.recording) return;
    if (m.record.end == RecordEnd::GoingOn) {
        recordReplaced(m.record, dayBefore);
        writeRecord(m.record, fileNameMap(m));
    }
    beginRecording(m, m.record.map);
}

Outcome applyKept(Match& m, const Command& command) {
    const int mover = m.war.currentPlayer;
    const int day = m.war.day;
    const std::size_t kept = m.record.commands.size();
    const Outcome outcome = applyCommand(m.war, command);
    keepCommand(m, command);
    // Kept once, told once: the other machine hears of each command as the record gains it.
    if (m.record.commands.size() > kept) {
        tellSession(m, command, mover);
        sendTurn(m, command, mover, day);
    }
    return outcome;
}
