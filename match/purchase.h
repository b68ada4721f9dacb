// Buying units at an own barracks: the buy dialog and its backdrop.
#pragma once

#include "battlefield/unitsprites.h"
#include "rules/war.h"
#include "shell/screen.h"
#include "shell/widgets.h"

#include <allegro.h>

#include <cstdint>
#include <functional>

// The open dialog, with its own backdrop (the game's background with the buy panel) and a hold on
// the unit pictures. The screen that buyDialog runs takes one step() per pending tick and draws on
// every pass; tests call the two directly.
class BuyDialog {
  public:
    static constexpr int stillOpen = -2;

    // For the current player of the war, which it only reads: buying is the Buy command's.
    BuyDialog(const War& war, BITMAP* frameImage);
    // One tick of input: polls the pointer, then Buy, Cancel and the kind choice. Returns the kind
    // to buy once the Buy command's check permits it (its refusal shown otherwise), -1 when
    // cancelled, or stillOpen.
    int step();
    // Composes the dialog into the back buffer (the pointer and presenting are the loop's).
    void draw() const;
    BITMAP* backdrop() const { return backdrop_.get(); }

    int selectedKind = 0;

  private:
    bool allowed(int kind) const { return (allowedUnits_ >> kind) & 1; }

    const War& war_;
    int player_;
    BITMAP* frameImage_;
    uint8_t allowedUnits_;
    UnitSpritesHold unitPictures_;
    Picture backdrop_;
    ImageButton buyButton_;
    ImageButton cancelButton_;
    Hotspot kindAreas_[unitKindCount];
    uint8_t digitLatch_[unitKindCount] = {};
};

// Runs the dialog as a screen, inside the caller's tick, until the player chooses a kind the war lets it buy, or cancels. Returns that
// kind, or -1 when cancelled; the war is not changed.
int buyDialog(const War& war, BITMAP* frameImage);

namespace seam {
// When set, buyDialog hands its arguments here and returns the answer instead of opening.
extern std::function<int(const War& war, BITMAP* frameImage)> buyDialog;
} // namespace seam
