// Buying units at an own barracks: the buy dialog and its backdrop.
#pragma once

#include "rules/units.h"
#include "shell/widgets.h"

#include <allegro.h>

#include <cstdint>
#include <functional>

// The dialog's backdrop: the match background with the buy panel, made on first use, freed at shutdown.
extern BITMAP* buyBackground;

// The open dialog. The modal loop of buyDialog runs step() once per pending tick and draw() on every
// pass; tests call the two directly.
class BuyDialog {
  public:
    static constexpr int stillOpen = -2;

    BuyDialog(int& money, int player, BITMAP* frameImage, uint8_t allowedUnits, int& moneySpent);
    // One tick of input: polls the pointer, then Buy, Cancel and the kind choice. Returns the bought
    // kind, -1 when cancelled, or stillOpen.
    int step();
    // Composes the dialog into the back buffer (the pointer and presenting are the loop's).
    void draw() const;

    int selectedKind = 0;

  private:
    bool allowed(int kind) const { return (allowedUnits_ >> kind) & 1; }

    int& money_;
    int player_;
    BITMAP* frameImage_;
    uint8_t allowedUnits_;
    int& moneySpent_;
    ImageButton buyButton_;
    ImageButton cancelButton_;
    Hotspot kindAreas_[unitKindCount];
    uint8_t digitLatch_[unitKindCount] = {};
};

// Runs the dialog until the player buys or cancels. Returns the bought kind (its price taken from
// money and added to moneySpent), or -1 when cancelled with both untouched.
int buyDialog(int& money, int player, BITMAP* frameImage, uint8_t allowedUnits, int& moneySpent);

namespace seam {
// When set, buyDialog hands its arguments here and returns the answer instead of opening.
extern std::function<int(int& money, int player, BITMAP* frameImage, uint8_t allowedUnits, int& moneySpent)>
    buyDialog;
} // namespace seam
