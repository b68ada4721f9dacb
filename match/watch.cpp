// Watching a war between two machines live: a watcher's session on the match screen. The host's war
// is taken in as the joining machine takes it, then every command of both sides is shown as the
// computer's are; the watcher commands nothing, saves and loads nothing, and Esc leaves at once.
#include "match/match.h"
#include "match/screens.h"
#include "match/source.h"

#include "shell/seam.h"
#include "shell/shell.h"
#include "shell/widgets.h"

namespace {
// Esc (or the main menu button) leaves at once, without a question: leaving changes nothing for the
// players. F1 (or the help button) shows the keys; Space sets the view free or has it follow again.
void watchKeys(Match& m) {
    if (m.mainMenuButton.clicked() || (key[KEY_ESC] && escLatch == 0)) {
        escLatch = 1;
        m.watching.left = true;
        m.net.session->leave();
        return;
    }
    if (!key[KEY_ESC]) escLatch = 0;
    if (m.helpButton.clicked() || (key[KEY_F1] && !m.latch.replayHelp)) showWatchHelp();
    m.latch.replayHelp = key[KEY_F1];
    if (key[KEY_SPACE] && !m.latch.pause) m.watching.free = !m.watching.free;
    m.latch.pause = key[KEY_SPACE];
    // The display, frame-rate and music keys work as in a match.
    handleEveryStateKeys(m);
}
} // namespace

void watchTick(Match& m) {
    networkTick(m);
    pollMouse();
    if (m.war.warEnd == WarEnd::GoingOn) watchKeys(m);
    if (m.watching.left) return;
    if (m.watching.free) browseScroll(m);
    // A free view stays where the watcher put it, through the players' moves and hand-overs alike.
    const int scrollX = m.scrollX, scrollY = m.scrollY;
    if (remoteToMove(m))
        sourceTick(m, remoteSource());
    else if (networkPaused(m))
        pausedTick(m);
    if (m.watching.free) {
        m.scrollX = scrollX;
        m.scrollY = scrollY;
    }
    m.cursorTile = m.war.board->tileAt(m.war.cursorX, m.war.cursorY);
    endMatchTick(m);
}

void showWatchHelp() {
    showKeysPage("Watching a war live",
                 {"The war between two machines as it is played: every",
                  "selection, step and strike of both sides, the view following."},
                 {
                     {"Space", "let the view be scrolled freely, and follow again"},
                     {"Arrow keys", "scroll the free view (or the pointer at an edge)"},
                     {"W", "window or full screen"},
                     {"F", "frames a second"},
                     {"V  B  N  M", "music: play, stop, previous song, next song"},
                     {"Esc", "leave; the players' war goes on"},
                 },
                 {"A watcher commands no side, and saves and loads nothing.",
                  "At the war's end its statistics follow, and its record is kept."});
}

WatchScreen::WatchScreen(std::unique_ptr<net::Session> session, const net::WarOffer& offer)
    : unitPictures_(std::make_unique<UnitSpritesHold>()), match_(std::make_unique<Match>()) {
    Match& m = *match_;
    openMatchScreen(m);
    attachSession(m, std::move(session));
    adoptWar(m, offer.record, -1);
}

WatchScreen::~WatchScreen() {
    if (match_) finishMatch(*match_);
}

bool WatchScreen::stepDue() const {
    return tickCount.load() > 0;
}

void WatchScreen::step() {
    watchTick(*match_);
}

void WatchScreen::draw() {
    drawMatchScreen(*match_);
}

bool WatchScreen::finished() const {
    return match_->war.warEnd != WarEnd::GoingOn || match_->watching.left;
}

void WatchScreen::rest() {
    while (!finished() && tickCount.load() <= 0)
        idleUntilTicks(1);
}

void WatchScreen::close() {
    if (!match_->watching.left) closeHistory(*match_);
}

std::unique_ptr<Screen> WatchScreen::next() {
    if (match_->watching.left) return nullptr;
    return std::make_unique<StatisticsScreen>(std::move(match_), std::move(unitPictures_));
}

void playWatchedMatch(std::unique_ptr<net::Session> session, const net::WarOffer& offer) {
    runScreens(std::make_unique<WatchScreen>(std::move(session), offer));
}
