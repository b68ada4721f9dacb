// The war's settings as the setup screen offers them: income per building, day limits, and who
// commands each side.
#pragma once

#include <string_view>

constexpr int incomeChoiceCount = 5;
constexpr int incomeChoices[incomeChoiceCount] = {1000, 1500, 2000, 3000, 3500};
// 0: no limit, the war goes on until a castle falls.
constexpr int dayLimitChoiceCount = 6;
constexpr int dayLimitChoices[dayLimitChoiceCount] = {0, 30, 50, 75, 100, 150};

// Who gives a side's commands: a person at the keyboard, the computer player, in a war between two
// machines whoever plays at the other machine, or in a war by turn files whoever plays the turns
// this machine receives as files. Chosen on the command line and the setup screen
// for each war, and never part of a saved game: a loaded war keeps the sides' controllers of the
// match it is loaded into.
enum class Controller { Human, Computer, Remote, Mail };

// How strong the computer plays a side: Easy leaves out what a beginner cannot yet see, Hard looks
// ahead at the enemy's answer.
enum class Level { Easy, Normal, Hard };
constexpr int levelCount = 3;
constexpr const char* levelNames[levelCount] = {"easy", "normal", "hard"};

// The controllers of red (side[0]) and blue (side[1]), and the level of a side the computer commands.
struct Seats {
    Controller side[2] = {Controller::Human, Controller::Human};
    Level level[2] = {Level::Normal, Level::Normal};
    bool operator==(const Seats&) const = default;
};

// "human", "computer", "remote"; false for any other name.
inline bool controllerByName(const char* name, Controller& controller) {
    const std::string_view text(name);
    if (text == "human")
        controller = Controller::Human;
    else if (text == "computer")
        controller = Controller::Computer;
    else if (text == "remote")
        controller = Controller::Remote;
    else
        return false;
    return true;
}

// A side as the command line names it: a controller, or "computer:easy", "computer:normal" or
// "computer:hard" (plain "computer" plays Normal); false for any other name.
inline bool seatByName(const char* name, Controller& controller, Level& level) {
    const std::string_view text(name);
    constexpr std::string_view computer = "computer:";
    if (!text.starts_with(computer)) {
        if (!controllerByName(name, controller)) return false;
        if (controller == Controller::Computer) level = Level::Normal;
        return true;
    }
    for (int l = 0; l < levelCount; ++l)
        if (text.substr(computer.size()) == levelNames[l]) {
            controller = Controller::Computer;
            level = static_cast<Level>(l);
            return true;
        }
    return false;
}
