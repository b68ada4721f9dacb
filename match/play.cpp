// The match's way to the war's one door: check, show the refusal, apply.
#include "match/match.h"
#include "rules/commands.h"

#include "shell/widgets.h"

bool runCommand(Match& m, const Command& command) {
    Verdict verdict = checkCommand(m.war, command);
    if (!verdict) {
        if (verdict.refusal) showNotice(verdict.refusal);
        return false;
    }
    applyKept(m, command);
    return true;
}
