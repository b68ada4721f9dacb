// The program's start: start-up, the intro, the main menu and the screens it leads to, shutdown.
#include "app/app.h"

#include "app/commandline.h"
#include "app/editor.h"
#include "app/fileselection.h"
#include "app/network.h"
#include "app/turnfiles.h"
#include "battlefield/setup.h"
#include "match/mail.h"
#include "match/match.h"
#include "match/savefolder.h"
#include "match/screens.h"
#include "shell/game.h"
#include "shell/screen.h"
#include "shell/shell.h"
#include "shell/widgets.h"

#include <cstdio>
#include <optional>

namespace seam {
std::function<void(const std::string&, int, int, int, const Seats&)> playMatch;
} // namespace seam

namespace {
// The main menu: play, help, credits and exit over the menu's picture.
class MainMenu : public Screen {
  public:
    MainMenu()
        : background_(makeBackground()), play_(250, 550, 50, 100, "play.tga", nullptr),
          help_(250, 550, 200, 250, "helpmenu.tga", nullptr),
          credits_(250, 550, 350, 400, "credits.tga", nullptr),
          exit_(250, 550, 500, 550, "exit.tga", nullptr),
          replays_(613, 763, 280, 320, "replays.tga", nullptr),
          editor_(613, 763, 400, 440, "editor.tga", nullptr),
          network_(37, 187, 280, 320, "network.tga", nullptr),
          turnFiles_(37, 187, 400, 440, "turnfiles.tga", nullptr) {}
    ~MainMenu() override {
        turnFiles_.release();
        network_.release();
        editor_.release();
        replays_.release();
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
        else if (replays_.clicked())
            choice_ = MenuChoice::Replays;
        else if (editor_.clicked())
            choice_ = MenuChoice::Editor;
        else if (network_.clicked())
            choice_ = MenuChoice::Network;
        else if (turnFiles_.clicked())
            choice_ = MenuChoice::TurnFiles;
    }
    void draw() override {
        blitScreen(background_.get(), backBuffer);
        play_.draw();
        help_.draw();
        credits_.draw();
        exit_.draw();
        replays_.draw();
        editor_.draw();
        network_.draw();
        turnFiles_.draw();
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
        // Under the Replays board, as the column's entries have theirs.
        textout_centre_ex(picture.get(), uiFont, "Watch a war again", 688, 328, colourBrown(), -1);
        // The map editor under it, in the same way.
        textout_centre_ex(picture.get(), uiFont, "Make and try maps", 688, 448, colourBrown(), -1);
        // Under the Network board, on the parchment left of the column.
        textout_centre_ex(picture.get(), uiFont, "Two machines, one war", 112, 328, colourBrown(), -1);
        // Wars by turn files under it, in the same way.
        textout_centre_ex(picture.get(), uiFont, "A turn at a time", 112, 448, colourBrown(), -1);
        return picture;
    }

    Picture background_;
    // Replays and the map editor stand beside the column, on the plain parchment right of it; Network
    // and the wars by turn files left of it.
    ImageButton play_, help_, credits_, exit_, replays_, editor_, network_, turnFiles_;
    std::optional<MenuChoice> choice_;
};

// The records kept in the player's folder: one chosen in the file selector is watched; one that
// cannot be read says why.
void watchKeptRecord() {
    const std::string folder = replayFolder();
    if (!folder.empty()) savefolder::makeFolders(folder);
    FileSelection selection("Please select a war to watch again.", folder.empty() ? "" : folder + "/",
                            "dvr;/-d");
    runScreen(selection);
    if (!selection.chosen()) return;
    WarRecord record;
    std::string why;
    if (readRecordFile(selection.path(), record, why))
        watchRecord(record);
    else
        showNotice("This record cannot be watched.");
}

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

bool chooseMap(std::string& path) {
    FileSelection selection;
    runScreen(selection);
    if (selection.chosen()) path = selection.path();
    return selection.chosen();
}

void setupScreen(const std::string& mapPath, const Seats& seats, std::unique_ptr<net::Session> session) {
    SetupScreen setup(seats);
    runScreen(setup);
    if (setup.result != SetupScreen::Result::Start) return;
    const MatchSetup& chosen = setup.setup;
    if (chosen.seats.side[0] == Controller::Mail || chosen.seats.side[1] == Controller::Mail)
        playMailWar(mapPath, chosen.income, chosen.allowedUnits, chosen.dayLimit, chosen.seats);
    else if (session)
        playNetworkMatch(std::move(session), mapPath, chosen.income, chosen.allowedUnits, chosen.dayLimit,
                         chosen.seats);
    else if (seam::playMatch)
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
    if (line.edit) return editFromCommandLine(line.editPath);
    if (line.replayPath) {
        // The record is read before anything opens: one that cannot be watched ends the game at once.
        WarRecord record;
        std::string why;
        if (!readRecordFile(*line.replayPath, record, why)) {
            std::fprintf(stderr, "Dravik: %s: %s\n", line.replayPath->c_str(), why.c_str());
            return 1;
        }
        initGame();
        initMouse();
        watchRecord(record);
        shutdownGame();
        return 0;
    }
    if (line.turnPath) {
        initGame();
        initMouse();
        takeTurnFile(*line.turnPath);
        shutdownGame();
        return 0;
    }
    std::unique_ptr<net::Session> hosting;
    if (line.hostPort && !line.joinAddress) {
        // The port is taken before any window opens: one that cannot be used ends the game at once.
        std::string why;
        hosting = net::Session::host(*line.hostPort, why, {}, line.code);
        if (!hosting) {
            std::fprintf(stderr, "Dravik: %s\n", why.c_str());
            return 1;
        }
    }
    initGame();
    initMouse();
    // Straight to the war between two machines, or to the setup screen of a map, without the intro.
    const bool network = line.joinAddress || hosting;
    if (!line.mapPath && !network && !line.mail) showIntro();
    MIDI* menuMusic = load_midi("midi/menu.mid");
    if (!menuMusic) fatalError(errors::midiNotLoaded, "midi/menu.mid");
    if (network) {
        startMidi(menuMusic, true);
        std::string chosen;
        if (line.joinAddress && line.watch)
            watchWar(*line.joinAddress, line.joinPort, line.code);
        else if (line.joinAddress)
            joinWar(*line.joinAddress, line.joinPort, line.code);
        else if (line.mapPath || chooseMap(chosen))
            setupScreen(line.mapPath ? *line.mapPath : chosen, line.seats, std::move(hosting));
        destroy_midi(menuMusic);
        shutdownGame();
        return 0;
    }

    for (;;) {
        if (midi_pos < 0) startMidi(menuMusic, true);
        if (line.mail) {
            std::string chosen;
            if (line.mapPath || chooseMap(chosen))
                setupScreen(line.mapPath ? *line.mapPath : chosen, line.seats);
            break;
        }
        if (line.mapPath) {
            setupScreen(*line.mapPath, line.seats);
            break;
        }
        MenuChoice choice = mainMenu();
        if (choice == MenuChoice::Exit && askYesNo("Do you want to quit?")) break;
        switch (choice) {
        case MenuChoice::Play: {
            std::string chosen;
            if (chooseMap(chosen)) setupScreen(chosen, line.seats);
            break;
        }
        case MenuChoice::Network:
            networkPage();
            break;
        case MenuChoice::TurnFiles:
            turnFilesPage();
            break;
        case MenuChoice::Help:
            showHelpPages();
            break;
        case MenuChoice::Credits:
            showCredits();
            break;
        case MenuChoice::Replays:
            watchKeptRecord();
            break;
        case MenuChoice::Editor:
            openMapEditor();
            break;
        case MenuChoice::Exit:
            break;
        }
    }
    destroy_midi(menuMusic);
    shutdownGame();
    return 0;
}
