// Plays real matches without a display from a script of keys, clicks and commands, and writes what
// the war came to as a digest: the rule-level scenarios run here with no sleeps and no pixels.
//
//   dravik-headless SCRIPT      (run inside the runnable folder: it reads GFX/, font.dat)
//
// The match is the game's own: its logic ticks, its save and load chords, its frames (drawn into a
// memory screen), its buy dialog and statistics screen. Only the clock, the keyboard, the pointer and
// the answers to the message boxes come from the script. The pointer starts in the middle of the map
// area, away from the edge bands that scroll the view, and stays where a click leaves it. Script
// lines (# starts a comment):
//   match MAP [INCOME [UNITS [DAYLIMIT]]]   start a match (the setup screen's defaults 1000 127 0);
//                                           a running match is first left and its statistics shown
//   press KEY[+KEY...]    the keys held together for two ticks, then let go for two
//   hold KEY[+KEY...]     keys go down (no tick)        release KEY[+KEY...]   keys go up (no tick)
//   click X Y             the pointer at screen (X, Y), button down for one tick, up for the next
//   tile X Y              a click on the middle of the map's tile (X, Y) in the view as it is then
//   wait N                N ticks with nothing new
//   settle                ticks until the match is back to looking at the map (a fight has ended),
//                         and how many it took
//   answer yes|no         the answer to the next question box (questions not scripted get yes)
//   do COMMAND [ARGS]     a command straight to the war's door, checked first: select X Y, next,
//                         step DX DY, park, attack X Y (the fight is played out at once), capture,
//                         buy KIND, end
//   digest                write the war as it stands
//   savefile              write the size of the match's saved game beside its map, and its day,
//                         player to move, money and view
// At the end of the script a digest is written, and a match still running is left as it stands.
// Key names: Return Escape Up Down Left Right space F1..F12 ctrl alt altgr and the letters a..z.
#include "battlefield/unitsprites.h"
#include "match/match.h"
#include "rules/fight.h"
#include "rules/savefile.h"
#include "shell/game.h"
#include "shell/seam.h"
#include "shell/shell.h"

#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* playerName(int player) {
    return player == 0 ? "red" : "blue";
}

[[noreturn]] void die(const std::string& message) {
    std::fprintf(stderr, "dravik-headless: %s\n", message.c_str());
    std::exit(1);
}

int scancodeOf(const std::string& name) {
    static const struct {
        const char* name;
        int scancode;
    } named[] = {{"Return", KEY_ENTER}, {"Escape", KEY_ESC},     {"Up", KEY_UP},       {"Down", KEY_DOWN},
                 {"Left", KEY_LEFT},    {"Right", KEY_RIGHT},    {"space", KEY_SPACE}, {"ctrl", KEY_LCONTROL},
                 {"alt", KEY_ALT},      {"altgr", KEY_ALTGR}};
    for (const auto& n : named)
        if (name == n.name) return n.scancode;
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return KEY_A + (name[0] - 'a');
    if (name.size() >= 2 && name[0] == 'F') {
        int n = std::atoi(name.c_str() + 1);
        if (n >= 1 && n <= 12) return KEY_F1 + n - 1;
    }
    die("unknown key '" + name + "'");
}

std::vector<int> keysOf(const std::string& chord) {
    std::vector<int> keys;
    std::stringstream parts(chord);
    for (std::string name; std::getline(parts, name, '+');)
        keys.push_back(scancodeOf(name));
    return keys;
}

void setKeys(const std::vector<int>& keys, bool down) {
    for (int scancode : keys)
        key[scancode] = down ? 1 : 0;
}

// A file's bytes; false when it cannot be read.
bool fileBytes(const std::string& name, std::vector<uint8_t>& bytes) {
    std::ifstream in(name, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

class ScriptPlayer {
  public:
    explicit ScriptPlayer(std::istream& script) : script_(script) {
        mouse_x = 400; // the middle of the 800 x 440 map area
        mouse_y = 220;
        seam::box = [this](const std::string& message, bool question) { return box(message, question); };
        seam::screen = [](BITMAP*, int, int) {};
        seam::screenKey = [] { return static_cast<int>(' '); };
        // The game's own waiting loops (the buy dialog) take their ticks from the script too.
        seam::idle = [this] {
            if (!nextTick()) die("the script ended inside a dialog");
        };
    }

    void run() {
        while (nextTick())
            pass();
        digest();
        if (match_) finish(false);
    }

  private:
    // One pass of the match's loop, as the game runs it: a logic tick, the save and load chords,
    // a frame. A war that ended goes on to its statistics screen.
    void pass() {
        if (!started_) die("no match started");
        if (!match_) return; // the war is over: the rest of a press goes nowhere
        Match& m = *match_;
        if (tickCount.load() > 0) runLogicTick(m);
        handleSaveLoadChords(m);
        drawMatchScreen(m);
        if (m.war.warEnd != WarEnd::GoingOn) finish(true);
    }

    void finish(bool statistics) {
        Match& m = *match_;
        if (statistics) {
            closeHistory(m);
            showStatistics(m);
            out_ << "statistics: " << (m.war.winner < 0 ? "no winner" : playerName(m.war.winner))
                 << " named\n";
            digest();
        }
        finishMatch(m);
        match_.reset();
    }

    bool box(const std::string& message, bool question) {
        bool answer = true;
        if (question && !answers_.empty()) {
            answer = answers_.front();
            answers_.pop_front();
        }
        out_ << (question ? "question: " : "notice: ") << message;
        if (question) out_ << (answer ? " -> yes" : " -> no");
        out_ << "\n";
        return answer;
    }

    // Sets up the input of the next tick and raises the clock; false when the script is over.
    bool nextTick() {
        while (pending_.empty()) {
            std::string line;
            if (!std::getline(script_, line)) return false;
            ++lineNumber_;
            if (std::size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
            std::istringstream words(line);
            std::string verb;
            if (words >> verb) perform(verb, words);
        }
        std::function<void()> setup = std::move(pending_.front());
        pending_.pop_front();
        setup();
        tickCount = 1;
        return true;
    }

    void perform(const std::string& verb, std::istringstream& args) {
        auto bad = [&] { die("line " + std::to_string(lineNumber_) + ": cannot read '" + verb + "'"); };
        if (verb == "match") {
            std::string map;
            int income = 1000, units = 127, dayLimit = 0;
            if (!(args >> map)) bad();
            args >> income >> units >> dayLimit;
            if (match_) finish(true);
            match_ = std::make_unique<Match>();
            started_ = true;
            startMatch(*match_, map, income, units, dayLimit);
            out_ << "match on " << map.substr(map.find_last_of('/') + 1) << "\n";
        } else if (verb == "press") {
            std::string chord;
            if (!(args >> chord)) bad();
            std::vector<int> keys = keysOf(chord);
            // As a quick hand presses: down for two ticks and up for two, so that a latch that only
            // a tick of the map view lets go (the end-round key's) is free again for the next press.
            pending_.push_back([keys] { setKeys(keys, true); });
            pending_.push_back([] {});
            pending_.push_back([keys] { setKeys(keys, false); });
            pending_.push_back([] {});
        } else if (verb == "hold" || verb == "release") {
            std::string chord;
            if (!(args >> chord)) bad();
            setKeys(keysOf(chord), verb == "hold");
        } else if (verb == "click" || verb == "tile") {
            int x, y;
            if (!(args >> x >> y)) bad();
            if (verb == "tile") {
                if (!match_) bad();
                x = (x - match_->scrollX) * 40 + 20;
                y = (y - match_->scrollY) * 40 + 20;
            }
            pending_.push_back([x, y] {
                mouse_x = x;
                mouse_y = y;
                mouse_b = 1;
            });
            pending_.push_back([] { mouse_b = 0; });
        } else if (verb == "wait") {
            int n;
            if (!(args >> n) || n < 0) bad();
            for (int i = 0; i < n; ++i)
                pending_.push_back([] {});
        } else if (verb == "settle") {
            if (!match_) bad();
            int ticks = 0;
            for (; ticks < 1000 && match_ && match_->state != MatchState::Browse; ++ticks) {
                tickCount = 1;
                pass();
            }
            if (match_ && match_->state != MatchState::Browse) die("the match did not settle");
            out_ << "settled after " << ticks << " ticks\n";
        } else if (verb == "answer") {
            std::string word;
            if (!(args >> word) || (word != "yes" && word != "no")) bad();
            answers_.push_back(word == "yes");
        } else if (verb == "do") {
            if (!match_) bad();
            command(args, bad);
        } else if (verb == "digest") {
            digest();
        } else if (verb == "savefile") {
            if (!match_) bad();
            std::vector<uint8_t> bytes;
            SavedGame game;
            if (!fileBytes(saveFileName(match_->mapPath), bytes))
                out_ << "saved game: none\n";
            else if (!decodeSavedGame(bytes.data(), bytes.size(), game))
                out_ << "saved game: " << bytes.size() << " bytes, cut short\n";
            else
                out_ << "saved game: " << bytes.size() << " bytes; day " << game.day << ", "
                     << playerName(game.currentPlayer) << " to move; money red " << game.money[0]
                     << ", blue " << game.money[1] << "; view at " << game.scrollX << "," << game.scrollY
                     << "\n";
        } else {
            bad();
        }
    }

    template <class Bad> void command(std::istringstream& args, Bad bad) {
        std::string name;
        args >> name;
        int a = 0, b = 0;
        Command c = Command::endTurn();
        if (name == "select" && args >> a >> b)
            c = Command::select(a, b);
        else if (name == "next")
            c = Command::selectNext();
        else if (name == "step" && args >> a >> b)
            c = Command::step(a, b);
        else if (name == "park")
            c = Command::park();
        else if (name == "attack" && args >> a >> b)
            c = Command::attack(a, b);
        else if (name == "capture")
            c = Command::capture();
        else if (name == "buy" && args >> a)
            c = Command::buy(a);
        else if (name != "end")
            bad();
        Match& m = *match_;
        Verdict verdict = checkCommand(m.war, c);
        if (!verdict) {
            out_ << "refused: " << name << (verdict.refusal ? std::string(": ") + verdict.refusal : "") << "\n";
            return;
        }
        applyKept(m, c);
        if (c.kind == CommandKind::Attack) fightOut(m.war);
        m.recheckAttack = m.recheckCapture = 1;
    }

    void digest() {
        if (!match_) {
            out_ << "no match running\n";
            return;
        }
        const Match& m = *match_;
        out_ << "day " << m.war.day << ", " << playerName(m.war.currentPlayer) << " to move; money red "
             << m.war.money[0] << ", blue " << m.war.money[1] << "; buildings red "
             << buildingsHeld(*m.war.board, 0) << ", blue " << buildingsHeld(*m.war.board, 1) << "; view at "
             << m.scrollX << "," << m.scrollY << "\n";
        for (int p = 0; p < 2; ++p)
            for (int slot = 0; slot < slotsPerPlayer; ++slot) {
                const Unit& u = m.war.units[p][slot];
                if (u.alive != 1) continue;
                out_ << "  " << playerName(p) << " " << slot << ": " << unitKinds[u.kind].name << " at " << u.x
                     << "," << u.y << ", life " << u.life << ", points " << u.movePoints
                     << (u.acted ? ", acted" : "") << "\n";
            }
        for (int p = 0; p < 2; ++p)
            out_ << "  " << playerName(p) << ": spent " << m.war.moneySpent[p] << ", built "
                 << m.war.unitsBuilt[p] << ", killed " << m.war.unitsKilled[p] << ", damage "
                 << m.war.damageCaused[p] << ", moved " << m.war.fieldsMoved[p] << ", attacks "
                 << m.war.attacks[p] << "\n";
        const char* outcome = m.war.warEnd == WarEnd::GoingOn ? "going on"
                              : m.war.warEnd == WarEnd::Over  ? "over"
                                                              : "left";
        out_ << "  war " << outcome;
        if (m.war.winner >= 0) out_ << ", " << playerName(m.war.winner) << " won";
        out_ << "\n";
    }

    std::istream& script_;
    std::ostream& out_ = std::cout;
    std::unique_ptr<Match> match_;
    std::deque<std::function<void()>> pending_;
    std::deque<bool> answers_;
    int lineNumber_ = 0;
    bool started_ = false;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: dravik-headless SCRIPT\n");
        return 2;
    }
    const std::string scriptName = argv[1];
    std::ifstream script(scriptName);
    if (!script) die("cannot read " + scriptName);

    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) die("the game library did not start");
    set_color_depth(32);
    set_uformat(U_ASCII);
    screen = create_bitmap(screenWidth, screenHeight);
    backBuffer = create_bitmap(screenWidth, screenHeight);
    fontData = load_datafile("font.dat");
    if (!fontData) die("font.dat not found: run inside the game's folder");
    uiFont = static_cast<FONT*>(fontData[0].dat);
    background = loadImage("background.tga");
    cursorSprite = loadImage("cursor.tga");
    UnitSpritesHold unitPictures; // as the match screen holds them, for the whole run

    ScriptPlayer player(script);
    player.run();
    return 0;
}
