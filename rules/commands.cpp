// The one door of the war: each command's check against the war as it stands, and its effect.
#include "rules/commands.h"

#include "rules/counts.h"
#include "rules/reach.h"

// Neutral villages and barracks, and the other player's village, barracks and castle.
bool capturableBy(int player, int code) {
    return code == NeutralVillage || code == BlueVillage - player || code == NeutralBarracks ||
           code == BlueBarracks - player || code == BlueCastle - player;
}

namespace {

// The enemy slot on the tile the attacker's side would strike; emptySlot when none stands there.
int enemySlotAt(const War& war, int x, int y) {
    for (int slot = 0; slot < slotsPerPlayer; ++slot) {
        const Unit& enemy = war.units[war.selPlayer ^ 1][slot];
        if (enemy.alive == 1 && enemy.x == x && enemy.y == y) return slot;
    }
    return emptySlot;
}

Verdict checkStep(const War& war, int dx, int dy) {
    const Unit& unit = war.selected();
    if (unit.alive != 1 || war.selPlayer != war.currentPlayer) return Verdict::refuse();
    // One tile along a row or a column: the keys give no other, and a record may not claim one.
    const bool alongRow = dy == 0 && (dx == 1 || dx == -1), alongColumn = dx == 0 && (dy == 1 || dy == -1);
    if (!alongRow && !alongColumn) return Verdict::refuse();
    int cost = stepCost(war, unit, unit.x + dx, unit.y + dy);
    if (cost <= 0 || unit.movePoints < cost) return Verdict::refuse();
    return Verdict::permit();
}

void applyStep(War& war, int dx, int dy) {
    Unit& unit = war.selected();
    int tx = unit.x + dx, ty = unit.y + dy;
    // The check has made sure nobody stands there: only the terrain's price is asked again.
    int cost = stepCost(war, unit, tx, ty, Occupants::Ignore);
    unit.setPosition(tx, ty);
    unit.spendMovePoints(cost);
    // The cursor follows the unit along the axis of the step.
    if (dx != 0)
        war.cursorX = tx;
    else
        war.cursorY = ty;
    // A catapult or trebuchet that moves cannot shoot in the same turn.
    if (unit.unitClass() == UnitClass::Siege) unit.markActed();
    addCapped(war.fieldsMoved[war.currentPlayer], 1);
}

void applySelectNext(War& war) {
    // One search index for both players: each search goes on where the last one stopped.
    int start = war.nextUnitIndex;
    do {
        const Unit& unit = war.units[war.currentPlayer][war.nextUnitIndex];
        bool found = unit.movePoints > 0;
        if (found) {
            war.selPlayer = war.currentPlayer;
            war.selSlot = war.nextUnitIndex;
            war.cursorX = unit.x;
            war.cursorY = unit.y;
        }
        war.nextUnitIndex = (war.nextUnitIndex + 1) % slotsPerPlayer;
        if (found) break;
    } while (war.nextUnitIndex != start);
}

void applyCapture(War& war) {
    Unit& unit = war.selected();
    unit.markActed();
    unit.clearMovePoints();
    int code = war.board->tileAt(unit.x, unit.y);
    if (code > Mountain) {
        // Taking the enemy castle wins the war; the castle itself keeps its colour.
        war.warEnd = WarEnd::Over;
        war.winner = war.currentPlayer;
    } else if (code > BlueVillage) {
        war.board->setTile(unit.x, unit.y, war.currentPlayer + RedBarracks);
    } else {
        war.board->setTile(unit.x, unit.y, war.currentPlayer + RedVillage);
    }
}

// A unit standing damaged on one of its owner's buildings is patched up by 20 life points, or
// less when fewer are missing. Only a player who can pay the full price gets the repair, even
// when the last few points cost less.
void repair(War& war, Unit& unit) {
    int player = war.currentPlayer;
    if (unit.alive != 1 || unit.life >= 100 || !ownedBy(war.board->tileAt(unit.x, unit.y), player)) return;
    int price = war.repairPrice[unit.kind];
    if (war.money[player] < price) return;
    int cost = price;
    if (unit.life <= 80) {
        unit.takeDamage(-20);
    } else {
        int missing = 100 - unit.life;
        unit.takeDamage(unit.life - 100);
        cost = price / 20 * missing;
    }
    war.money[player] -= cost;
    addCapped(war.moneySpent[player], cost);
}

// The lowest free slot of the current player's row; slotsPerPlayer when the row is full.
int freeSlot(const War& war) {
    int slot = 0;
    while (slot < slotsPerPlayer && war.units[war.currentPlayer][slot].alive == 1)
        ++slot;
    return slot;
}

Verdict checkBuy(const War& war, int kind) {
    if (Verdict room = checkRoomToBuy(war); !room) return room;
    // A unit is bought at the door of one of the player's barracks, and nowhere else.
    if (!atBuyingDoor(war)) return Verdict::refuse();
    if (kind < 0 || kind >= unitKindCount || ((war.allowedUnits >> kind) & 1) == 0) return Verdict::refuse();
    if (war.money[war.currentPlayer] < unitKinds[kind].price) return Verdict::refuse("Not enough money!");
    return Verdict::permit();
}

void applyBuy(War& war, int kind) {
    int player = war.currentPlayer, slot = freeSlot(war), price = unitKinds[kind].price;
    war.money[player] -= price;
    addCapped(war.moneySpent[player], price);
    // The new unit stands on the barracks under the cursor and may act from its owner's next turn.
    war.units[player][slot].spawn(war.cursorX, war.cursorY, kind, player);
    war.selPlayer = player;
    war.selSlot = slot;
    addCapped(war.unitsBuilt[player], 1);
}

// The free unit of GiftUnit: the highest free slot, where Buy takes the lowest.
void applyGiftUnit(War& war, int kind) {
    Unit* row = war.units[war.currentPlayer];
    for (int slot = slotsPerPlayer - 1; slot >= 0; --slot) {
        if (row[slot].alive == 1) continue;
        row[slot].spawn(war.cursorX, war.cursorY, kind, war.currentPlayer);
        war.selPlayer = war.currentPlayer;
        war.selSlot = slot;
        return;
    }
}

// Halt's check: the current player's walker has points left and can afford no step onto a
// neighbouring tile it could enter; units standing there do not count.
Verdict checkHalt(const War& war) {
    const Unit& unit = war.selected();
    if (unit.alive != 1 || war.selPlayer != war.currentPlayer || unit.movePoints <= 0)
        return Verdict::refuse();
    constexpr int probes[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& probe : probes) {
        int cost = stepCost(war, unit, unit.x + probe[0], unit.y + probe[1], Occupants::Ignore);
        if (cost > 0 && cost <= unit.movePoints) return Verdict::refuse();
    }
    return Verdict::permit();
}

Outcome applyEndTurn(War& war) {
    Outcome outcome;
    if (war.currentPlayer == 1) addCapped(war.day, 1, latestDay);
    if (war.dayLimit != 0 && war.day > war.dayLimit) {
        // The war ends undecided, but the hand-over still runs to its end.
        war.warEnd = WarEnd::Over;
        outcome.dayLimitReached = true;
    }
    war.currentPlayer ^= 1;
    war.board->addIncome(war.money[war.currentPlayer], war.currentPlayer, war.income);
    for (int k = 0; k < unitKindCount; ++k)
        war.repairPrice[k] = unitKinds[k].repairPrice;
    // Slot order: when money runs short the lower slots are served first.
    for (int slot = 0; slot < slotsPerPlayer; ++slot) {
        Unit& unit = war.units[war.currentPlayer][slot];
        unit.newTurn();
        repair(war, unit);
    }
    return outcome;
}
} // namespace

bool atBuyingDoor(const War& war) {
    int player, slot;
    return war.board->tileAt(war.cursorX, war.cursorY) == war.currentPlayer + RedBarracks &&
           !war.hasSelection() && !findUnitAt(war, war.cursorX, war.cursorY, player, slot);
}

Verdict checkRoomToBuy(const War& war) {
    if (freeSlot(war) == slotsPerPlayer)
        return Verdict::refuse("You reached the maximum of 50 units per player.");
    return Verdict::permit();
}

bool mayAttack(const War& war) {
    const Unit& attacker = war.selected();
    if (attacker.alive != 1 || attacker.acted != 0 || attacker.owner != war.currentPlayer) return false;
    for (int slot = 0; slot < slotsPerPlayer; ++slot) {
        const Unit& enemy = war.units[war.currentPlayer ^ 1][slot];
        if (canStrike(attacker, attacker.x, attacker.y, enemy)) return true;
    }
    return false;
}

bool mayCapture(const War& war) {
    return war.selPlayer == war.currentPlayer && unitMayCapture(war, war.selected());
}

bool unitMayCapture(const War& war, const Unit& unit) {
    if (unit.alive != 1 || unit.unitClass() != UnitClass::Foot) return false;
    // Full move points: it has not moved, fought or captured this turn, and was not bought this turn.
    if (unit.movePoints != unitKinds[unit.kind].movePoints) return false;
    // The building the unit stands on (the cursor stands there too).
    return capturableBy(war.currentPlayer, war.board->tileAt(unit.x, unit.y));
}

int attackTargetSlot(const War& war, const Command& attack) {
    return enemySlotAt(war, attack.x, attack.y);
}

bool commandFits(const War& war, const Command& command, bool withChords) {
    const Board& board = *war.board;
    switch (command.kind) {
    case CommandKind::Select:
    case CommandKind::Attack:
        return command.x >= 0 && command.x < board.width() && command.y >= 0 && command.y < board.height();
    case CommandKind::Step:
        return (command.x == 0) != (command.y == 0) && command.x >= -1 && command.x <= 1 && command.y >= -1 &&
               command.y <= 1;
    case CommandKind::Buy:
        return command.x >= 0 && command.x < unitKindCount;
    case CommandKind::SelectNext:
    case CommandKind::Park:
    case CommandKind::Capture:
    case CommandKind::EndTurn:
    case CommandKind::Halt:
        return true;
    case CommandKind::Leave:
    case CommandKind::GiftMoney:
        return withChords;
    case CommandKind::GiftUnit:
        return withChords && command.x >= 0 && command.x < unitKindCount;
    }
    return false;
}

Verdict checkCommand(const War& war, const Command& command) {
    switch (command.kind) {
    case CommandKind::Select:
    case CommandKind::EndTurn:
        return Verdict::permit();
    case CommandKind::SelectNext:
        for (int slot = 0; slot < slotsPerPlayer; ++slot)
            if (war.units[war.currentPlayer][slot].movePoints > 0) return Verdict::permit();
        return Verdict::refuse("No unit availible.");
    case CommandKind::Step:
        return checkStep(war, command.x, command.y);
    case CommandKind::Park: {
        const Unit& unit = war.selected();
        return unit.alive == 1 && war.selPlayer == war.currentPlayer ? Verdict::permit() : Verdict::refuse();
    }
    case CommandKind::Attack: {
        if (!mayAttack(war)) return Verdict::refuse();
        if (enemySlotAt(war, command.x, command.y) == emptySlot) return Verdict::refuse();
        // The cursor stands on the attacker's tile: range is measured from there.
        if (!inRange(war.selected().kind, war.cursorX, war.cursorY, command.x, command.y))
            return Verdict::refuse("You can't attack this unit.");
        return Verdict::permit();
    }
    case CommandKind::Capture:
        return mayCapture(war) ? Verdict::permit() : Verdict::refuse();
    case CommandKind::Buy:
        return checkBuy(war, command.x);
    case CommandKind::GiftMoney:
    case CommandKind::Leave:
        return Verdict::permit();
    case CommandKind::GiftUnit:
        if (command.x < 0 || command.x >= unitKindCount) return Verdict::refuse();
        return checkRoomToBuy(war);
    case CommandKind::Halt:
        return checkHalt(war);
    }
    return Verdict::refuse();
}

Outcome applyCommand(War& war, const Command& command) {
    switch (command.kind) {
    case CommandKind::Select:
        war.cursorX = command.x;
        war.cursorY = command.y;
        // Red's units are looked at before blue's; a click on an empty tile selects nothing.
        if (!findUnitAt(war, command.x, command.y, war.selPlayer, war.selSlot)) {
            war.selPlayer = 0;
            war.selSlot = emptySlot;
        }
        break;
    case CommandKind::SelectNext:
        applySelectNext(war);
        break;
    case CommandKind::Step:
        applyStep(war, command.x, command.y);
        break;
    case CommandKind::Park:
        // The points left stay with the unit: the walk is the match screen's, the war keeps no trace of it.
        break;
    case CommandKind::Attack:
        war.targetSlot = enemySlotAt(war, command.x, command.y);
        break;
    case CommandKind::Capture:
        applyCapture(war);
        break;
    case CommandKind::Buy:
        applyBuy(war, command.x);
        break;
    case CommandKind::EndTurn:
        return applyEndTurn(war);
    case CommandKind::Leave:
        war.warEnd = WarEnd::Left;
        break;
    case CommandKind::GiftMoney:
        addCapped(war.money[war.currentPlayer], giftedMoney);
        break;
    case CommandKind::GiftUnit:
        applyGiftUnit(war, command.x);
        break;
    case CommandKind::Halt:
        war.selected().clearMovePoints();
        break;
    }
    return {};
}
