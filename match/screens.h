// The match and its statistics as screens on the runner: the match screen owns the match record and
// hands it over to the statistics screen, which ends the match after its last page.
#pragma once

#include "battlefield/unitsprites.h"
#include "match/match.h"
#include "rules/turnfile.h"
#include "shell/screen.h"

#include <memory>
#include <string>

// The match on the game clock: a logic tick when one is pending, the save and load chords on every
// pass, a frame on every pass, and sleep until the timer raises the count again.
class MatchScreen : public Screen {
  public:
    MatchScreen(const std::string& mapPath, int income, int allowedUnits, int dayLimit,
                const Seats& seats = {});
    // A war between two machines: the host's, on its map, offered to the other machine with the seats
    // (one side Remote); or the joining machine's, the war the host offered.
    MatchScreen(std::unique_ptr<net::Session> session, const std::string& mapPath, int income,
                int allowedUnits, int dayLimit, const Seats& seats);
    MatchScreen(std::unique_ptr<net::Session> session, const net::WarOffer& offer);
    // A war by turn files: a new one on the map (byTurnFiles), or the war as this machine has it once
    // a turn file was taken, the other side's commands from shownFrom on still to be shown.
    MatchScreen(const std::string& mapPath, int income, int allowedUnits, int dayLimit, const Seats& seats,
                bool byTurnFiles);
    MatchScreen(const TurnFile& file, int mySide, std::size_t shownFrom);
    // A match that ended without going on to its statistics is released here.
    ~MatchScreen() override;

    bool stepDue() const override;
    void step() override;
    void everyPass() override;
    void draw() override;
    bool finished() const override;
    void rest() override;
    // Closes the war's history.
    void close() override;
    // The statistics screen, which takes the match over.
    std::unique_ptr<Screen> next() override;

    Match& match() { return *match_; }

  private:
    std::unique_ptr<UnitSpritesHold> unitPictures_;
    std::unique_ptr<Match> match_;
};

// A record shown on the match screen (replay.cpp): a tick when one is pending, or every pass at top
// speed; taking the war over (Ctrl+S) on every pass; at the record's end the statistics of the
// recorded war, with its charts rebuilt from the record. Esc leaves it without them, back to where
// the record was opened.
class ReplayScreen : public Screen {
  public:
    explicit ReplayScreen(const WarRecord& record);
    ~ReplayScreen() override;

    bool stepDue() const override;
    void step() override;
    void everyPass() override;
    void draw() override;
    bool finished() const override;
    void rest() override;
    void close() override;
    std::unique_ptr<Screen> next() override;

    Match& match() { return *match_; }

  private:
    bool topSpeed() const;

    std::unique_ptr<UnitSpritesHold> unitPictures_;
    std::unique_ptr<Match> match_;
};

// A war between two machines watched live (watch.cpp): a tick when one is pending, nothing saved or
// loaded; at the war's end its statistics. Esc leaves without them.
class WatchScreen : public Screen {
  public:
    WatchScreen(std::unique_ptr<net::Session> session, const net::WarOffer& offer);
    ~WatchScreen() override;
    bool stepDue() const override;
    void step() override;
    void draw() override;
    bool finished() const override;
    void rest() override;
    void close() override;
    std::unique_ptr<Screen> next() override;
    Match& match() { return *match_; }

  private:
    std::unique_ptr<UnitSpritesHold> unitPictures_;
    std::unique_ptr<Match> match_;
};

// Shows the record on the match screen, then its statistics, and returns.
void watchRecord(const WarRecord& record);

// The statistics after a war: the figures first, the arrow keys turning to the charts and back, any
// other key leaving (it stays in the keyboard buffer). Each page is a picture screen run inside a
// step; the screen owns both pages.
class StatisticsScreen : public Screen {
  public:
    // The statistics of a match that goes on existing after them.
    explicit StatisticsScreen(Match& m);
    // The statistics of a match handed over by its screen: once they are left, the click that left
    // them is taken back and the match is released.
    StatisticsScreen(std::unique_ptr<Match> owned, std::unique_ptr<UnitSpritesHold> unitPictures);
    ~StatisticsScreen() override;

    void step() override;
    void draw() override {}
    bool finished() const override { return finished_; }
    bool drawsLastFrame() const override { return false; }
    void rest() override {}
    void close() override;

  private:
    std::unique_ptr<UnitSpritesHold> unitPictures_;
    std::unique_ptr<Match> owned_;
    Match& m_;
    Picture figures_, charts_;
    BITMAP* shown_ = nullptr; // the page to show next
    int shownTicks_ = 0;
    bool finished_ = false;
};
