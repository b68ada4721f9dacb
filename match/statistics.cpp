// The statistics screen that closes every match, and the decision of a war nobody won outright.
#include "match/match.h"

#include "shell/shell.h"

void decideWinner(Match& m) {
    // Damage in money decides; a tie, also no damage at all, goes to blue.
    if (m.winner < 0) m.winner = m.damageCaused[0] > m.damageCaused[1] ? 0 : 1;
}

void showStatistics(Match& m) {
    BITMAP* page = createScreenBitmap();
    blitScreen(background, page);
    decideWinner(m);
    int red = colourRed(), blue = colourBlue(), gold = colourGold();
    if (m.winner != 0)
        textout_centre_ex(page, uiFont, "The blue player won this war!", 400, 80, blue, -1);
    else
        textout_centre_ex(page, uiFont, "The red player won this war!", 400, 80, red, -1);
    textout_centre_ex(page, uiFont, "Red Player", 400, 150, red, -1);
    textout_centre_ex(page, uiFont, "Blue Player", 640, 150, blue, -1);

    struct Row {
        const char* label;
        const char* format;
        const int* values;
    };
    const Row rows[] = {
        {"Money spent:", "%i$", m.moneySpent},
        {"Units built:", "%i", m.unitsBuilt},
        {"Units killed:", "%i", m.unitsKilled},
        {"Attacks:", "%i", m.attacks},
        {"Damage Caused (in $):", "%i$", m.damageCaused},
        {"Fields moved:", "%i", m.fieldsMoved},
    };
    int y = 180;
    for (const Row& row : rows) {
        textout_centre_ex(page, uiFont, row.label, 280, y, gold, -1);
        textprintf_centre_ex(page, uiFont, 400, y, gold, -1, row.format, row.values[0]);
        textprintf_centre_ex(page, uiFont, 640, y, gold, -1, row.format, row.values[1]);
        y += 30;
    }
    showScreen(page, 36, 0);
    destroy_bitmap(page);
}
