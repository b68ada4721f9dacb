// The fight's arithmetic, shared by the strike, its answer and the preview.
#include "rules/fight.h"

#include "rules/counts.h"

// Each factor is worked out in double and rounded to float, the product is taken in double and
// rounded to float once more.
float blowDamage(const Unit& striker, const Unit& struck, int struckDefence) {
    double base = baseDamage[striker.kind][struck.kind];
    float attackFactor = static_cast<float>(striker.life / 100.0);
    // The defence term multiplies two ints before the division: defence 2 at life 100 gives 1 -
    // 200 / 1000 = 0.8, so a striker at life 100 with a base of 50 deals 40.
    float defenceFactor = static_cast<float>(1.0 - struckDefence * struck.life / 1000.0);
    double product = static_cast<double>(attackFactor) * static_cast<double>(defenceFactor) * base;
    return static_cast<float>(product);
}

int damageInMoney(const War& war, int damage, int struckKind) {
    // Integer division drops the remainder: 7 points on a kind priced 150 count 1050 / 100 = 10.
    return damage * war.unitCost[struckKind] / 100;
}

Blow decideStrike(const War& war) {
    return decideStrikeOn(war, war.targetSlot);
}

Blow decideStrikeOn(const War& war, int targetSlot) {
    const Unit& target = war.units[war.selPlayer ^ 1][targetSlot];
    float exact = blowDamage(war.selected(), target, war.board->defenceAt(target.x, target.y));
    // The cast cuts toward zero, so an exact 39.9 takes 39 life points.
    return {exact, static_cast<int>(exact), target.kind};
}

Blow decideAnswer(const War& war) {
    const Unit& attacker = war.selected();
    // The answer is decided after the strike has landed, so the target's reduced life weakens it.
    float exact = blowDamage(war.target(), attacker, war.board->defenceAt(war.cursorX, war.cursorY));
    return {exact, static_cast<int>(exact), attacker.kind};
}

void landBlow(Unit& struck, const Blow& blow) {
    // The loop stops at death, so no point is taken from a dead unit.
    for (int point = 0; point < blow.damage && struck.alive == 1; ++point)
        struck.takeDamage(1);
}

bool settleStrike(War& war, const Blow& blow) {
    Unit& attacker = war.selected();
    attacker.markActed();
    attacker.clearMovePoints();
    int player = war.currentPlayer;
    // This reads the target after landBlow, so it must run once the strike's points are off.
    bool targetDied = war.target().alive != 1;
    if (targetDied) addCapped(war.unitsKilled[player], 1);
    addCapped(war.attacks[player], 1);
    // Damage in money counts the whole blow, priced by what the target was when struck.
    addCapped(war.damageCaused[player], damageInMoney(war, blow.damage, blow.struckKind));
    return !(targetDied || attacker.unitClass() == UnitClass::Siege ||
             classOfKind(blow.struckKind) == UnitClass::Siege);
}

void settleAnswer(War& war, const Blow& blow) {
    int answering = war.currentPlayer ^ 1;
    if (war.selected().alive != 1) addCapped(war.unitsKilled[answering], 1);
    addCapped(war.damageCaused[answering], damageInMoney(war, blow.damage, blow.struckKind));
}

void fightOut(War& war) {
    Blow strike = decideStrike(war);
    landBlow(war.target(), strike);
    // With no answer, the answering player's statistics stay unchanged.
    if (!settleStrike(war, strike)) return;
    Blow answer = decideAnswer(war);
    landBlow(war.selected(), answer);
    settleAnswer(war, answer);
}

bool playOut(War& war, const Command& command, Outcome* outcome) {
    if (!checkCommand(war, command)) return false;
    Outcome result = applyCommand(war, command);
    // The Attack's apply picks the target first; fightOut then strikes that slot.
    if (command.kind == CommandKind::Attack) fightOut(war);
    if (outcome) *outcome = result;
    return true;
}
