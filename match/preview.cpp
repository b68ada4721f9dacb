// What a strike will cost before it is made, by the fight's own arithmetic (blowDamage,
// damageInMoney) and its rule of who answers.
#include "match/preview.h"

#include "rules/reach.h"

FightPreview previewFight(const Match& m, const Unit& attacker, const Unit& target) {
    FightPreview preview;
    const Board& board = *m.war.board;
    preview.damage = static_cast<int>(blowDamage(attacker, target, board.defenceAt(target.x, target.y)));
    preview.damageMoney = damageInMoney(m.war, preview.damage, target.kind);
    // The target loses the whole blow point by point and dies when its life runs out.
    bool survives = target.life > preview.damage;
    preview.answers =
        survives && attacker.unitClass() != UnitClass::Siege && target.unitClass() != UnitClass::Siege;
    if (!preview.answers) return preview;
    Unit struck = target;
    struck.life -= preview.damage;
    preview.answer =
        static_cast<int>(blowDamage(struck, attacker, board.defenceAt(m.war.cursorX, m.war.cursorY)));
    preview.answerMoney = damageInMoney(m.war, preview.answer, attacker.kind);
    return preview;
}

const Unit* previewTarget(const Match& m) {
    const Unit& attacker = m.war.selected();
    if (attacker.alive != 1) return nullptr;
    if (m.state == MatchState::Strike) {
        if (m.strikeStep != 0 || (!m.attackAsked && m.war.targetSlot >= slotsPerPlayer)) return nullptr;
        const Unit& target = strikeTarget(m);
        return target.alive == 1 ? &target : nullptr;
    }
    int x = 0, y = 0;
    if (m.state != MatchState::PickTarget || !pointerOnMap(m, x, y)) return nullptr;
    for (int slot = 0; slot < slotsPerPlayer; ++slot) {
        const Unit& enemy = m.war.units[m.war.selPlayer ^ 1][slot];
        if (enemy.x == x && enemy.y == y && canStrike(attacker, m.war.cursorX, m.war.cursorY, enemy))
            return &enemy;
    }
    return nullptr;
}
