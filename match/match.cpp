// The match record's life: the prologue, the match screen with its logic tick, and the end.
#include "match/match.h"

#include "match/screens.h"
#include "match/source.h"
#include "shell/seam.h"
#include "shell/shell.h"

#include <random>

void openMatchScreen(Match& m) {
    pollMouse();

    m.playlist = std::make_unique<Playlist>();
    m.playlist->play();

    m.lifebarImage = loadImage("lifebar.tga");
    m.lifebarBigImage = loadImage("lifebarBig.tga");
    m.frameCount = 0;
    m.fps = 36;
    m.fpsCountdown = 35;
    m.latch = Match::Latches();

    m.parkButton = ImageButton(370, 520, 450, 490, "park1.tga", "park2.tga");
    m.attackButton = ImageButton(370, 520, 500, 540, "attackbutton1.tga", "attackbutton2.tga");
    m.noAttackButton = ImageButton(370, 520, 500, 540, "noattackbutton.tga", nullptr);
    m.moveButton = ImageButton(370, 520, 450, 490, "movebutton1.tga", "movebutton2.tga");
    m.noMoveButton = ImageButton(370, 520, 450, 490, "nomovebutton.tga", nullptr);
    m.captureButton = ImageButton(370, 520, 550, 590, "capture1.tga", "capture2.tga");
    m.noCaptureButton = ImageButton(370, 520, 550, 590, "nocapture.tga", nullptr);
    m.endRoundButton = ImageButton(640, 790, 450, 490, "endround1.tga", "endround2.tga");
    m.helpButton = ImageButton(640, 790, 500, 540, "help1.tga", "help2.tga");
    m.buyButton = ImageButton(370, 520, 450, 490, "buy1.tga", "buy2.tga");
    m.cancelButton = ImageButton(370, 520, 450, 490, "cancel1.tga", "cancel2.tga");
    m.mainMenuButton = ImageButton(640, 790, 550, 590, "mainmenu1.tga", "mainmenu2.tga");
    m.noParkButton = ImageButton(370, 520, 450, 490, "nopark.tga", nullptr);
    m.noEndRoundButton = ImageButton(640, 790, 450, 490, "noendround.tga", nullptr);
    m.noBuyButton = ImageButton(370, 520, 450, 490, "nobuy.tga", nullptr);
    m.noCancelButton = ImageButton(370, 520, 450, 490, "nocancel.tga", nullptr);
    m.mapArea = Hotspot(0, 800, 0, 440);
    m.nextUnitArea = Hotspot(132, 240, 450, 588);

    m.frameImage = loadImage("rahmen.tga");
    m.state = MatchState::Browse;
    m.scrollX = m.scrollY = m.otherScrollX = m.otherScrollY = 0;
    m.history = WarHistory();

    m.infoImage = loadImage("info.tga");
    m.tilesImage = loadImage("tiles.tga");
    m.reachTilesImage = makeReachTiles(m.tilesImage);

    m.canAttack = 0;
    m.recheckAttack = 1;
    m.canCapture = 0;
    m.recheckCapture = 1;
    m.pendingDamage = 0;
    m.strikeStep = 0;
}

void startMatch(Match& m, const std::string& mapPath, int income, int allowedUnits, int dayLimit,
                const Seats& seats) {
    m.mapPath = mapPath;
    m.seats = seats;
    stopThinking(m);
    m.computer = Match::ComputerTurn();
    // A fresh seed for every war, so that two wars against the computer differ.
    m.computer.seed = std::random_device()();
    openMatchScreen(m);
    // The war itself: settings, no units, prices, red paid, day 1.
    beginWar(m.war, std::make_unique<BoardView>(mapPath), income, allowedUnits, dayLimit);
    m.view().attachTileset(m.tilesImage, 40, 40);
    m.view().attachTarget(backBuffer);

    // Each player's first view is centred on its castle (the last one found in row order).
    const SavedViews views = firstViews(*m.war.board);
    m.scrollX = views.scrollX;
    m.scrollY = views.scrollY;
    m.otherScrollX = views.otherScrollX;
    m.otherScrollY = views.otherScrollY;
    beginRecording(m, mapBytesOf(*m.war.board));
}

namespace {
void browseTick(Match& m) {
    browseScroll(m);
    browseMapClick(m);
    browseNextUnit(m);
    attackEntry(m);
    captureAction(m);
    browseMoveEntry(m);
    buyEntry(m);
    endRoundEntry(m);
    handleHiddenChords(m);
}

void stateWork(Match& m) {
    switch (m.state) {
    case MatchState::Browse:
        browseTick(m);
        break;
    case MatchState::Move:
        moveTick(m);
        break;
    case MatchState::PickTarget:
        pickTargetTick(m);
        break;
    case MatchState::Strike:
        strikeTick(m);
        break;
    case MatchState::CounterStrike:
        counterStrikeTick(m);
        break;
    case MatchState::Buy:
        buyTick(m);
        break;
    case MatchState::EndRound:
        endRoundTick(m);
        break;
    }
}
} // namespace

void runLogicTick(Match& m) {
    networkTick(m);
    handleMainMenuKey(m);
    handleEveryStateKeys(m);
    pollMouse();
    if (m.recheckAttack) {
        m.recheckAttack = 0;
        recomputeAttack(m);
    }
    if (m.recheckCapture) {
        m.recheckCapture = 0;
        recomputeCapture(m);
    }
    handleHelpKey(m);
    m.cursorTile = m.war.board->tileAt(m.war.cursorX, m.war.cursorY);
    // The side to move is played by the computer or by the person at the keyboard; a computer
    // plays nothing more once the war has ended in this tick (the way back to the menu was chosen).
    if (personToMove(m))
        stateWork(m);
    else if (computerToMove(m))
        sourceTick(m, computerSource());
    else if (remoteToMove(m))
        sourceTick(m, remoteSource());
    else if (mailToMove(m))
        mailTick(m);
    else if (networkPaused(m))
        pausedTick(m);
    endMatchTick(m);
}

void endMatchTick(Match& m) {
    // Frame-rate sample once a second of match time; the jukebox checks its song then too.
    if (m.fpsCountdown > 0) {
        m.fpsCountdown -= 1;
    } else {
        m.fpsCountdown += 35;
        m.fps = m.frameCount;
        m.frameCount = 0;
        m.playlist->tick();
    }

    // One tick per pass: a backlog is dropped, so a slow frame slows the game instead of racing it.
    int left = tickCount.fetch_sub(1) - 1;
    if (left >= 1) {
        m.fpsCountdown -= left;
        tickCount.fetch_sub(left);
    }
}

bool personToMove(const Match& m) {
    return m.seats.side[m.war.currentPlayer] == Controller::Human && !networkPaused(m);
}

void finishMatch(Match& m) {
    stopThinking(m);
    for (BITMAP** image : {&m.reachTilesImage, &m.tilesImage, &m.infoImage, &m.frameImage, &m.lifebarImage,
                           &m.lifebarBigImage}) {
        if (*image) destroy_bitmap(*image);
        *image = nullptr;
    }
    if (m.playlist) m.playlist->stop();
    m.war.board.reset();
    // Buttons in the reverse order of their creation.
    for (ImageButton* button : {&m.noCancelButton, &m.noBuyButton, &m.noEndRoundButton, &m.noParkButton,
                                &m.mainMenuButton, &m.cancelButton, &m.buyButton, &m.helpButton,
                                &m.endRoundButton, &m.noCaptureButton, &m.captureButton, &m.noMoveButton,
                                &m.moveButton, &m.noAttackButton, &m.attackButton, &m.parkButton})
        button->release();
    for (auto& row : m.war.units)
        for (Unit& unit : row)
            unit = Unit();
    m.playlist.reset();
}

MatchScreen::MatchScreen(const std::string& mapPath, int income, int allowedUnits, int dayLimit,
                         const Seats& seats)
    : unitPictures_(std::make_unique<UnitSpritesHold>()), match_(std::make_unique<Match>()) {
    startMatch(*match_, mapPath, income, allowedUnits, dayLimit, seats);
}

MatchScreen::MatchScreen(std::unique_ptr<net::Session> session, const std::string& mapPath, int income,
                         int allowedUnits, int dayLimit, const Seats& seats)
    : MatchScreen(mapPath, income, allowedUnits, dayLimit, seats) {
    attachSession(*match_, std::move(session));
    offerWar(*match_);
}

MatchScreen::MatchScreen(std::unique_ptr<net::Session> session, const net::WarOffer& offer)
    : unitPictures_(std::make_unique<UnitSpritesHold>()), match_(std::make_unique<Match>()) {
    Match& m = *match_;
    m.computer = Match::ComputerTurn();
    m.computer.seed = std::random_device()();
    openMatchScreen(m);
    attachSession(m, std::move(session));
    adoptWar(m, offer.record, offer.remoteSide);
}

MatchScreen::MatchScreen(const std::string& mapPath, int income, int allowedUnits, int dayLimit,
                         const Seats& seats, bool byTurnFiles)
    : unitPictures_(std::make_unique<UnitSpritesHold>()), match_(std::make_unique<Match>()) {
    if (byTurnFiles)
        startMailWar(*match_, mapPath, income, allowedUnits, dayLimit, seats);
    else
        startMatch(*match_, mapPath, income, allowedUnits, dayLimit, seats);
}

MatchScreen::MatchScreen(const TurnFile& file, int mySide, std::size_t shownFrom)
    : unitPictures_(std::make_unique<UnitSpritesHold>()), match_(std::make_unique<Match>()) {
    Match& m = *match_;
    m.computer = Match::ComputerTurn();
    m.computer.seed = std::random_device()();
    openMatchScreen(m);
    beginMailMatch(m, file, mySide, shownFrom);
}

bool MatchScreen::finished() const {
    return match_->war.warEnd != WarEnd::GoingOn || match_->mail.left;
}

MatchScreen::~MatchScreen() {
    if (match_) finishMatch(*match_);
}

// At most one logic tick per pass; between ticks the screen rests instead of redrawing the same
// picture, so a match at rest costs next to nothing and still shows every tick.
bool MatchScreen::stepDue() const {
    return tickCount.load() > 0;
}

void MatchScreen::step() {
    runLogicTick(*match_);
}

void MatchScreen::everyPass() {
    handleSaveLoadChords(*match_);
}

void MatchScreen::draw() {
    drawMatchScreen(*match_);
}

void MatchScreen::rest() {
    // A modal box inside the tick may have used the pending tick up, leaving the count below 0.
    while (!finished() && tickCount.load() <= 0)
        idleUntilTicks(1);
}

void MatchScreen::close() {
    closeHistory(*match_);
}

std::unique_ptr<Screen> MatchScreen::next() {
    // A war by turn files left to go on with later has no statistics yet.
    if (match_->mail.left && match_->war.warEnd == WarEnd::GoingOn) return nullptr;
    return std::make_unique<StatisticsScreen>(std::move(match_), std::move(unitPictures_));
}

void playMatch(const std::string& mapPath, int income, int allowedUnits, int dayLimit, const Seats& seats) {
    runScreens(std::make_unique<MatchScreen>(mapPath, income, allowedUnits, dayLimit, seats));
}

void playNetworkMatch(std::unique_ptr<net::Session> session, const std::string& mapPath, int income,
                      int allowedUnits, int dayLimit, const Seats& seats) {
    runScreens(
        std::make_unique<MatchScreen>(std::move(session), mapPath, income, allowedUnits, dayLimit, seats));
}

void playJoinedMatch(std::unique_ptr<net::Session> session, const net::WarOffer& offer) {
    runScreens(std::make_unique<MatchScreen>(std::move(session), offer));
}
