// The unit record's operations.
#include "rules/units.h"

// Starts at full life, but marked as acted and with no move points, so it cannot move until
// newTurn.
void Unit::spawn(int newX, int newY, int newKind, int newOwner) {
    x = newX;
    y = newY;
    kind = newKind;
    owner = newOwner;
    acted = 1;
    movePoints = 0;
    alive = 1;
    life = 100;
}

void Unit::takeDamage(int amount) {
    life -= amount;
    if (life <= 0) kill();
}

// Only living units regain their kind's move points and may act again.
void Unit::newTurn() {
    if (alive) {
        movePoints = unitKinds[kind].movePoints;
        acted = 0;
    }
}
