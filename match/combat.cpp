// Combat: who may attack, picking the target, the strike with its question and animation, and the
// struck unit's answer.
#include "match/match.h"
#include "rules/commands.h"
#include "rules/fight.h"

#include "shell/shell.h"
#include "shell/widgets.h"

#include <cstdio>

void recomputeAttack(Match& m) {
    m.canAttack = mayAttack(m) ? 1 : 0;
}

void attackEntry(Match& m) {
    // canAttack dates from the start of the tick; a click, the next-unit search or a step earlier in
    // this tick may have changed the unit since, so the unit selected now must be able to attack too.
    if (m.canAttack && mayAttack(m) && (m.attackButton.clicked() || (key[KEY_A] && m.latch.attack == 0))) {
        m.state = PickTarget;
        m.latch.attack = 1;
    } else if (!key[KEY_A]) {
        m.latch.attack = 0;
    }
}

void pickTargetTick(Match& m) {
    // A capture in the tick that chose the attack has spent the unit: it picks no target any more.
    if (!mayAttack(m)) {
        m.state = Browse;
        return;
    }
    const Unit& attacker = m.selected();
    const Board& board = *m.board;
    centreView(m.scrollX, m.scrollY, attacker.x, attacker.y, board.maxScrollX(), board.maxScrollY());

    if (m.cancelButton.clicked() || (key[KEY_ENTER] && enterLatch == 0)) {
        m.state = Browse;
        enterLatch = 1;
    } else if (!key[KEY_ENTER]) {
        enterLatch = 0;
    }

    if (!m.mapArea.clicked()) return;
    const Command attack = Command::attack(mouse_x / 40 + m.scrollX, mouse_y / 40 + m.scrollY);
    if (Verdict verdict = checkCommand(m, attack); !verdict) {
        if (verdict.refusal) showNotice(verdict.refusal);
        return;
    }
    applyCommand(m, attack);
    m.state = Strike;
}

void strikeTick(Match& m) {
    Unit& attacker = m.selected();
    Unit& target = m.target();
    if (m.pendingDamage == 0) {
        m.struckKind = target.kind;
        m.pendingDamage = blowDamage(attacker, target, m.board->defenceAt(target.x, target.y));
        char question[64];
        std::snprintf(question, sizeof question, "You will do %i damage. Attack?",
                      static_cast<int>(m.pendingDamage));
        // While the question is up, the panel's free space keeps showing what the fight will cost.
        if (!askYesNo(question, [&m] { drawFightPreview(m, true); })) {
            m.state = PickTarget;
            m.pendingDamage = 0;
            return;
        }
    }

    // One life point comes off on every second tick.
    int damage = static_cast<int>(m.pendingDamage);
    if (m.strikeStep < 2 * damage && target.alive == 1) {
        if (m.strikeStep % 2 == 1) target.takeDamage(1);
        m.strikeStep += 1;
        return;
    }

    // The strike is over: the attacker has spent its turn.
    attacker.markActed();
    attacker.clearMovePoints();
    m.strikeStep = 0;
    m.recheckAttack = 1;
    m.recheckCapture = 1;
    bool targetDied = target.alive != 1;
    if (attacker.unitClass() == Siege || classOfKind(m.struckKind) == Siege || targetDied) {
        if (targetDied) m.unitsKilled[m.currentPlayer] += 1;
        m.state = Browse;
    } else {
        m.state = CounterStrike;
    }
    m.attacks[m.currentPlayer] += 1;
    // Damage in money counts the whole blow, priced by what the target was when struck.
    m.damageCaused[m.currentPlayer] += damageInMoney(m, damage, m.struckKind);
    m.pendingDamage = 0;
}

void counterStrikeTick(Match& m) {
    Unit& attacker = m.selected();
    Unit& target = m.target();
    if (m.pendingDamage == 0) {
        m.struckKind = attacker.kind;
        // The cursor stands on the attacker's tile: that is the defence the answer meets.
        m.pendingDamage = blowDamage(target, attacker, m.board->defenceAt(m.cursorX, m.cursorY));
    }

    int damage = static_cast<int>(m.pendingDamage);
    if (m.strikeStep < 2 * damage && attacker.alive == 1) {
        if (m.strikeStep % 2 == 1) attacker.takeDamage(1);
        m.strikeStep += 1;
        return;
    }

    int answering = m.currentPlayer ^ 1;
    if (attacker.alive != 1) m.unitsKilled[answering] += 1;
    m.damageCaused[answering] += damageInMoney(m, damage, m.struckKind);
    m.pendingDamage = 0;
    m.strikeStep = 0;
    m.state = Browse;
}
