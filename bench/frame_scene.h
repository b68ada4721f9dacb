// The scene a match frame is timed on, shared by the frame benchmark and the unit test that bounds
// a frame's cost, and the plain composition of the same view that a frame is weighed against.
#pragma once

#include "battlefield/unitsprites.h"
#include "match/match.h"

#include <allegro.h>

#include <algorithm>
#include <ctime>
#include <vector>

// Both armies over the whole view: 50 units of each player on the 220 tiles, every kind at many
// lives, and a red unit in the middle selected with attack and capture allowed.
inline void fillViewWithArmies(Match& m) {
    int slot[2] = {0, 0};
    for (int row = 0; row < viewRowCount; ++row)
        for (int column = 0; column < viewColumns; ++column) {
            int player = (row + column) % 2;
            if (slot[player] >= slotsPerPlayer) continue;
            Unit& unit = m.war.units[player][slot[player]];
            unit.spawn(m.scrollX + column, m.scrollY + row, (row * 3 + column) % unitKindCount, player);
            unit.newTurn();
            unit.life = 20 + (row * 7 + column * 13) % 81;
            slot[player] += 1;
        }
    m.war.selPlayer = 0;
    m.war.selSlot = 27;
    m.war.cursorX = m.war.selected().x;
    m.war.cursorY = m.war.selected().y;
    m.cursorTile = m.war.board->tileAt(m.war.cursorX, m.war.cursorY);
    m.canAttack = 1;
    m.canCapture = 1;
}

// The match's view composed the plain way into target: every tile blitted from the strip, every
// unit drawn with masked_blit (which tests each pixel against the mask colour) and the info panel
// blitted. A match frame draws all of that and more; the cheaper ways it is composed make it cost
// three quarters to four fifths of this. Both are made of the same library calls, so whatever else
// loads the machine slows them alike, which a plain memory copy is not: its time moves with the
// memory traffic of other programs.
inline void composePlainView(const Match& m, BITMAP* target) {
    for (int row = 0; row < viewRowCount; ++row)
        for (int column = 0; column < viewColumns; ++column)
            blit(m.tilesImage, target, m.war.board->tileAt(m.scrollX + column, m.scrollY + row) * 40, 0,
                 column * 40, row * 40, 40, 40);
    for (const auto& row : m.war.units)
        for (const Unit& unit : row)
            if (unit.alive)
                masked_blit(unitSprites[unit.owner][unit.kind], target, 0, 0, (unit.x - m.scrollX) * 40,
                            (unit.y - m.scrollY) * 40, 40, 40);
    blit(m.infoImage, target, 0, 0, 0, 440, 800, 160);
}

// The processor time of the calling thread, in microseconds.
inline double threadMicros() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// A frame of the match as it stands against the plain view of plainOf (into target), timed in
// turns frame by frame in processor time: the median of the samples' ratios. Whatever else runs on
// the machine weighs on a frame and the plain view after it alike, so the figure holds within a few
// hundredths from run to run, where the least times of each, taken apart, move by a tenth or more
// on a busy machine.
inline double pairedFrameRatio(Match& m, const Match& plainOf, BITMAP* target, int samples) {
    std::vector<double> ratios;
    for (int i = 0; i < samples; ++i) {
        const double start = threadMicros();
        composeMatchFrame(m);
        const double composed = threadMicros();
        composePlainView(plainOf, target);
        const double done = threadMicros();
        if (done > composed) ratios.push_back((composed - start) / (done - composed));
    }
    if (ratios.empty()) return 0;
    std::nth_element(ratios.begin(), ratios.begin() + static_cast<long>(ratios.size() / 2), ratios.end());
    return ratios[ratios.size() / 2];
}
