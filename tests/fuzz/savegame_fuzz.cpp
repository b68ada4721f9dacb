// Fuzz target for the saved-game loader: any bytes either load whole or leave the match as it was;
// a match loaded from them starts at rest, plays a few ticks with keys pressed, draws its frames and
// hands over twice with money, statistics and the day inside the limits where they stop.
#include "match/purchase.h"
#include "match/savedmatch.h"
#include "rules/counts.h"
#include "shell/seam.h"
#include "shell/shell.h"

#include <allegro.h>

#include <cerrno>
#include <cstdlib>
#include <initializer_list>
#include <string>

namespace {
// A picture of the given size in the mask colour, standing in for the game's files.
BITMAP* blank(int width, int height) {
    BITMAP* picture = create_bitmap(width, height);
    clear_to_color(picture, makecol(255, 0, 255));
    return picture;
}

// A 30 x 20 match with every cell code, one unit of each player and a fight under way, built
// without the game's files: its pictures are blank and its playlist is empty.
Match& baseMatch() {
    static Match* m = [] {
        if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) std::abort();
        set_color_depth(32);
        backBuffer = create_bitmap(screenWidth, screenHeight);
        background = blank(screenWidth, screenHeight);
        uiFont = font;
        for (auto& row : unitSprites)
            for (BITMAP*& sprite : row)
                sprite = blank(40, 40);
        seam::box = [](const std::string&, bool) { return true; };
        // An ENTER on an own empty barracks opens the buy dialog, whose pictures are the game's
        // files: its choice, a Militia, is made here and goes on to the Buy command's check.
        seam::buyDialog = [](const War&, BITMAP*) { return static_cast<int>(Militia); };

        auto* match = new Match();
        match->recording = false; // a war the fuzzer ends keeps no record in the player's folder
        match->lifebarImage = blank(40, 4);
        match->lifebarBigImage = blank(100, 10);
        match->frameImage = blank(40, 40);
        match->infoImage = blank(screenWidth, screenHeight - 440);
        match->tilesImage = blank(tileCodeCount * 40, 40);
        match->mapArea = Hotspot(0, 800, 0, 440);
        match->nextUnitArea = Hotspot(132, 240, 450, 588);
        match->playlist = std::make_unique<Playlist>("");
        match->war.board = std::make_unique<BoardView>();
        match->war.board->allocateTiles(30, 20);
        match->view().attachTileset(match->tilesImage, 40, 40);
        match->view().attachTarget(backBuffer);
        for (int i = 0; i < 600; ++i)
            *match->war.board->cellAt(i) = static_cast<int8_t>(i % 25);
        match->war.units[0][3].spawn(2, 2, Knight, 0);
        match->war.units[1][0].spawn(20, 10, Catapult, 1);
        match->war.selPlayer = 0, match->war.selSlot = 3, match->war.cursorX = 2, match->war.cursorY = 2;
        for (int k = 0; k < unitKindCount; ++k)
            match->war.unitCost[k] = unitKinds[k].price;
        return match;
    }();
    return *m;
}

// What is not in a saved game, as it stands in the middle of the Knight's strike.
void midFight(Match& m) {
    m.state = MatchState::Strike;
    m.war.targetSlot = 0;
    m.pendingDamage = 40.5f, m.strikeStep = 9, m.struckKind = Catapult;
    m.canAttack = m.canCapture = 0, m.recheckAttack = m.recheckCapture = 0;
    m.war.warEnd = WarEnd::GoingOn, m.war.winner = -1, m.war.nextUnitIndex = 0;
    m.fps = 36, m.frameCount = 0, m.fpsCountdown = 35;
    m.latch = Match::Latches();
}

void tick(Match& m, std::initializer_list<int> keys) {
    for (int scancode : keys)
        key[scancode] = 1;
    tickCount = 1;
    runLogicTick(m);
    for (int scancode : keys)
        key[scancode] = 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Match& m = baseMatch();
    static const SavedGame baseline = captureMatch(m);
    restoreMatch(m, baseline);
    midFight(m);

    if (!loadSavedBytes(m, data, size)) {
        // Refused: nothing of the match may have changed, the fight included.
        if (!(captureMatch(m) == baseline) || m.recheckAttack || m.recheckCapture) std::abort();
        if (m.state != MatchState::Strike || m.pendingDamage != 40.5f || m.strikeStep != 9) std::abort();
        return 0;
    }
    // Loaded: saving again gives the file back, but for the words a reader never uses.
    std::vector<uint8_t> again = encodeSavedGame(captureMatch(m));
    if (size < again.size()) std::abort();
    for (std::size_t at = 0; at < again.size(); ++at) {
        bool unused = at < 4 || (at >= 12 && at < 24) || (at >= 36 && at < 52);
        if (!unused && again[at] != data[at]) std::abort();
    }
    // The old fight is over; the loaded match starts at rest.
    if (!m.recheckAttack || !m.recheckCapture) std::abort();
    if (m.state != MatchState::Browse || m.pendingDamage != 0 || m.strikeStep != 0 || m.war.targetSlot != emptySlot)
        std::abort();

    // A few ticks with the pointer at rest in the middle of the map: the permissions are worked out,
    // the next unit is chosen, and attack, capture and the walk are entered all at once. None of these
    // adds to money or statistics, whatever values the file holds.
    mouse_x = 400;
    mouse_y = 300;
    mouse_b = 0;
    mouseHeld = mouseClicked = 0;
    enterLatch = escLatch = 0;
    tick(m, {});
    composeMatchFrame(m);
    tick(m, {KEY_U});
    tick(m, {KEY_A, KEY_C, KEY_ENTER});
    tick(m, {});
    tick(m, {});
    composeMatchFrame(m);

    // Two hand-overs: both players are paid for their buildings and their units repaired, from
    // whatever money, statistics and day the file held. None of them leaves its range.
    for (int handOver = 0; handOver < 2; ++handOver) {
        m.state = MatchState::EndRound;
        tick(m, {});
    }
    const War& war = m.war;
    for (const int* pair : {war.money, war.moneySpent, war.unitsBuilt, war.unitsKilled, war.damageCaused,
                            war.fieldsMoved, war.attacks})
        for (int player = 0; player < 2; ++player)
            if (pair[player] < 0 || pair[player] > largestCount) std::abort();
    if (war.day < 1 || war.day > latestDay) std::abort();
    return 0;
}
