// What a strike will cost before it is made, by the fight's own arithmetic (blowDamage,
// damageInMoney) and its rule of who answers.
#include "match/preview.h"

#include "rules/reach.h"

FightPreview previewFight(const Match& m, const Unit& attacker, const Unit& target) {
    FightPreview preview;
    const Board& board = *m.board;
    preview.damage = static_cast<int>(blowDamage(attacker, target, board.defenceAt(target.x, target.y)));
    preview.damageMoney = damageInMoney(m, preview.damage, target.kind);
    // The target loses the whole blow point by point and dies when its life runs out.
    bool survives = target.life > preview.damage;
    preview.answers = survives && attacker.unitClass() != UnitClass::Siege && target.unitClass() != UnitClass::Siege;
    if (!preview.answers) return preview;
    Unit struck = target;
    struck.life -= preview.damage;
    preview.answer = static_cast<int>(blowDamage(struck, attacker, board.defenceAt(m.cursorX, m.cursorY)));
    preview.answerMoney = damageInMoney(m, preview.answer, attacker.kind);
    return preview;
}

const Unit* previewTarget(const Match& m) {
    const Unit& attacker = m.selected();
    if (attacker.alive != 1) return nullptr;
    if (m.state == Strike) {
        if (m.strikeStep != 0 || m.targetSlot >= slotsPerPlayer) return nullptr;
        const Unit& target = m.target();
        return target.alive == 1 ? &target : nullptr;
    }
    if (m.state != PickTarget || mouse_y >= 440 || mouse_y < 0 || mouse_x < 0 || mouse_x >= 800)
        return nullptr;
    int x = mouse_x / 40 + m.scrollX, y = mouse_y / 40 + m.scrollY;
    for (int slot = 0; slot < slotsPerPlayer; ++slot) {
        const Unit& enemy = m.units[m.selPlayer ^ 1][slot];
        if (enemy.x == x && enemy.y == y && canStrike(attacker, m.cursorX, m.cursorY, enemy)) return &enemy;
    }
    return nullptr;
}
