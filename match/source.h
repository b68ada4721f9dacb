// Where a side's commands come from when no person at this screen gives them: the computer, the
// other machine, or a record being shown. One loop, sourceTick, plays them all alike, a tick at a
// time, as the computer's turn always has:
//   - a strike under way and its answer take their usual ticks;
//   - a pause the source keeps (the computer's pace, a record's hand-over) is waited out;
//   - the source's next command, once it has one, passes the war's door (the board check and
//     checkCommand), unless the source's own rules have checked it against this same war;
//   - a refusal is the source's to answer (the computer ends its turn, a record is left, a command of
//     the host's is dropped);
//   - the command is shown (showCommand: applied, kept in the record, told to the session once).
// The person's phases end in the same applyKept; docs/architecture.md follows a command all the way.
#pragma once

#include "rules/commands.h"

#include <optional>

struct Match;

class CommandSource {
  public:
    virtual ~CommandSource() = default;
    // Every tick of the side's turn, before anything else (the computer's new turn, its hurry key).
    virtual void everyTick(Match&) {}
    // True while a pause is waited out; one tick of it is used up.
    virtual bool pausing(Match&) { return false; }
    // The next command, or nothing yet (the computer still thinking, nothing come from the other
    // machine, a record at its end).
    virtual std::optional<Command> next(Match& m) = 0;
    // Whether Leave and the hidden chords may come from it: only a record of a war at one screen.
    virtual bool withChords() const { return false; }
    // Whether the source's own rules have already checked its commands against this same war.
    virtual bool checked(const Match&) const { return false; }
    // What comes of a command the door refused: a command to show in its place, or nothing.
    virtual std::optional<Command> refused(Match& m, const Command& command) = 0;
    // After the command was shown.
    virtual void shown(Match&, const Command&) {}
};

void sourceTick(Match& m, CommandSource& source);

// Applies a command the door permitted and shows it as a person would see it played: the view
// follows the unit or the cursor, an Attack goes on to the animated strike, EndTurn is the usual
// hand-over.
void showCommand(Match& m, const Command& command);

// A strike or its answer is under way; strikeOn plays its next tick.
bool striking(const Match& m);
void strikeOn(Match& m);

// The sources (computerturn.cpp, network.cpp, replay.cpp, mail.cpp). They keep their state in the
// match (Match::computer, Match::net, Match::replay), so that saving, loading and jumps see it.
CommandSource& computerSource();
CommandSource& remoteSource();
CommandSource& recordSource();
CommandSource& mailSource(); // mail.cpp: the other side's turn from its turn file
