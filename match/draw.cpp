// Drawing the match screen: the map and its units, the info panel, the buttons and prompts of
// the current state, the selection frame and the pointer.
#include "match/match.h"

#include "shell/game.h"
#include "shell/shell.h"

namespace {
constexpr int tileSize = 40;

struct Palette {
    int red = colourRed(), blue = colourBlue(), grey = colourGrey(), gold = colourGold(),
        brown = colourBrown();
    int ofPlayer(int player) const { return player == 0 ? red : blue; }
};

void drawTerrainColumn(const Match& m, const Palette& c) {
    const Board& board = *m.board;
    textout_ex(backBuffer, uiFont, board.terrainName(m.cursorX, m.cursorY), 20, 460, c.brown, -1);
    textprintf_ex(backBuffer, uiFont, 20, 480, c.brown, -1, "%i Def.", board.defenceAt(m.cursorX, m.cursorY));
    textprintf_ex(backBuffer, uiFont, 20, 500, c.brown, -1, "Pos.: %i/%i", m.cursorX + 1, m.cursorY + 1);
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
    if (!m.hasSelection()) {
        textout_ex(backBuffer, uiFont, "Click here", 140, 480, c.brown, -1);
        textout_ex(backBuffer, uiFont, "to select a", 140, 500, c.brown, -1);
        textout_ex(backBuffer, uiFont, "unit who", 140, 520, c.brown, -1);
        textout_ex(backBuffer, uiFont, "can move.", 140, 540, c.brown, -1);
        return;
    }
    const Unit& unit = m.selected();
    textout_ex(backBuffer, uiFont, unitNames[unit.kind], 140, 460, c.brown, -1);
    textprintf_ex(backBuffer, uiFont, 140, 480, c.brown, -1, "%i Life", unit.life);
    if (unit.owner != 0)
        textout_ex(backBuffer, uiFont, "Blue", 140, 500, c.blue, -1);
    else
        textout_ex(backBuffer, uiFont, "Red", 140, 500, c.red, -1);
    textprintf_ex(backBuffer, uiFont, 140, 520, c.brown, -1, "%i Movepoints", unit.movePoints);
    blitAt(m.lifebarBigImage, backBuffer, 135, 575, unit.life, 10);
}

void drawPlayerColumn(const Match& m, const Palette& c) {
    int colour = c.ofPlayer(m.currentPlayer);
    textout_ex(backBuffer, uiFont, m.currentPlayer == 0 ? "Player1's turn" : "Player2's turn", 255, 455,
               colour, -1);
    textprintf_ex(backBuffer, uiFont, 255, 475, colour, -1, "%i$", m.money[m.currentPlayer]);
    textprintf_ex(backBuffer, uiFont, 255, 495, colour, -1, "Day %i", m.day);
    if (m.dayLimit != 0)
        textprintf_ex(backBuffer, uiFont, 255, 515, colour, -1, "%i days left", m.dayLimit - m.day);
    int song = m.playlist ? m.playlist->currentIndex() : 0;
    textprintf_ex(backBuffer, uiFont, 255, 550, c.brown, -1, "Song %i", song + 1);
    if (showFps) textprintf_ex(backBuffer, uiFont, 255, 570, c.brown, -1, "%i fps", m.fps);
}

void drawLifeBar(const Match& m, const Unit& unit) {
    unit.drawLifeBar(m.scrollX, m.scrollY, tileSize, tileSize, m.lifebarImage);
}

bool cursorInView(const Match& m) {
    return m.scrollX <= m.cursorX && m.cursorX <= m.scrollX + viewColumns - 1 && m.scrollY <= m.cursorY &&
           m.cursorY <= m.scrollY + viewRowCount - 1;
}

void drawBrowse(const Match& m) {
    const Unit& unit = m.selected();
    bool ownUnit = m.hasSelection() && unit.owner == m.currentPlayer;
    if (ownUnit) {
        (unit.movePoints != 0 ? m.moveButton : m.noMoveButton).draw();
        (m.canAttack ? m.attackButton : m.noAttackButton).draw();
    }
    m.endRoundButton.draw();
    if (cursorInView(m)) {
        masked_blit(m.frameImage, backBuffer, 0, 0, (m.cursorX - m.scrollX) * tileSize,
                    (m.cursorY - m.scrollY) * tileSize, tileSize, tileSize);
        if (m.hasSelection()) drawLifeBar(m, unit);
    }
    if (m.canCapture)
        m.captureButton.draw();
    else if (m.hasSelection() && unit.unitClass() == Foot && m.selPlayer == m.currentPlayer)
        m.noCaptureButton.draw();
    if (m.cursorTile == m.currentPlayer + RedBarracks && !m.hasSelection()) m.buyButton.draw();
}

void drawStateElements(const Match& m, const Palette& c) {
    switch (m.state) {
    case Browse:
        drawBrowse(m);
        break;
    case Move:
        m.parkButton.draw();
        (m.canAttack ? m.attackButton : m.noAttackButton).draw();
        textout_ex(backBuffer, uiFont, "Use arrow keys to move.", 370, 545, c.gold, -1);
        break;
    case PickTarget:
        m.cancelButton.draw();
        textout_ex(backBuffer, uiFont, "Select a unit to attack.", 370, 500, c.gold, -1);
        for (const auto& row : m.units)
            for (int slot = 0; slot < slotsPerPlayer; ++slot)
                drawLifeBar(m, row[slot]);
        break;
    case Strike:
    case CounterStrike:
        drawLifeBar(m, m.selected());
        drawLifeBar(m, m.target());
        textprintf_ex(backBuffer, uiFont, 370, 500, c.gold, -1,
                      m.state == Strike ? "You're inflicting %i damage."
                                        : "The enemy is inflicting %i damage.",
                      static_cast<int>(m.pendingDamage));
        break;
    case Buy:
    case EndRound: // these last one tick; the frame between shows no actions
        break;
    }
}

// The map view and the info panel hide the whole backdrop when every tile of the view has a
// picture: copying the backdrop first would then cost a whole frame's copy for nothing.
bool backdropHidden(const Match& m) {
    const Board& board = *m.board;
    const BITMAP* info = m.infoImage;
    return board.viewCols() * board.tileWidth() >= screenWidth &&
           board.viewRows() * board.tileHeight() >= 440 && info->w >= screenWidth &&
           info->h >= screenHeight - 440 && board.viewFullyDrawn(m.scrollX, m.scrollY);
}
} // namespace

void composeMatchFrame(Match& m) {
    const Palette c;
    if (!backdropHidden(m)) blitScreen(background, backBuffer);
    m.board->drawView(m.scrollX, m.scrollY);
    for (const auto& row : m.units)
        for (int slot = 0; slot < slotsPerPlayer; ++slot)
            row[slot].drawUnit(m.scrollX, m.scrollY, tileSize, tileSize);
    blitAt(m.infoImage, backBuffer, 0, 440, 800, 160);
    drawTerrainColumn(m, c);
    drawUnitColumn(m, c);
    drawPlayerColumn(m, c);
    drawStateElements(m, c);
    m.helpButton.draw();
    m.mainMenuButton.draw();
}

void drawMatchScreen(Match& m) {
    composeMatchFrame(m);
    drawCursor();
    present(0);
    m.frameCount += 1;
}
