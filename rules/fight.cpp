// The fight's arithmetic, shared by the strike, its answer and the preview.
#include "rules/fight.h"

// Each factor is worked out in double and rounded to float, the product is taken in double and
// rounded to float once more.
float blowDamage(const Unit& striker, const Unit& struck, int struckDefence) {
    double base = baseDamage[striker.kind][struck.kind];
    float attackFactor = static_cast<float>(striker.life / 100.0);
    float defenceFactor = static_cast<float>(1.0 - struckDefence * struck.life / 1000.0);
    double product = static_cast<double>(attackFactor) * static_cast<double>(defenceFactor) * base;
    return static_cast<float>(product);
}

int damageInMoney(const War& war, int damage, int struckKind) {
    return damage * war.unitCost[struckKind] / 100;
}
