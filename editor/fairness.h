// The fairness meter: computer-against-computer wars on the map as it stands, played by the arena's
// code on a thread of their own while the map maker goes on editing, and red's share of them.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

struct FairnessFigures {
    int wars = 0;      // wars played
    int redWins = 0;   // decided for red
    int blueWins = 0;  // decided for blue
    int undecided = 0; // ended by the day limit
    double averageDay = 0;
    unsigned revision = 0; // the map's revision the wars were played on

    // Red's share of the decided wars, 0 to 1; -1 when none was decided.
    double redShare() const {
        const int decided = redWins + blueWins;
        return decided > 0 ? static_cast<double>(redWins) / decided : -1;
    }
};

class FairnessMeter {
  public:
    // Wars a measure plays, and the day that ends a war that no castle's fall ended first.
    static constexpr int warsPerMeasure = 10;
    static constexpr int dayLimit = 100;

    FairnessMeter() = default;
    FairnessMeter(const FairnessMeter&) = delete;
    FairnessMeter& operator=(const FairnessMeter&) = delete;
    // Stops the wars at once, at the end of the turn being played.
    ~FairnessMeter();

    // Plays the wars on a copy of the map's bytes (a measure already running is stopped first).
    // wars and dayLimit are for tests; the editor takes the defaults.
    void start(const std::vector<char>& mapBytes, unsigned revision, int wars = warsPerMeasure,
               int limit = dayLimit);
    void stop();
    bool running() const { return running_; }
    // How far the measure is, 0 to 1 (wars played, and the days of the one being played).
    double progress() const;
    // The wars of the running measure played to their end so far.
    int warsPlayed() const { return warsDone_; }
    // The figures of the last measure that ended; wars is 0 before the first.
    FairnessFigures figures() const;

  private:
    void play(std::vector<char> bytes, unsigned revision, int wars, int limit);

    std::thread worker_;
    std::atomic<bool> running_{false}, stopAsked_{false};
    std::atomic<int> warsDone_{0}, day_{0}, wars_{1}, limit_{1};
    mutable std::mutex figuresLock_;
    FairnessFigures figures_;
};
