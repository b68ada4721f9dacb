// The fight's arithmetic and its outcome: the damage of one blow, what it is worth in the
// statistics, and what a strike and its answer settle. The rules decide; the match screen only
// takes the life points off one by one while it animates the blow.
#pragma once

#include "rules/commands.h"
#include "rules/war.h"

// Damage of one blow: the base damage scaled by the striker's life and the struck unit's life
// and the defence of its tile (struckDefence), in the game's single-precision arithmetic.
float blowDamage(const Unit& striker, const Unit& struck, int struckDefence);
// Damage in money, as the statistics count it: whole life points times the struck kind's price / 100.
int damageInMoney(const War& war, int damage, int struckKind);

// One blow as the rules decide it before it lands.
struct Blow {
    float exact = 0; // the arithmetic's result, as the question and the panel show it (cut to whole points)
    int damage = 0;  // the whole life points it takes
    int struckKind = -1; // the kind it strikes, as it was when the blow was decided
};
// The selected unit's blow on the target the Attack command picked, at the defence of the target's tile.
Blow decideStrike(const War& war);
// The same blow on the enemy in targetSlot, before any Attack picked it: what the attack question shows.
Blow decideStrikeOn(const War& war, int targetSlot);
// The target's answer on the selected unit. The cursor stands on the attacker's tile: that is the
// defence the answer meets.
Blow decideAnswer(const War& war);
// A blow's life points come off one at a time, and stop when the struck unit dies.
void landBlow(Unit& struck, const Blow& blow);
// After the strike's blow has landed: the attacker has spent its turn, the statistics count the
// whole blow and a kill. Returns true when the struck unit answers: it lives, and neither side of
// the fight is a siege engine.
bool settleStrike(War& war, const Blow& blow);
// After the answer has landed: the answering player is credited with its damage and a kill.
void settleAnswer(War& war, const Blow& blow);
// The whole attack on the target the Attack command picked, at once, for play without a screen:
// the same blows, in the same order, with the same statistics as the animated fight.
void fightOut(War& war);
// A command as a war without a screen plays it: checked, applied, and an Attack fought out at once
// (its question answered yes). False when refused: nothing changed.
bool playOut(War& war, const Command& command, Outcome* outcome = nullptr);
