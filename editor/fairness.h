// The fairness meter: computer-against-computer wars on the map as it stands, played by the arena's
// code on a thread of their own while the map maker goes on editing, and red's share of them.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

struct FairnessFigures {
    int wars = 0;      // wars played
    int planned = 0;   // wars the measure plays in all
    int redWins = 0;   // decided for red
    int blueWins = 0;  // decided for blue
    int undecided = 0; // ended by the day limit
    int redLeads = 0;  // wars red ended ahead in: won, or in front when the day limit came (leaderOf)
    int blueLeads = 0; // the same for blue; a war with both even is neither's
    double averageDay = 0;
    unsigned revision = 0; // the map's revision the wars were played on

    // Red's share of the decided wars, 0 to 1; -1 when none was decided.
    double redShare() const {
        const int decided = redWins + blueWins;
        return decided > 0 ? static_cast<double>(redWins) / decided : -1;
    }
    // Red's share of the wars with a side ahead at their end, 0 to 1; -1 when there is none.
    double leaderShare() const {
        const int led = redLeads + blueLeads;
        return led > 0 ? static_cast<double>(redLeads) / led : -1;
    }
};

class FairnessMeter {
  public:
    // Wars a measure plays, and the day that ends a war that no castle's fall ended first.
    static constexpr int warsPerMeasure = 10;
    static constexpr int dayLimit = 100;
    // The day limit for a map of the size: dayLimit up to a map of 64 x 64 tiles; on larger maps the
    // armies walk longer to the enemy's castle, and the limit grows with the map's side.
    static int dayLimitFor(int width, int height);

    FairnessMeter() = default;
    FairnessMeter(const FairnessMeter&) = delete;
    FairnessMeter& operator=(const FairnessMeter&) = delete;
    // Stops the wars at once, at the end of the turn being played.
    ~FairnessMeter();

    // Plays the wars on a copy of the map's bytes (a measure already running is stopped first).
    // wars and limit are for tests; the editor takes the defaults and the map's day limit.
    void start(const std::vector<char>& mapBytes, unsigned revision, int wars = warsPerMeasure,
               int limit = dayLimit);
    void stop();
    bool running() const { return running_; }
    // How far the measure is, 0 to 1 (wars played, and the days of the one being played).
    double progress() const;
    // The seconds the running measure still takes at the pace of its wars so far; -1 before a day of
    // them is played or when none is running.
    double secondsLeft() const;
    // The wars of the running measure played to their end so far.
    int warsPlayed() const { return warsDone_; }
    // The wars and the day limit of the running (or last) measure.
    int wars() const { return wars_; }
    int limit() const { return limit_; }
    // The figures so far: those of the running measure from its first war on (wars < planned while
    // it runs), before that those of the last one; wars is 0 before the first war.
    FairnessFigures figures() const;

  private:
    void play(std::vector<char> bytes, unsigned revision, int wars, int limit);

    std::thread worker_;
    std::atomic<bool> running_{false}, stopAsked_{false};
    std::atomic<int> warsDone_{0}, day_{0}, wars_{1}, limit_{1};
    std::chrono::steady_clock::time_point started_;
    mutable std::mutex figuresLock_;
    FairnessFigures figures_;
};
