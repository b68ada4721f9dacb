// The program's start: start-up, the intro, the main menu and the screens it leads to, shutdown.
#include "app/app.h"

#include "app/commandline.h"
#include "battlefield/setup.h"
#include "match/match.h"
#include "shell/game.h"
#include "shell/screen.h"
#include "shell/shell.h"
#include "shell/widgets.h"

#include <cstdio>
#include <optional>
#include <vector>

namespace seam {
std::function<void(const std::string&, int, int, int, const Seats&)> playMatch;
} // namespace seam

namespace {
// The main menu: play, help, credits and exit over the menu's picture.
class MainMenu : public Screen {
  public:
    MainMenu()
        : background_(makeBackground()), play_(250, 550, 50, 100, "play.tga", nullptr),
          help_(250, 550, 200, 250, "helpmenu.tga", nullptr), credits_(250, 550, 350, 400, "credits.tga", nullptr),
          exit_(250, 550, 500, 550, "exit.tga", nullptr) {}
    ~MainMenu() override {
        exit_.release();
        credits_.release();
        help_.release();
        play_.release();
    }

    void step() override {
        pollOnTick();
        if (mouseClicked != 1) return;
        if (play_.clicked())
            choice_ = MenuChoice::Play;
        else if (help_.clicked())
            choice_ = MenuChoice::Help;
        else if (credits_.clicked())
            choice_ = MenuChoice::Credits;
        else if (exit_.clicked())
            choice_ = MenuChoice::Exit;
    }
    void draw() override {
        blitScreen(background_.get(), backBuffer);
        play_.draw();
        help_.draw();
        credits_.draw();
        exit_.draw();
        drawCursor();
        present(0);
    }
    bool finished() const override { return choice_.has_value(); }
    void close() override { mouseClicked = 0; }

    MenuChoice choice() const { return *choice_; }

  private:
    static Picture makeBackground() {
        Picture picture(createScreenBitmap());
        blitScreen(::background, picture.get());
        Picture menu(loadImage("menu.tga"));
        blitAt(menu.get(), picture.get(), 249, 8, 302, 544);
        return picture;
    }

    Picture background_;
    ImageButton play_, help_, credits_, exit_;
    std::optional<MenuChoice> choice_;
};

// The library's file selector for a map, started at the shipped small map. Its own loop runs inside
// the one step of this screen.
class FileSelection : public Screen {
  public:
    // The selector writes into this buffer; it is far larger than any path it accepts.
    FileSelection() : path_(4096, '\0') {
        const std::string startPath = "maps/MicroZem.zem";
        startPath.copy(path_.data(), startPath.size());
    }

    void step() override {
        chosen_ = file_select_ex("Please select a mapfile to load.", path_.data(), "zem;/-d",
                                 static_cast<int>(path_.size()), SCREEN_W, SCREEN_H) != 0;
        // The ENTER or ESC that closed the selector has fired: latch it, so that the same press,
        // still held, does not also confirm or cancel the setup screen at once.
        if (key[KEY_ENTER]) enterLatch = 1;
        if (key[KEY_ESC]) escLatch = 1;
        finished_ = true;
    }
    void draw() override {}
    bool finished() const override { return finished_; }
    bool drawsLastFrame() const override { return false; }

    // Whether the selector was left by choosing a file, and the path it holds.
    bool chosen() const { return chosen_; }
    std::string path() const { return path_.data(); }

  private:
    std::vector<char> path_;
    bool chosen_ = false;
    bool finished_ = false;
};

void showIntro() {
    Picture logoScreen(createScreenBitmap());
    clear_to_color(logoScreen.get(), makecol(255, 255, 255));
    Picture logo(loadImage("logo.tga"));
    blitAt(logo.get(), logoScreen.get(), 156, 36, 483, 540);
    logo.reset();
    showScreen(logoScreen.get(), 16, 252);
    logoScreen.reset();
    showImageScreen("title.tga", 16, 252);
}
} // namespace

MenuChoice mainMenu() {
    MainMenu menu;
    runScreen(menu);
    return menu.choice();
}

void setupScreen(const std::string& mapPath, const Seats& seats) {
    SetupScreen setup(seats);
    runScreen(setup);
    if (setup.result != SetupScreen::Result::Start) return;
    const MatchSetup& chosen = setup.setup;
    if (seam::playMatch)
        seam::playMatch(mapPath, chosen.income, chosen.allowedUnits, chosen.dayLimit, chosen.seats);
    else
        playMatch(mapPath, chosen.income, chosen.allowedUnits, chosen.dayLimit, chosen.seats);
}

int runGame(int argc, char** argv) {
    CommandLine line;
    if (!parseCommandLine(argc, argv, line)) {
        std::fprintf(stderr, "%s\n", commandLineUsage);
        return 2;
    }
    initGame();
    initMouse();
    if (!line.mapPath) showIntro();
    MIDI* menuMusic = load_midi("midi/menu.mid");
    if (!menuMusic) fatalError(errors::midiNotLoaded, "midi/menu.mid");

    for (;;) {
        if (midi_pos < 0) startMidi(menuMusic, true);
        if (line.mapPath) {
            setupScreen(*line.mapPath, line.seats);
            break;
        }
        MenuChoice choice = mainMenu();
        if (choice == MenuChoice::Exit && askYesNo("Do you want to quit?")) break;
        switch (choice) {
        case MenuChoice::Play: {
            FileSelection selection;
            runScreen(selection);
            if (selection.chosen()) setupScreen(selection.path(), line.seats);
            break;
        }
        case MenuChoice::Help:
            showHelpPages();
            break;
        case MenuChoice::Credits:
            showCredits();
            break;
        case MenuChoice::Exit:
            break;
        }
    }
    destroy_midi(menuMusic);
    shutdownGame();
    return 0;
}
