// A record shown on the match screen: the war played again from the record's start, every command
// shown as a computer's turn shows it (each selection, step and strike, the view following), at the
// chosen speed, the digest compared after every EndTurn; and jumps between turns, played again from
// the start at once without drawing.
#include "rules/replay.h"
#include "match/match.h"
#include "match/screens.h"
#include "match/source.h"
#include "rules/digest.h"
#include "rules/fight.h"

#include "shell/seam.h"
#include "shell/shell.h"
#include "shell/widgets.h"

#include <algorithm>

namespace {
// A war that does not play out as recorded (a record of another version of the game, or a damaged
// one whose checksum agreed) is told, and left.
void differs(Match& m) {
    showNotice("The war differs from its record.");
    m.replay.left = true;
}

// After an EndTurn: the digest the record holds for it.
void compareDigest(Match& m) {
    Match::Replay& r = m.replay;
    const auto& digests = m.record.digests;
    if (r.digest >= digests.size() || warDigest(m.war) != digests[r.digest]) differs(m);
    ++r.digest;
}

// The war as the record starts it, the first turn's pace ahead.
void beginFromRecord(Match& m) {
    beginMatchFromRecord(m, m.record);
    m.replay.next = 0;
    m.replay.digest = 0;
    m.replay.wait = computerPace - 1;
    m.replay.ending = false;
    m.replay.held = 0;
    m.replay.keysUp = false;
}

bool recordDone(const Match& m) {
    return m.replay.next >= m.record.commands.size() || m.war.warEnd != WarEnd::GoingOn;
}

// Whether commands are still to be shown: the record is neither left nor at its end.
bool showing(const Match::Replay& r) {
    return !r.ending && !r.over && !r.left;
}

bool anyKeyDown() {
    for (int scancode = 1; scancode < KEY_MAX; ++scancode)
        if (key[scancode]) return true;
    return false;
}

// The record's last position, on the clock: it stays until a key is pressed (a key still held from
// before counts only once it has been let go), or for replayEndTicks.
void holdLastPosition(Match& m, bool ticked) {
    Match::Replay& r = m.replay;
    if (!anyKeyDown())
        r.keysUp = true;
    else if (r.keysUp)
        r.over = true;
    if (ticked && ++r.held >= replayEndTicks) r.over = true;
}

// The record's commands, in order, each after the pace of a computer's (a hand-over longer at 1x),
// the digest compared after every EndTurn. A command the war refuses leaves the record.
class RecordSource final : public CommandSource {
  public:
    bool pausing(Match& m) override {
        Match::Replay& r = m.replay;
        if (r.wait <= 0) return false;
        r.wait -= 1;
        return true;
    }

    std::optional<Command> next(Match& m) override {
        if (recordDone(m)) {
            m.replay.ending = true;
            return std::nullopt;
        }
        return m.record.commands[m.replay.next];
    }

    bool withChords() const override { return true; }

    std::optional<Command> refused(Match& m, const Command&) override {
        differs(m);
        return std::nullopt;
    }

    void shown(Match& m, const Command& command) override {
        Match::Replay& r = m.replay;
        r.next += 1;
        r.wait = computerPace - 1;
        if (command.kind == CommandKind::EndTurn) {
            compareDigest(m);
            if (replaySpeeds[r.speed] == 1) r.wait += replayHandOverTicks;
        }
    }
};

// One tick of the record at 1x, as a computer's turn takes it.
void replayStep(Match& m) {
    sourceTick(m, recordSource());
}

// As fast as the screen draws: the next command whole, its strike fought out, in one pass.
void replayCommandAtOnce(Match& m) {
    Match::Replay& r = m.replay;
    const std::size_t next = r.next;
    r.wait = 0;
    // A strike takes at most two ticks a life point each way; the bound only stops a broken one.
    for (int step = 0; step < 1000 && showing(r); ++step) {
        const bool striking = m.state == MatchState::Strike || m.state == MatchState::CounterStrike;
        if (r.next != next && !striking) break;
        replayStep(m);
        r.wait = 0;
    }
}

// Where turn t begins; t is clamped to the record's turns.
std::size_t turnStart(const Match& m, long turn) {
    const auto& starts = m.replay.turnStarts;
    turn = std::clamp<long>(turn, 0, static_cast<long>(starts.size()) - 1);
    return starts[static_cast<std::size_t>(turn)];
}

// The turn the record stands in: the last one that began at or before the next command.
long currentTurn(const Match& m) {
    const auto& starts = m.replay.turnStarts;
    return static_cast<long>(std::upper_bound(starts.begin(), starts.end(), m.replay.next) - starts.begin()) -
           1;
}
} // namespace

CommandSource& recordSource() {
    static RecordSource source;
    return source;
}

void beginMatchFromRecord(Match& m, const WarRecord& record) {
    SavedViews views;
    beginReplay(record, m.war, views, std::make_unique<BoardView>());
    m.view().attachTileset(m.tilesImage, 40, 40);
    m.view().attachTarget(backBuffer);
    m.scrollX = views.scrollX;
    m.scrollY = views.scrollY;
    m.otherScrollX = views.otherScrollX;
    m.otherScrollY = views.otherScrollY;
    m.history = WarHistory();
    // A record of a loaded war charts from the day it was loaded, as the war did.
    if (record.start.day > 1) restartHistory(m);
    m.state = MatchState::Browse;
    m.attackAsked.reset();
    m.pendingDamage = 0;
    m.strikeStep = 0;
    m.struckKind = -1;
    m.recheckAttack = m.recheckCapture = 1;
    m.cursorTile = m.war.board->tileAt(m.war.cursorX, m.war.cursorY);
}

void startReplay(Match& m, const WarRecord& record) {
    m.record = record;
    m.recording = false;
    m.mapPath = record.mapPath;
    // Both sides are played by the record: the attack question is never asked, as for the computer.
    m.seats.side[0] = m.seats.side[1] = Controller::Computer;
    m.computer = Match::ComputerTurn();
    m.replay = Match::Replay();
    m.replay.shown = true;
    m.replay.turnStarts.push_back(0);
    for (std::size_t i = 0; i + 1 < record.commands.size(); ++i)
        if (record.commands[i].kind == CommandKind::EndTurn) m.replay.turnStarts.push_back(i + 1);
    openMatchScreen(m);
    beginFromRecord(m);
}

void jumpToCommand(Match& m, std::size_t target) {
    beginFromRecord(m);
    Match::Replay& r = m.replay;
    CommandPlay play;
    play.upTo = target;
    play.before = [&m](const War&, const Command& command) {
        if (command.kind == CommandKind::EndTurn) beforeHandOver(m);
    };
    play.after = [&r](const War&, const Command& command) {
        r.next += 1;
        if (command.kind == CommandKind::EndTurn) r.digest += 1;
    };
    if (!playCommands(m.record, m.war, play).agrees) differs(m);
    m.cursorTile = m.war.board->tileAt(m.war.cursorX, m.war.cursorY);
    centreView(m.scrollX, m.scrollY, m.war.cursorX, m.war.cursorY, m.war.board->maxScrollX(),
               m.war.board->maxScrollY());
}

void replayTick(Match& m, bool ticked) {
    Match::Replay& r = m.replay;
    pollMouse();
    ReplayAction actions[10];
    const int count = readReplayActions(m, actions);
    for (int i = 0; i < count && !r.left; ++i) {
        // At the last position only Esc acts: any other key goes on to the statistics.
        if (r.ending && actions[i] != ReplayAction::Leave) continue;
        switch (actions[i]) {
        case ReplayAction::Leave:
            r.left = true;
            break;
        case ReplayAction::Help:
            showReplayHelp();
            break;
        case ReplayAction::Pause:
            r.paused = !r.paused;
            break;
        case ReplayAction::Faster:
            r.speed = std::min(r.speed + 1, replaySpeedCount - 1);
            break;
        case ReplayAction::Slower:
            r.speed = std::max(r.speed - 1, 0);
            break;
        case ReplayAction::TurnAfter:
            jumpToCommand(m, turnStart(m, currentTurn(m) + 1));
            break;
        case ReplayAction::TurnBefore:
            jumpToCommand(m, turnStart(m, currentTurn(m) - 1));
            break;
        case ReplayAction::FirstTurn:
            jumpToCommand(m, turnStart(m, 0));
            break;
        case ReplayAction::LastTurn:
            jumpToCommand(m, m.replay.turnStarts.back());
            break;
        }
    }
    // The display, frame-rate and music keys work as in a match.
    handleEveryStateKeys(m);
    if (r.ending && !r.left) {
        holdLastPosition(m, ticked);
    } else if (!r.paused && !r.left) {
        if (replaySpeeds[r.speed] == 0) {
            replayCommandAtOnce(m);
        } else if (ticked) {
            for (int step = 0; step < replaySpeeds[r.speed] && showing(r); ++step)
                replayStep(m);
        }
    }
    if (ticked) endMatchTick(m);
}

void showKeysPage(const char* title, std::initializer_list<const char*> before,
                  std::initializer_list<std::pair<const char*, const char*>> keys,
                  std::initializer_list<const char*> after) {
    Picture page(createScreenBitmap());
    blitScreen(background, page.get());
    const int gold = colourGold(), brown = colourBrown();
    textout_centre_ex(page.get(), uiFont, title, 400, 90, gold, -1);
    int y = 140;
    for (const char* line : before) {
        textout_ex(page.get(), uiFont, line, 150, y, brown, -1);
        y += 20;
    }
    // The keys in one column, what they do in the next.
    y += 20;
    for (const auto& [keyName, action] : keys) {
        textout_ex(page.get(), uiFont, keyName, 150, y, gold, -1);
        textout_ex(page.get(), uiFont, action, 270, y, brown, -1);
        y += 20;
    }
    y += 20;
    for (const char* line : after) {
        textout_ex(page.get(), uiFont, line, 150, y, brown, -1);
        y += 20;
    }
    textout_centre_ex(page.get(), uiFont, "Press a key to return", 400, 470, gold, -1);
    showScreenForKey(page.get(), 9, 0);
}

void showReplayHelp() {
    showKeysPage(
        "Watching a war again",
        {"The record of a war is played again as it was fought:",
         "every selection, step and strike, the view following."},
        {
            {"Space", "pause, and go on"},
            {"+  and  -", "faster and slower: 1x, 2x, 4x, 8x, top speed"},
            {"PageDown", "to the start of the next turn"},
            {"PageUp", "to the start of the previous turn"},
            {"Home  /  End", "to the first turn  /  the last turn"},
            {"Ctrl+S", "save the war as it stands: a match on the same"},
            {"", "map takes it over with Ctrl+O"},
            {"Esc", "back to where the record was opened"},
        },
        {"No other key of the war acts. At the end of the record", "the statistics of the war follow."});
}

ReplayScreen::ReplayScreen(const WarRecord& record)
    : unitPictures_(std::make_unique<UnitSpritesHold>()), match_(std::make_unique<Match>()) {
    startReplay(*match_, record);
}

ReplayScreen::~ReplayScreen() {
    if (match_) finishMatch(*match_);
}

bool ReplayScreen::topSpeed() const {
    const Match::Replay& r = match_->replay;
    return replaySpeeds[r.speed] == 0 && !r.paused && !r.ending;
}

bool ReplayScreen::stepDue() const {
    return topSpeed() || tickCount.load() > 0;
}

void ReplayScreen::step() {
    replayTick(*match_, tickCount.load() > 0);
}

void takeOverChord(Match& m) {
    if (takeOverAsked()) saveMatchAs(m, takeOverName(m.record));
}

void ReplayScreen::everyPass() {
    if (!finished()) takeOverChord(*match_);
}

void ReplayScreen::draw() {
    drawMatchScreen(*match_);
}

bool ReplayScreen::finished() const {
    const Match::Replay& r = match_->replay;
    return r.over || r.left;
}

void ReplayScreen::rest() {
    // As fast as the screen draws: the next pass at once, with the processor given away once.
    if (topSpeed()) {
        idleOnce();
        return;
    }
    while (!finished() && !topSpeed() && tickCount.load() <= 0)
        idleUntilTicks(1);
}

void ReplayScreen::close() {
    if (!match_->replay.left) closeHistory(*match_);
}

std::unique_ptr<Screen> ReplayScreen::next() {
    if (match_->replay.left) return nullptr;
    return std::make_unique<StatisticsScreen>(std::move(match_), std::move(unitPictures_));
}

void watchRecord(const WarRecord& record) {
    runScreens(std::make_unique<ReplayScreen>(record));
}
