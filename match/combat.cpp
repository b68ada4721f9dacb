// Combat: who may attack, picking the target, the strike with its question and animation, and the
// struck unit's answer. The input layer (input.h) reads the keys, the pointer and the question.
#include "match/match.h"
#include "rules/commands.h"
#include "rules/fight.h"

#include "shell/shell.h"

#include <optional>

void recomputeAttack(Match& m) {
    m.canAttack = mayAttack(m.war) ? 1 : 0;
}

void pickTargetTick(Match& m) {
    // A capture in the tick that chose the attack has spent the unit: it picks no target any more.
    if (!mayAttack(m.war)) {
        m.state = MatchState::Browse;
        return;
    }
    const Unit& attacker = m.war.selected();
    const Board& board = *m.war.board;
    centreView(m.scrollX, m.scrollY, attacker.x, attacker.y, board.maxScrollX(), board.maxScrollY());

    if (cancelTargetAsked(m)) m.state = MatchState::Browse;

    // A click on an empty tile is refused silently; one out of range says so. The Attack waits for
    // its question, asked in the strike's first tick: only a yes applies it.
    std::optional<Command> attack = clickedTarget(m);
    if (!attack) return;
    const Verdict verdict = checkCommand(m.war, *attack);
    if (!verdict) {
        if (verdict.refusal) showNotice(verdict.refusal);
        return;
    }
    m.attackAsked = attack;
    m.state = MatchState::Strike;
}

const Unit& strikeTarget(const Match& m) {
    if (m.attackAsked) return m.war.units[m.war.selPlayer ^ 1][attackTargetSlot(m.war, *m.attackAsked)];
    return m.war.target();
}

namespace {
// The blow the match is animating, as the rules decided it when it began.
Blow runningBlow(const Match& m) {
    return {m.pendingDamage, static_cast<int>(m.pendingDamage), m.struckKind};
}

void beginBlow(Match& m, const Blow& blow) {
    m.pendingDamage = blow.exact;
    m.struckKind = blow.struckKind;
}

// One life point comes off on every second tick, until the blow's damage is taken or the struck
// unit dies. False once the blow has landed.
bool animateBlow(Match& m, Unit& struck) {
    if (m.strikeStep < 2 * runningBlow(m).damage && struck.alive == 1) {
        if (m.strikeStep % 2 == 1) struck.takeDamage(1);
        m.strikeStep += 1;
        return true;
    }
    return false;
}
} // namespace

void strikeTick(Match& m) {
    if (m.attackAsked) {
        // Only a person at this screen is asked: the computer's Attack was its yes, and the other
        // machine's player answered on that machine before the Attack came. No leaves the war as
        // it was, the target still to pick. The target stays asked while the question is up, so
        // that the panel's free space on its screen shows the preview of the fight.
        const Command attack = *m.attackAsked;
        if (!checkCommand(m.war, attack)) {
            m.attackAsked.reset();
            m.state = MatchState::Browse;
            return;
        }
        const Blow blow = decideStrikeOn(m.war, attackTargetSlot(m.war, attack));
        const bool yes = confirmAttack(m, blow.damage);
        m.attackAsked.reset();
        if (!yes) {
            m.state = MatchState::PickTarget;
            m.pendingDamage = 0;
            return;
        }
        applyKept(m, attack);
        beginBlow(m, blow);
    } else if (m.pendingDamage == 0) {
        beginBlow(m, decideStrike(m.war));
    }
    if (animateBlow(m, m.war.target())) return;

    // The strike is over: the attacker has spent its turn.
    bool answered = settleStrike(m.war, runningBlow(m));
    m.strikeStep = 0;
    m.recheckAttack = 1;
    m.recheckCapture = 1;
    m.state = answered ? MatchState::CounterStrike : MatchState::Browse;
    m.pendingDamage = 0;
}

void counterStrikeTick(Match& m) {
    if (m.pendingDamage == 0) beginBlow(m, decideAnswer(m.war));
    if (animateBlow(m, m.war.selected())) return;

    settleAnswer(m.war, runningBlow(m));
    m.pendingDamage = 0;
    m.strikeStep = 0;
    m.state = MatchState::Browse;
}
