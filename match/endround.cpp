// Ending a turn: the hand-over to the other player with its day count, day limit, income,
// fresh move points and repairs.
#include "match/match.h"

#include "shell/widgets.h"

#include <utility>

namespace {
bool ownBuilding(int code, int player) {
    return code == player + RedVillage || code == player + RedBarracks || code == player + RedCastle;
}

// A unit standing damaged on one of its owner's buildings is patched up by 20 life points, or
// less when fewer are missing. Only a player who can pay the full price gets the repair, even
// when the last few points cost less.
void repair(Match& m, Unit& unit) {
    int player = m.currentPlayer;
    if (unit.alive != 1 || unit.life >= 100 || !ownBuilding(m.board->tileAt(unit.x, unit.y), player)) return;
    int price = m.repairPrice[unit.kind];
    if (m.money[player] < price) return;
    int cost = price;
    if (unit.life <= 80) {
        unit.takeDamage(-20);
    } else {
        int missing = 100 - unit.life;
        unit.takeDamage(unit.life - 100);
        cost = price / 20 * missing;
    }
    m.money[player] -= cost;
    m.moneySpent[player] += cost;
}
} // namespace

void endRoundEntry(Match& m) {
    if (m.endRoundButton.clicked() || (key[KEY_R] && m.latch.endRound == 0)) {
        m.state = EndRound;
        m.latch.endRound = 1;
    } else if (!key[KEY_R]) {
        m.latch.endRound = 0;
    }
}

void endRoundTick(Match& m) {
    // The new player finds its view as it left it.
    std::swap(m.scrollX, m.otherScrollX);
    std::swap(m.scrollY, m.otherScrollY);
    if (m.currentPlayer == 1) {
        recordDay(m); // how the day ended, for the charts after the war
        m.day += 1;
    }
    if (m.dayLimit != 0 && m.day > m.dayLimit) {
        // The war ends undecided, but the hand-over still runs to its end.
        showNotice("There was no winner in this war.");
        m.endCode = 1;
    }
    m.currentPlayer ^= 1;
    m.board->addIncome(m.money[m.currentPlayer], m.currentPlayer, m.income);
    for (int k = 0; k < unitKindCount; ++k)
        m.repairPrice[k] = unitKinds[k].repairPrice;
    // Slot order: when money runs short the lower slots are served first.
    for (int slot = 0; slot < slotsPerPlayer; ++slot) {
        Unit& unit = m.units[m.currentPlayer][slot];
        unit.newTurn();
        repair(m, unit);
    }
    m.recheckAttack = 1;
    m.recheckCapture = 1;
    m.state = Browse;
}
