// A war by turn files: two players who are never at the same screen at the same time. This machine
// keeps its own copy of the war (the last turn file it sent or took) in the player's data folder;
// the other side's turns arrive as files, are checked against that copy, and are shown as a record
// shows a war; the person's turn goes out as a file of its own.
#include "match/mail.h"
#include "match/match.h"
#include "match/savefolder.h"
#include "match/screens.h"
#include "match/source.h"
#include "rules/turnfile.h"

#include "shell/screen.h"
#include "shell/shell.h"
#include "shell/widgets.h"

#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <random>
#include <tuple>

namespace {
// Dravik's folder in the player's data folder, "." when there is none.
std::string dataFolder() {
    const std::string folder = savefolder::playerFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    return folder.empty() ? "." : folder;
}

std::string warFolder() {
    return dataFolder() + "/wars";
}

std::string hexOf(uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, value);
    return text;
}

// This machine's copy of a war: "wars/0123456789abcdef-red.dvt", the side the one it plays.
std::string keptName(uint64_t war, int side) {
    return warFolder() + "/" + hexOf(war) + "-" + sideName(side) + ".dvt";
}

// The war saved during this side's turn: "wars/0123456789abcdef-red-saved.dvt".
std::string savedName(uint64_t war, int side) {
    return warFolder() + "/" + hexOf(war) + "-" + sideName(side) + "-saved.dvt";
}

uint64_t newWarIdentity() {
    uint64_t id = 0;
    if (getrandom(&id, sizeof id, 0) != static_cast<ssize_t>(sizeof id)) id = std::random_device()();
    return id;
}

// This machine's own files of a war: its copy and its saved game.
bool readTurnFile(const std::string& path, TurnFile& file) {
    std::string why;
    return ::readTurnFile(path, file, why);
}

// The first command of the last turn before the record's end: where the other side's last turn
// begins in a copy that ends with it.
std::size_t lastTurnStart(const std::vector<Command>& commands) {
    std::size_t start = 0;
    for (std::size_t i = 0; i + 1 < commands.size(); ++i)
        if (commands[i].kind == CommandKind::EndTurn) start = i + 1;
    return start;
}

// A page of lines over the parchment, until a key is pressed.
void showPage(const char* title, const std::vector<std::string>& lines) {
    Picture page(createScreenBitmap());
    blitScreen(background, page.get());
    textout_centre_ex(page.get(), uiFont, title, 400, 120, colourGold(), -1);
    int y = 180;
    for (const std::string& line : lines) {
        textout_centre_ex(page.get(), uiFont, line.c_str(), 400, y, colourBrown(), -1);
        y += 24;
    }
    textout_centre_ex(page.get(), uiFont, "Press a key to return", 400, 470, colourGold(), -1);
    showScreenForKey(page.get(), 9, 0);
}

// The other side's turn, shown at the computer's pace; the checks were made when its file was
// taken, against this same war.
class MailSource final : public CommandSource {
  public:
    bool pausing(Match& m) override {
        if (m.mail.wait <= 0 || m.mail.skip) return false;
        m.mail.wait -= 1;
        return true;
    }
    std::optional<Command> next(Match& m) override {
        if (m.mail.pending.empty()) return std::nullopt;
        const Command command = m.mail.pending.front();
        m.mail.pending.erase(m.mail.pending.begin());
        return command;
    }
    bool checked(const Match&) const override { return true; }
    std::optional<Command> refused(Match&, const Command&) override { return std::nullopt; }
    void shown(Match& m, const Command&) override { m.mail.wait = computerPace - 1; }
};

// A screen of the war as this machine has it, after a file was taken or from the list.
void playMailMatch(const TurnFile& file, int mySide, std::size_t shownFrom) {
    runScreens(std::make_unique<MatchScreen>(file, mySide, shownFrom));
}

bool keep(const TurnFile& file, int mySide) {
    savefolder::makeFolders(warFolder());
    return savefolder::writeReplacing(keptName(file.war, mySide), encodeTurnFile(file));
}

// The settings a new war's first file names, for the player to accept before playing.
std::vector<std::string> settingsOf(const WarRecord& record) {
    std::string units;
    for (int kind = 0; kind < unitKindCount; ++kind)
        if (record.allowedUnits & (1 << kind))
            units += std::string(units.empty() ? "" : ", ") + unitKinds[kind].name;
    return {"Map " + printableCopy(savefolder::cleanMapName(record.mapPath), 40),
            "Income " + std::to_string(record.income) + "$ a building",
            "Day limit " + (record.dayLimit ? std::to_string(record.dayLimit) : std::string("off")),
            "For sale: " + units};
}
} // namespace

// Sets the match up as this machine has the war: the other side's commands before `shownFrom`
// played at once, the rest left to be shown.
void beginMailMatch(Match& m, const TurnFile& file, int mySide, std::size_t shownFrom) {
    m.seats = Seats();
    m.seats.side[mySide] = Controller::Human;
    m.seats.side[1 - mySide] = Controller::Mail;
    m.mail = Match::Mail();
    m.mail.on = true;
    m.mail.war = file.war;
    m.mail.mySide = mySide;
    m.mail.wait = computerPace - 1;
    // The map is named by its file name alone: no path that came in a file is ever opened.
    m.mapPath = savefolder::cleanMapName(file.record.mapPath);
    m.record = file.record;
    m.record.commands.clear();
    m.record.digests.clear();
    m.record.end = RecordEnd::GoingOn;
    m.record.endDay = 0;
    m.record.winner = -1;
    m.recording = true;
    beginMatchFromRecord(m, file.record);
    CommandPlay play;
    play.withChords = false;
    play.upTo = shownFrom;
    play.before = [&m](const War&, const Command& command) {
        if (command.kind == CommandKind::EndTurn) beforeHandOver(m);
    };
    play.after = [&m](const War&, const Command& command) { keepCommand(m, command); };
    playCommands(file.record, m.war, play);
    m.mail.pending.assign(file.record.commands.begin() + static_cast<std::ptrdiff_t>(shownFrom),
                          file.record.commands.end());
    m.cursorTile = m.war.board->tileAt(m.war.cursorX, m.war.cursorY);
    centreView(m.scrollX, m.scrollY, m.war.cursorX, m.war.cursorY, m.war.board->maxScrollX(),
               m.war.board->maxScrollY());
    m.recheckAttack = m.recheckCapture = 1;
}

std::string turnFolder() {
    return dataFolder() + "/turns";
}

void startMailWar(Match& m, const std::string& mapPath, int income, int allowedUnits, int dayLimit,
                  const Seats& seats) {
    startMatch(m, mapPath, income, allowedUnits, dayLimit, seats);
    makeMailWar(m, newWarIdentity());
}

void makeMailWar(Match& m, uint64_t war) {
    m.mail = Match::Mail();
    m.mail.on = true;
    m.mail.war = war;
    m.mail.mySide = m.seats.side[0] == Controller::Human ? 0 : 1;
    // Both machines keep the same record: the map by its clean file name, no path of this machine.
    m.record.mapPath = savefolder::cleanMapName(m.mapPath);
    // The starter playing blue sends red its war at once: red moves first. Playing red, it keeps
    // the war as it begins, which waits for its first turn until that goes out.
    if (m.mail.mySide == 1)
        sendTurn(m, Command::endTurn(), 1, 0);
    else
        keep(TurnFile{war, 0, m.record}, 0);
}

bool mailToMove(const Match& m) {
    return m.mail.on && m.war.warEnd == WarEnd::GoingOn &&
           m.seats.side[m.war.currentPlayer] == Controller::Mail && (!m.mail.pending.empty() || striking(m));
}

bool mailWaiting(const Match& m) {
    return m.mail.on && m.war.warEnd == WarEnd::GoingOn &&
           m.seats.side[m.war.currentPlayer] == Controller::Mail && m.mail.pending.empty() && !striking(m);
}

void mailTick(Match& m) {
    if (key[KEY_SPACE]) m.mail.skip = true;
    if (!m.mail.skip) {
        sourceTick(m, mailSource());
        return;
    }
    // The rest of the other side's turn at once, its strikes fought out; the bound only stops a
    // broken one.
    for (int step = 0; step < 100000 && mailToMove(m); ++step)
        sourceTick(m, mailSource());
}

CommandSource& mailSource() {
    static MailSource source;
    return source;
}

void sendTurn(Match& m, const Command& command, int mover, int day) {
    if (!m.mail.on || mover != m.mail.mySide) return;
    if (command.kind != CommandKind::EndTurn && m.war.warEnd == WarEnd::GoingOn) return;
    // A turn that ended the war goes to the other side all the same: it sees the end on opening it.
    const bool over = m.war.warEnd != WarEnd::GoingOn;
    TurnFile file{m.mail.war, over ? 1 - mover : m.war.currentPlayer, m.record};
    const std::string folder = turnFolder();
    const std::string name = savefolder::cleanMapName(m.mapPath);
    const std::string base = name.ends_with(".zem") ? name.substr(0, name.size() - 4) : name;
    // An empty first file of a war the starter plays blue in holds no turn: it is day 0's.
    const std::string fileName =
        base + "-day" + std::to_string(m.record.commands.empty() ? 0 : day) + "-" + sideName(mover) + ".dvt";
    const std::vector<uint8_t> bytes = encodeTurnFile(file);
    const bool written =
        savefolder::makeFolders(folder) && savefolder::writeReplacing(folder + "/" + fileName, bytes);
    keep(file, m.mail.mySide);
    m.mail.sent = fileName;
    m.mail.sentFolder = folder;
    if (!written) {
        showNotice("The turn file could not be written.");
        return;
    }
    const std::string other = sideName(1 - mover);
    showPage("Your turn is written",
             {"The turn file", fileName, "is in the folder", printableCopy(folder, 60),
              "Send it to the other player (" + other + "),", "who opens it with Dravik."});
}

TurnOpening openTurnFile(const std::string& path, TurnFile& file, int& mySide, std::size_t& shownFrom) {
    std::string why;
    if (!::readTurnFile(path, file, why))
        return {false, access(path.c_str(), R_OK) == 0 ? "This file is damaged."
                                                       : "This turn file cannot be opened."};
    // The war as this machine has it, under either side's name.
    TurnFile mine;
    bool haveMine = false;
    for (int side = 0; side < 2 && !haveMine; ++side)
        if (readTurnFile(keptName(file.war, side), mine)) {
            mySide = side;
            haveMine = true;
        }
    if (!haveMine) mySide = file.next;
    const TurnCheck check = checkTurn(haveMine ? &mine : nullptr, file, mySide);
    if (!check.accepted) return {false, check.why};
    shownFrom = haveMine ? mine.record.commands.size() : 0;
    return {true, "", !haveMine};
}

void takeTurnFile(const std::string& path) {
    TurnFile file;
    int mySide = 0;
    std::size_t shownFrom = 0;
    const TurnOpening opening = openTurnFile(path, file, mySide, shownFrom);
    if (!opening.taken) {
        showNotice(opening.why);
        return;
    }
    if (opening.newWar) {
        const std::vector<std::string> lines = settingsOf(file.record);
        const auto underlay = [&lines, mySide] {
            blitScreen(background, backBuffer);
            textout_centre_ex(backBuffer, uiFont, "A new war by turn files", 400, 40, colourGold(), -1);
            textprintf_centre_ex(backBuffer, uiFont, 400, 70, colourBrown(), -1, "You play %s",
                                 sideName(mySide));
            int y = 100;
            for (const std::string& line : lines) {
                textout_centre_ex(backBuffer, uiFont, line.c_str(), 400, y, colourBrown(), -1);
                y += 20;
            }
        };
        if (!askYesNo("Play this war?", underlay)) return;
    }
    keep(file, mySide);
    playMailMatch(file, mySide, shownFrom);
}

std::vector<WaitingWar> warsWaiting() {
    std::vector<WaitingWar> wars;
    DIR* folder = opendir(warFolder().c_str());
    if (!folder) return wars;
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        if (!name.ends_with(".dvt")) continue;
        const bool red = name.ends_with("-red.dvt"), blue = name.ends_with("-blue.dvt");
        if (!red && !blue) continue;
        TurnFile file;
        const std::string path = warFolder() + "/" + name;
        if (!readTurnFile(path, file)) continue;
        const int side = red ? 0 : 1;
        if (file.next != side || file.record.end != RecordEnd::GoingOn) continue;
        int day = file.record.start.day;
        int turns = 0;
        for (const Command& command : file.record.commands)
            if (command.kind == CommandKind::EndTurn) ++turns;
        day += (turns + (file.record.start.currentPlayer == 1 ? 1 : 0)) / 2;
        wars.push_back({path, savefolder::cleanMapName(file.record.mapPath), side, day});
    }
    closedir(folder);
    // By map, then the oldest turn first: the same order every time the page opens.
    std::sort(wars.begin(), wars.end(), [](const WaitingWar& a, const WaitingWar& b) {
        return std::tie(a.map, a.day, a.path) < std::tie(b.map, b.day, b.path);
    });
    return wars;
}

void resumeWar(const std::string& keptPath) {
    TurnFile file;
    if (!readTurnFile(keptPath, file)) {
        showNotice("This file is damaged.");
        return;
    }
    // This machine's own copy, played again through every check before it is shown.
    War war;
    SavedViews views;
    beginReplay(file.record, war, views);
    CommandPlay play;
    play.withChords = false;
    if (!playCommands(file.record, war, play).agrees || war.warEnd != WarEnd::GoingOn) {
        showNotice("This file is damaged.");
        return;
    }
    const std::size_t from = lastTurnStart(file.record.commands);
    playMailMatch(file, file.next, from);
}

void playMailWar(const std::string& mapPath, int income, int allowedUnits, int dayLimit, const Seats& seats) {
    runScreens(std::make_unique<MatchScreen>(mapPath, income, allowedUnits, dayLimit, seats, true));
}

void saveMailWar(Match& m) {
    if (!personToMove(m)) {
        showNotice("This war waits for a turn file.");
        return;
    }
    const std::string name = savedName(m.mail.war, m.mail.mySide);
    if (access(name.c_str(), F_OK) == 0 && !askYesNo("Overwrite existing savegame?")) {
        showNotice("Saving was cancelled.");
        return;
    }
    const TurnFile file{m.mail.war, m.mail.mySide, m.record};
    const bool written =
        savefolder::makeFolders(warFolder()) && savefolder::writeReplacing(name, encodeTurnFile(file));
    showNotice(written ? "Game saved." : "Saving failed.");
}

void loadMailWar(Match& m) {
    const std::string name = savedName(m.mail.war, m.mail.mySide);
    if (access(name.c_str(), F_OK) != 0) {
        showNotice("No savegame found.");
        return;
    }
    if (!askYesNo("Load saved game?")) {
        showNotice("Loading was cancelled.");
        return;
    }
    TurnFile saved, mine;
    if (!readTurnFile(name, saved) || !readTurnFile(keptName(m.mail.war, m.mail.mySide), mine)) {
        showNotice("The savegame could not be read.");
        return;
    }
    const TurnCheck check = checkSavedTurn(mine, saved, m.mail.mySide);
    if (!check.accepted) {
        showNotice(check.why);
        return;
    }
    beginMailMatch(m, saved, m.mail.mySide, saved.record.commands.size());
    showNotice("Game was loaded successfully.");
}
