// What a strike will cost before it is made: the blow, the answer and both in money, worked out
// with the fight's own arithmetic.
#pragma once

#include "match/match.h"

struct FightPreview {
    int damage = 0;       // whole life points the strike takes off (the number the question shows)
    int damageMoney = 0;  // the same in money, as the statistics will count it
    bool answers = false; // the target survives and strikes back (no siege engine takes part)
    int answer = 0;       // life points the answer takes off the attacker
    int answerMoney = 0;
};

// The fight of the selected unit against the target as the strike and its answer would run now.
// The answer meets the defence of the cursor's tile, where the attacker stands during a fight.
FightPreview previewFight(const Match& m, const Unit& attacker, const Unit& target);

// The enemy the preview is about: in PickTarget the one under the pointer that the attacker can
// strike, in Strike before its question the target; nullptr when there is none.
const Unit* previewTarget(const Match& m);
