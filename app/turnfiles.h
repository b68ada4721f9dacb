// Wars by turn files from the front of the game: the page that begins one, opens a turn file, and
// lists the wars waiting for this player's turn.
#pragma once

#include "match/mail.h"
#include "shell/screen.h"
#include "shell/widgets.h"

#include <optional>
#include <vector>

// The page: New war and Open a file at the top, the waiting wars under them, one line each, a
// click on one going on with it. Esc goes back.
class TurnFilesPage : public Screen {
  public:
    enum class Choice { Back, NewWar, Open, Resume };

    TurnFilesPage();
    ~TurnFilesPage() override;

    void step() override;
    void draw() override;
    bool finished() const override { return choice_.has_value(); }
    void close() override;

    Choice choice() const { return *choice_; }
    // The war chosen from the list (Resume).
    const WaitingWar& chosen() const { return wars_[chosen_]; }
    const std::vector<WaitingWar>& wars() const { return wars_; }

    // The lines of the list shown at most; the top of the first and the height of each.
    static constexpr int shownWars = 8;
    static constexpr int listTop = 290, lineHeight = 24;

  private:
    std::vector<WaitingWar> wars_;
    Picture background_;
    ImageButton newWar_, open_;
    std::size_t chosen_ = 0;
    std::optional<Choice> choice_;
};

// The page, and what is chosen on it, until Esc or a war played from it ends.
void turnFilesPage();
