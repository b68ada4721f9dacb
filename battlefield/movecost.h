// What a step onto a tile costs each unit class: the terrain's movement rule in plain C++, read by
// the board during a match and by the map compiler's check of a text map.
#pragma once

// unitClass: 0 foot, 1 mounted, 2 siege. The result is the move points a step onto a tile with
// this code costs; 0 means the class cannot enter it. Foot soldiers wade rivers and climb
// mountains at 2; mounted units and siege engines cannot, and pay more in forest (and siege on
// grassland). A code outside the map alphabet counts as open ground of its range.
constexpr int moveCostOfTile(int code, int unitClass) {
    const bool river = code >= 8 && code <= 13;
    const bool mountain = code == 22;
    switch (unitClass) {
    case 0:
        return (river || mountain) ? 2 : 1;
    case 1:
        if (river || mountain) return 0;
        return code == 15 ? 2 : 1;
    case 2:
        if (river || mountain) return 0;
        if (code == 14) return 2;
        return code == 15 ? 3 : 1;
    default:
        return 1;
    }
}
