// Drawing the match screen: the map and its units, the info panel, the buttons and prompts of
// the current state, the selection frame and the pointer.
#include "match/match.h"
#include "match/preview.h"
#include "rules/reach.h"

#include "shell/game.h"
#include "shell/shell.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {
constexpr int tileSize = 40;

struct Palette {
    int red = colourRed(), blue = colourBlue(), grey = colourGrey(), gold = colourGold(),
        brown = colourBrown();
    int ofPlayer(int player) const { return player == 0 ? red : blue; }
};

void drawTerrainColumn(const Match& m, const Palette& c) {
    const Board& board = *m.war.board;
    textout_ex(backBuffer, uiFont, board.terrainName(m.war.cursorX, m.war.cursorY), 20, 460, c.brown, -1);
    textprintf_ex(backBuffer, uiFont, 20, 480, c.brown, -1, "%i Def.",
                  board.defenceAt(m.war.cursorX, m.war.cursorY));
    textprintf_ex(backBuffer, uiFont, 20, 500, c.brown, -1, "Pos.: %i/%i", m.war.cursorX + 1,
                  m.war.cursorY + 1);
    switch (m.cursorTile) {
    case NeutralVillage:
    case NeutralBarracks:
        textout_ex(backBuffer, uiFont, "Neutral", 20, 520, c.grey, -1);
        break;
    case RedVillage:
    case RedBarracks:
    case RedCastle:
        textout_ex(backBuffer, uiFont, "Red", 20, 520, c.red, -1);
        break;
    case BlueVillage:
    case BlueBarracks:
    case BlueCastle:
        textout_ex(backBuffer, uiFont, "Blue", 20, 520, c.blue, -1);
        break;
    default: // plain terrain and mountains have no owner
        break;
    }
}

void drawUnitColumn(const Match& m, const Palette& c) {
    if (!m.war.hasSelection()) {
        textout_ex(backBuffer, uiFont, "Click here", 140, 480, c.brown, -1);
        textout_ex(backBuffer, uiFont, "to select a", 140, 500, c.brown, -1);
        textout_ex(backBuffer, uiFont, "unit who", 140, 520, c.brown, -1);
        textout_ex(backBuffer, uiFont, "can move.", 140, 540, c.brown, -1);
        return;
    }
    const Unit& unit = m.war.selected();
    textout_ex(backBuffer, uiFont, unitKinds[unit.kind].name, 140, 460, c.brown, -1);
    textprintf_ex(backBuffer, uiFont, 140, 480, c.brown, -1, "%i Life", unit.life);
    if (unit.owner != 0)
        textout_ex(backBuffer, uiFont, "Blue", 140, 500, c.blue, -1);
    else
        textout_ex(backBuffer, uiFont, "Red", 140, 500, c.red, -1);
    textprintf_ex(backBuffer, uiFont, 140, 520, c.brown, -1, "%i Movepoints", unit.movePoints);
    blitAt(m.lifebarBigImage, backBuffer, 135, 575, unit.life, 10);
}

void drawPlayerColumn(const Match& m, const Palette& c) {
    int colour = c.ofPlayer(m.war.currentPlayer);
    textout_ex(backBuffer, uiFont, m.war.currentPlayer == 0 ? "Player1's turn" : "Player2's turn", 255, 455,
               colour, -1);
    textprintf_ex(backBuffer, uiFont, 255, 475, colour, -1, "%i$", m.war.money[m.war.currentPlayer]);
    textprintf_ex(backBuffer, uiFont, 255, 495, colour, -1, "Day %i", m.war.day);
    if (m.war.dayLimit != 0)
        textprintf_ex(backBuffer, uiFont, 255, 515, colour, -1, "%i days left", m.war.dayLimit - m.war.day);
    int song = m.playlist ? m.playlist->currentIndex() : 0;
    textprintf_ex(backBuffer, uiFont, 255, 550, c.brown, -1, "Song %i", song + 1);
    if (showFps) textprintf_ex(backBuffer, uiFont, 255, 570, c.brown, -1, "%i fps", m.fps);
}

void drawLifeBar(const Match& m, const Unit& unit) {
    ::drawLifeBar(unit, m.scrollX, m.scrollY, tileSize, tileSize, m.lifebarImage);
}

bool cursorInView(const Match& m) {
    return m.scrollX <= m.war.cursorX && m.war.cursorX <= m.scrollX + viewColumns - 1 &&
           m.scrollY <= m.war.cursorY && m.war.cursorY <= m.scrollY + viewRowCount - 1;
}

// The war's buttons are live only while the side to move is played by a person at this screen
// (personToMove); in another side's turn each is drawn in its disabled picture, where it would
// otherwise show, so none seems to take a click.
void drawBrowse(const Match& m, bool live) {
    const Unit& unit = m.war.selected();
    bool ownUnit = m.war.hasSelection() && unit.owner == m.war.currentPlayer;
    if (ownUnit) {
        (live && unit.movePoints != 0 ? m.moveButton : m.noMoveButton).draw();
        (live && m.canAttack ? m.attackButton : m.noAttackButton).draw();
    }
    (live ? m.endRoundButton : m.noEndRoundButton).draw();
    if (cursorInView(m)) {
        masked_blit(m.frameImage, backBuffer, 0, 0, (m.war.cursorX - m.scrollX) * tileSize,
                    (m.war.cursorY - m.scrollY) * tileSize, tileSize, tileSize);
        if (m.war.hasSelection()) drawLifeBar(m, unit);
    }
    if (live && m.canCapture)
        m.captureButton.draw();
    else if (m.war.hasSelection() && unit.unitClass() == UnitClass::Foot &&
             m.war.selPlayer == m.war.currentPlayer)
        m.noCaptureButton.draw();
    if (m.cursorTile == m.war.currentPlayer + RedBarracks && !m.war.hasSelection())
        (live ? m.buyButton : m.noBuyButton).draw();
}

// While the computer plays, the plain parchment right of the action buttons says so, and names the
// hurry key (the fight preview below it starts at y 520).
void drawComputerNote(const Match& m, const Palette& c) {
    if (!computerToMove(m)) return;
    textout_ex(backBuffer, uiFont, "Computer", 530, 458, c.ofPlayer(m.war.currentPlayer), -1);
    textout_ex(backBuffer, uiFont, computerThinking(m) ? "is thinking" : "is playing", 530, 476, c.brown, -1);
    textout_ex(backBuffer, uiFont, m.computer.hurried ? "hurrying" : "H: hurry", 530, 496, c.brown, -1);
}

// While the other machine plays the side to move, the same parchment says whose side it is, and how
// long a message takes there and back, once the connection has measured it.
void drawRemoteNote(const Match& m, const Palette& c) {
    if (!remoteToMove(m) || watchingLive(m)) return;
    textout_ex(backBuffer, uiFont, m.war.currentPlayer == 0 ? "Red plays" : "Blue plays", 530, 458,
               c.ofPlayer(m.war.currentPlayer), -1);
    textout_ex(backBuffer, uiFont, "on the other", 530, 476, c.brown, -1);
    textout_ex(backBuffer, uiFont, "machine", 530, 496, c.brown, -1);
    const int roundTrip = m.net.session->roundTripMs();
    if (roundTrip >= 0)
        textprintf_ex(backBuffer, uiFont, 530, 516, c.brown, -1, "Ping %i ms", std::min(roundTrip, 9999));
}

// A watcher's parchment says the war is live, whose turn it is and the day, what Space does now, and
// at its foot how many watch. The players see that count in the same place.
void drawWatchNote(const Match& m, const Palette& c) {
    if (!m.net.session) return;
    const int watchers = m.net.session->watchers();
    if (watchers > 0) textprintf_ex(backBuffer, uiFont, 530, 570, c.brown, -1, "%i watching", watchers);
    if (!watchingLive(m)) return;
    textout_ex(backBuffer, uiFont, "Live", 530, 458, c.gold, -1);
    if (m.war.warEnd == WarEnd::GoingOn)
        textprintf_ex(backBuffer, uiFont, 530, 476, c.ofPlayer(m.war.currentPlayer), -1, "%s's turn",
                      m.war.currentPlayer == 0 ? "Red" : "Blue");
    textprintf_ex(backBuffer, uiFont, 530, 496, c.brown, -1, "Day %i", m.war.day);
    textout_ex(backBuffer, uiFont, m.watching.free ? "Space: follow" : "Space: free", 530, 516, c.brown, -1);
}

// In a war by turn files, the same parchment says when the other side's turn from its file is
// being shown (and how to skip it), and when the war waits for the other side's next file.
void drawMailNote(const Match& m, const Palette& c) {
    const int other = 1 - m.mail.mySide;
    if (mailToMove(m)) {
        textprintf_ex(backBuffer, uiFont, 530, 458, c.ofPlayer(other), -1, "%s's turn",
                      other == 0 ? "Red" : "Blue");
        textout_ex(backBuffer, uiFont, "from its file", 530, 476, c.brown, -1);
        textout_ex(backBuffer, uiFont, m.mail.skip ? "skipping" : "Space: skip", 530, 496, c.brown, -1);
    } else if (mailWaiting(m)) {
        textout_ex(backBuffer, uiFont, "Waiting for", 530, 458, c.brown, -1);
        textprintf_ex(backBuffer, uiFont, 530, 476, c.ofPlayer(other), -1, "%s's turn file", sideName(other));
        textout_ex(backBuffer, uiFont, "Esc: leave", 530, 496, c.brown, -1);
    }
}

// What the other player needs to join the host: this machine's addresses (looked up again every
// few seconds, not every frame), the port and the join code. On the joining machine taking the
// host's war, how far it has come.
std::vector<std::string> joinCard(const Match& m) {
    const Match::Network::Adoption& adoption = m.net.adoption;
    if (adoption.going)
        return {"Command " + std::to_string(adoption.check.commands) + " of " +
                std::to_string(adoption.offered.commands.size())};
    if (!m.net.session || !m.net.session->isHost()) return {};
    static std::vector<std::string> addresses;
    static std::chrono::steady_clock::time_point lookedUp;
    const auto now = std::chrono::steady_clock::now();
    if (addresses.empty() || now - lookedUp > std::chrono::seconds(3)) {
        addresses = net::localAddresses();
        lookedUp = now;
    }
    std::string where = "Address ";
    for (std::size_t i = 0; i < addresses.size() && i < 4; ++i)
        where += (i ? ", " : "") + addresses[i];
    where += "   Port " + std::to_string(m.net.session->port());
    return {where, "Join code " + m.net.session->code()};
}

// While the other machine is away, a sheet over the middle of the map says so, and how to leave;
// on the host, what the other player needs to join.
void drawWaitingSheet(const Match& m, const Palette& c) {
    if (!networkPaused(m)) return;
    const char* wait = m.net.adoption.going ? "Taking the host's war (Esc: leave)" : networkWaitText(m);
    const std::vector<std::string> card = joinCard(m);
    int width = text_length(uiFont, wait) + 48;
    for (const std::string& line : card)
        width = std::max(width, text_length(uiFont, line.c_str()) + 48);
    const int cardTop = m.net.saved ? 78 : 50;
    const int x0 = 400 - width / 2, x1 = 400 + width / 2, y0 = 180,
              y1 = (m.net.saved ? 262 : 240) + (card.empty() ? 0 : 8 + 20 * static_cast<int>(card.size()));
    rectfill(backBuffer, x0, y0, x1, y1, makecol(248, 238, 210));
    rect(backBuffer, x0, y0, x1, y1, c.brown);
    rect(backBuffer, x0 + 2, y0 + 2, x1 - 2, y1 - 2, c.gold);
    textout_centre_ex(backBuffer, uiFont, wait, 400, y0 + 22, c.brown, -1);
    if (m.net.saved)
        textout_centre_ex(backBuffer, uiFont,
                          m.net.savedWell ? "The war was saved." : "The war could not be saved.", 400,
                          y0 + 50, c.gold, -1);
    for (std::size_t i = 0; i < card.size(); ++i)
        textout_centre_ex(backBuffer, uiFont, card[i].c_str(), 400, y0 + cardTop + 20 * static_cast<int>(i),
                          i ? c.gold : c.brown, -1);
}

// While a record is shown, the same parchment says so: the day and the record's last day, and the
// speed, the pause, or the end of the record.
void drawReplayNote(const Match& m, const Palette& c) {
    const Match::Replay& r = m.replay;
    textout_ex(backBuffer, uiFont, "Replay", 530, 458, c.gold, -1);
    textprintf_ex(backBuffer, uiFont, 530, 476, c.brown, -1, "Day %i of %i", m.war.day, m.record.endDay);
    const int speed = replaySpeeds[r.speed];
    if (r.ending)
        textout_ex(backBuffer, uiFont, "The end", 530, 496, c.brown, -1);
    else if (r.paused)
        textout_ex(backBuffer, uiFont, "Paused", 530, 496, c.brown, -1);
    else if (speed == 0)
        textout_ex(backBuffer, uiFont, "Top speed", 530, 496, c.brown, -1);
    else
        textprintf_ex(backBuffer, uiFont, 530, 496, c.brown, -1, "Speed %ix", speed);
}

void drawStateElements(const Match& m, const Palette& c) {
    const bool live = personToMove(m);
    switch (m.state) {
    case MatchState::Browse:
        drawBrowse(m, live);
        break;
    case MatchState::Move:
        (live ? m.parkButton : m.noParkButton).draw();
        (live && m.canAttack ? m.attackButton : m.noAttackButton).draw();
        textout_ex(backBuffer, uiFont, "Use arrow keys to move.", 370, 545, c.gold, -1);
        break;
    case MatchState::PickTarget:
        (live ? m.cancelButton : m.noCancelButton).draw();
        textout_ex(backBuffer, uiFont, "Select a unit to attack.", 370, 500, c.gold, -1);
        for (const auto& row : m.war.units)
            for (int slot = 0; slot < slotsPerPlayer; ++slot)
                drawLifeBar(m, row[slot]);
        break;
    case MatchState::Strike:
    case MatchState::CounterStrike:
        drawLifeBar(m, m.war.selected());
        drawLifeBar(m, strikeTarget(m));
        textprintf_ex(backBuffer, uiFont, 370, 500, c.gold, -1,
                      m.state == MatchState::Strike ? "You're inflicting %i damage."
                                                    : "The enemy is inflicting %i damage.",
                      static_cast<int>(m.pendingDamage));
        break;
    case MatchState::Buy:
    case MatchState::EndRound: // these last one tick; the frame between shows no actions
        break;
    }
}

// The marks on the map. They go between the tiles and the units, so a unit always stands on top,
// except the marks of the enemies that can be struck, which frame the enemy's picture.
constexpr int reachTint[3] = {255, 238, 160}; // the pale gold wash of a tile the unit can walk to
constexpr int reachTintAlpha = 96;            // of 255
int reachEdgeColour() {
    return makecol(255, 214, 64);
}
int rangeEdgeColour() {
    return makecol(200, 30, 20);
}
int rangeSeamColour() {
    return makecol(255, 170, 140);
}
int targetColour() {
    return makecol(255, 40, 20);
}
int markShadowColour() {
    return makecol(40, 20, 10);
}

// A filled rectangle (corners in any order). The marks are many short bars: in a 32-bit back
// buffer they are written straight into its rows, which costs a fraction of rectfill's work.
void fillBar(int x1, int y1, int x2, int y2, int colour) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    if (bitmap_color_depth(backBuffer) != 32 || !is_memory_bitmap(backBuffer)) {
        rectfill(backBuffer, x1, y1, x2, y2, colour);
        return;
    }
    x1 = std::max(x1, backBuffer->cl);
    x2 = std::min(x2, backBuffer->cr - 1);
    y1 = std::max(y1, backBuffer->ct);
    y2 = std::min(y2, backBuffer->cb - 1);
    for (int y = y1; y <= y2 && x1 <= x2; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(backBuffer->line[y]);
        std::fill(row + x1, row + x2 + 1, static_cast<uint32_t>(colour));
    }
}

// Draws a line two pixels wide along every side of a visible tile of the set that borders a
// tile outside it, with a one-pixel dark seam on its inner side so that it reads on any terrain.
template <class Inside> void outlineTiles(const Match& m, Inside inside, int colour, int shadow) {
    for (int row = 0; row < viewRowCount; ++row)
        for (int column = 0; column < viewColumns; ++column) {
            int x = m.scrollX + column, y = m.scrollY + row;
            if (!inside(x, y)) continue;
            int left = column * tileSize, top = row * tileSize;
            int right = left + tileSize - 1, bottom = top + tileSize - 1;
            if (!inside(x, y - 1)) {
                fillBar(left, top, right, top + 1, colour);
                fillBar(left, top + 2, right, top + 2, shadow);
            }
            if (!inside(x, y + 1)) {
                fillBar(left, bottom - 1, right, bottom, colour);
                fillBar(left, bottom - 2, right, bottom - 2, shadow);
            }
            if (!inside(x - 1, y)) {
                fillBar(left, top, left + 1, bottom, colour);
                fillBar(left + 2, top, left + 2, bottom, shadow);
            }
            if (!inside(x + 1, y)) {
                fillBar(right - 1, top, right, bottom, colour);
                fillBar(right - 2, top, right - 2, bottom, shadow);
            }
        }
}

// Move: the tiles the selected unit can still walk to, washed in pale gold (their pictures from the
// washed copy of the tile strip, so a mark costs no more than drawing the tile) and outlined.
void drawReach(const Match& m) {
    const Unit& unit = m.war.selected();
    if (unit.alive != 1 || !m.reachTilesImage) return;
    const TileSet reach = reachableTiles(m.war, unit);
    const Board& board = *m.war.board;
    for (int row = 0; row < viewRowCount; ++row)
        for (int column = 0; column < viewColumns; ++column) {
            int x = m.scrollX + column, y = m.scrollY + row;
            if (reach.contains(x, y))
                blit(m.reachTilesImage, backBuffer, board.tileAt(x, y) * tileSize, 0, column * tileSize,
                     row * tileSize, tileSize, tileSize);
        }
    // The unit's own tile belongs to the area it moves in, though it is no step away.
    outlineTiles(
        m, [&](int x, int y) { return reach.contains(x, y) || (x == unit.x && y == unit.y); },
        reachEdgeColour(), markShadowColour());
}

// PickTarget: the tiles in the attacker's range, measured from the cursor as the click is.
void drawRange(const Match& m) {
    const Unit& attacker = m.war.selected();
    if (attacker.alive != 1) return;
    const Board& board = *m.war.board;
    outlineTiles(
        m,
        [&](int x, int y) {
            return x >= 0 && x < board.width() && y >= 0 && y < board.height() &&
                   inRange(attacker.kind, m.war.cursorX, m.war.cursorY, x, y);
        },
        rangeEdgeColour(), rangeSeamColour());
}

// PickTarget: four corner brackets round every enemy the attacker can strike.
void drawTargetMarks(const Match& m) {
    const Unit& attacker = m.war.selected();
    if (attacker.alive != 1) return;
    const int colour = targetColour(), shadow = markShadowColour();
    constexpr int arm = 13, width = 4;
    for (int slot = 0; slot < slotsPerPlayer; ++slot) {
        const Unit& enemy = m.war.units[m.war.selPlayer ^ 1][slot];
        if (!canStrike(attacker, m.war.cursorX, m.war.cursorY, enemy)) continue;
        int column = enemy.x - m.scrollX, row = enemy.y - m.scrollY;
        if (column < 0 || column >= viewColumns || row < 0 || row >= viewRowCount) continue;
        int left = column * tileSize + 1, top = row * tileSize + 1;
        int right = left + tileSize - 3, bottom = top + tileSize - 3;
        for (int corner = 0; corner < 4; ++corner) {
            int cx = corner % 2 ? right : left, cy = corner / 2 ? bottom : top;
            int dx = corner % 2 ? -1 : 1, dy = corner / 2 ? -1 : 1;
            // Dark rim first, then the red bracket inside it.
            fillBar(cx - dx, cy - dy, cx + dx * arm, cy + dy * (width), shadow);
            fillBar(cx - dx, cy - dy, cx + dx * (width), cy + dy * arm, shadow);
            fillBar(cx, cy, cx + dx * (arm - 1), cy + dy * (width - 1), colour);
            fillBar(cx, cy, cx + dx * (width - 1), cy + dy * (arm - 1), colour);
        }
    }
}

// The map view and the info panel hide the whole backdrop when every tile of the view has a
// picture: copying the backdrop first would then cost a whole frame's copy for nothing.
bool backdropHidden(const Match& m) {
    const BoardView& board = m.view();
    const BITMAP* info = m.infoImage;
    return board.viewCols() * board.tileWidth() >= screenWidth &&
           board.viewRows() * board.tileHeight() >= 440 && info->w >= screenWidth &&
           info->h >= screenHeight - 440 && board.viewFullyDrawn(m.scrollX, m.scrollY);
}
} // namespace

void composeMatchFrame(Match& m) {
    const Palette c;
    if (!backdropHidden(m)) blitScreen(background, backBuffer);
    m.view().drawView(m.scrollX, m.scrollY);
    if (m.state == MatchState::Move) drawReach(m);
    if (m.state == MatchState::PickTarget) drawRange(m);
    for (const auto& row : m.war.units)
        for (int slot = 0; slot < slotsPerPlayer; ++slot)
            drawUnit(row[slot], m.scrollX, m.scrollY, tileSize, tileSize);
    if (m.state == MatchState::PickTarget) drawTargetMarks(m);
    blitAt(m.infoImage, backBuffer, 0, 440, 800, 160);
    drawTerrainColumn(m, c);
    drawUnitColumn(m, c);
    drawPlayerColumn(m, c);
    drawStateElements(m, c);
    drawFightPreview(m, false);
    if (m.replay.shown)
        drawReplayNote(m, c);
    else
        drawComputerNote(m, c);
    drawRemoteNote(m, c);
    drawWatchNote(m, c);
    drawMailNote(m, c);
    drawWaitingSheet(m, c);
    m.helpButton.draw();
    m.mainMenuButton.draw();
}

BITMAP* makeReachTiles(BITMAP* tiles) {
    BITMAP* washed = create_bitmap(tiles->w, tiles->h);
    if (!washed) fatalError(errors::createBitmap);
    for (int y = 0; y < tiles->h; ++y)
        for (int x = 0; x < tiles->w; ++x) {
            int c = getpixel(tiles, x, y);
            auto mix = [](int from, int to) { return from + (to - from) * reachTintAlpha / 255; };
            putpixel(
                washed, x, y,
                makecol(mix(getr(c), reachTint[0]), mix(getg(c), reachTint[1]), mix(getb(c), reachTint[2])));
        }
    return washed;
}

void drawFightPreview(const Match& m, bool withPanel) {
    const Unit* target = previewTarget(m);
    if (!target) return;
    // The free space of the prompt sheet below the prompt line: the two lower button wells and
    // the plain parchment beside them, empty while a target is picked or a strike is asked.
    constexpr int left = 370, top = 520, right = 630, bottom = 590;
    if (withPanel)
        blit(m.infoImage, backBuffer, left, top - 440, left, top, right - left + 1, bottom - top + 1);
    const FightPreview preview = previewFight(m, m.war.selected(), *target);
    const int brown = colourBrown(), gold = colourGold();
    textout_ex(backBuffer, uiFont, "If you strike:", left + 4, top + 4, gold, -1);
    textprintf_ex(backBuffer, uiFont, left + 12, top + 24, brown, -1, "You do %i damage = %i$",
                  preview.damage, preview.damageMoney);
    if (preview.answers)
        textprintf_ex(backBuffer, uiFont, left + 12, top + 44, brown, -1, "It strikes back %i = %i$",
                      preview.answer, preview.answerMoney);
    else
        textout_ex(backBuffer, uiFont, "It cannot strike back.", left + 12, top + 44, brown, -1);
}

void drawMatchScreen(Match& m) {
    composeMatchFrame(m);
    drawCursor();
    present(0);
    m.frameCount += 1;
}
