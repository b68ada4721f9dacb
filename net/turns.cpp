// The turn rules of host and joiner, worked out message by message.
#include "net/turns.h"

#include <iterator>

namespace net {
bool warOver(SessionState state) {
    return state == SessionState::PeerLeft || state == SessionState::Disagreed ||
           state == SessionState::Refused || state == SessionState::Finished;
}

TurnAnswer Turns::offer(const WarOffer& offer) {
    TurnAnswer answer;
    if (!host_ || finished_) return answer;
    war_ = offer;
    haveWar_ = true;
    beginEpoch(answer);
    answer.sendWar = true;
    ++watchEpoch_;
    answer.watchWar = true;
    return answer;
}

TurnAnswer Turns::seated() {
    TurnAnswer answer;
    if (!haveWar_) return answer;
    if (epochSent_) beginEpoch(answer);
    answer.sendWar = true;
    return answer;
}

Message Turns::warMessage() {
    Message war;
    war.kind = MessageKind::War;
    war.epoch = epoch_;
    war.offer = war_;
    epochSent_ = true;
    return war;
}

Message Turns::watchMessage() const {
    Message war;
    war.kind = MessageKind::War;
    war.epoch = watchEpoch_;
    war.offer = war_;
    return war;
}

void Turns::finish() {
    finished_ = true;
    haveWar_ = false;
}

TurnAnswer Turns::received(const Message& message, SessionState state, Clock::time_point now) {
    TurnAnswer answer;
    if (!host_) {
        if (warOver(state)) return answer;
        if (message.kind == MessageKind::War) {
            epoch_ = message.epoch;
            war_ = message.offer;
            haveWar_ = true;
            fresh_ = message.offer;
            incoming_.clear();
            ourDigests_.clear();
            theirDigests_.clear();
            answer.newEpoch = true;
            answer.enter = SessionState::Playing;
            return answer;
        }
        if (message.kind == MessageKind::Finish) {
            answer.enter = SessionState::Finished;
            answer.why = "The host has no more wars.";
            return answer;
        }
    }
    // What either machine sends in a war; the host's own messages mean nothing coming from the joiner.
    switch (message.kind) {
    case MessageKind::Commands:
        takeCommands(message, now, answer);
        break;
    case MessageKind::Digest:
        takeDigest(message, answer);
        break;
    case MessageKind::Leave:
        if (!warOver(state)) {
            answer.enter = SessionState::PeerLeft;
            answer.why = watcher_ ? "A player left the war." : "The other player left the war.";
        }
        break;
    default:
        break;
    }
    return answer;
}

void Turns::takeCommands(const Message& message, Clock::time_point now, TurnAnswer& answer) {
    // Commands of an earlier war, or of the war before it was sent again, are void.
    if (!haveWar_ || message.epoch != epoch_) return;
    for (std::size_t i = 0; i < message.commands.size(); ++i)
        incoming_.push_back({message.index + static_cast<uint32_t>(i), message.commands[i]});
    if (incoming_.size() > waitingCommandsLimit) {
        incoming_.clear();
        if (host_) sendWarAgain(now, answer);
    }
}

void Turns::takeDigest(const Message& message, TurnAnswer& answer) {
    if (!haveWar_ || message.epoch != epoch_) return;
    const uint32_t ours = static_cast<uint32_t>(war_.record.digests.size());
    // A watcher may be far behind the host, taking the war so far or the commands that piled up.
    if ((!watcher_ && message.endTurn > ours + digestWindow) || message.endTurn + digestWindow < ours) return;
    theirDigests_[message.endTurn] = {message.day, message.digest};
    // The farthest ahead go first: the next to be compared stay.
    while (theirDigests_.size() > (watcher_ ? watcherDigestsLimit : waitingDigestsLimit))
        theirDigests_.erase(std::prev(theirDigests_.end()));
    compareDigests(answer);
}

void Turns::compareDigests(TurnAnswer& answer) {
    for (auto ours = ourDigests_.begin(); ours != ourDigests_.end();) {
        const auto theirs = theirDigests_.find(ours->first);
        if (theirs == theirDigests_.end()) {
            ++ours;
            continue;
        }
        if (ours->second.day != theirs->second.day || ours->second.digest != theirs->second.digest)
            disagree(ours->second.day, answer);
        theirDigests_.erase(theirs);
        ours = ourDigests_.erase(ours);
    }
}

void Turns::disagree(int day, TurnAnswer& answer) {
    disagreedDay_ = day;
    answer.enter = SessionState::Disagreed;
    answer.why = "The two machines disagree about the war (day " + std::to_string(day) + ").";
}

void Turns::beginEpoch(TurnAnswer& answer) {
    ++epoch_;
    epochSent_ = false;
    incoming_.clear();
    ourDigests_.clear();
    theirDigests_.clear();
    answer.newEpoch = true;
}

// The joiner's war is not the host's: it gets the host's again in a new epoch, and what it sent for
// the other one is void. One that forces this more often than a person's game could is dropped.
void Turns::sendWarAgain(Clock::time_point now, TurnAnswer& answer) {
    while (!warsAgain_.empty() && now - warsAgain_.front() > warsAgainWithin)
        warsAgain_.pop_front();
    warsAgain_.push_back(now);
    beginEpoch(answer);
    if (warsAgain_.size() > warsAgainLimit) {
        warsAgain_.clear();
        answer.cutOff = true;
        return;
    }
    answer.sendWar = true;
}

bool Turns::takeOffer(WarOffer& offer) {
    if (!fresh_) return false;
    offer = std::move(*fresh_);
    fresh_.reset();
    return true;
}

TurnAnswer Turns::applied(const Command& command, bool ours, int day, uint64_t digest, SessionState state) {
    TurnAnswer answer;
    // A command of a war the host has since sent again belongs to no war the host knows.
    if (!haveWar_ || fresh_) return answer;
    const uint32_t index = static_cast<uint32_t>(war_.record.commands.size());
    war_.record.commands.push_back(command);
    if (host_) {
        // Watchers follow both sides.
        Message run;
        run.kind = MessageKind::Commands;
        run.epoch = watchEpoch_;
        run.index = index;
        run.commands = {command};
        answer.watch.push_back(std::move(run));
    }
    if (ours && !watcher_) {
        Message run;
        run.kind = MessageKind::Commands;
        run.epoch = epoch_;
        run.index = index;
        run.commands = {command};
        answer.send.push_back(std::move(run));
    }
    if (command.kind != CommandKind::EndTurn) return answer;
    war_.record.digests.push_back(digest);
    const uint32_t endTurn = static_cast<uint32_t>(war_.record.digests.size());
    ourDigests_[endTurn] = {day, digest};
    while (ourDigests_.size() > waitingDigestsLimit)
        ourDigests_.erase(ourDigests_.begin());
    Message sum;
    sum.kind = MessageKind::Digest;
    sum.epoch = epoch_;
    sum.endTurn = endTurn;
    sum.day = day;
    sum.digest = digest;
    if (host_) {
        answer.watch.push_back(sum);
        answer.watch.back().epoch = watchEpoch_;
    }
    if (!watcher_) answer.send.push_back(std::move(sum));
    if (state == SessionState::Playing) compareDigests(answer);
    return answer;
}

bool Turns::nextCommand(const War& war, SessionState state, Clock::time_point now, Command& command,
                        TurnAnswer& answer) {
    if (state != SessionState::Playing || !haveWar_ || fresh_ || incoming_.empty()) return false;
    const Waiting next = incoming_.front();
    // A watcher takes the commands of both sides.
    const int theirSide = host_ ? war_.remoteSide : 1 - war_.remoteSide;
    const bool fits = next.index == war_.record.commands.size() && war.warEnd == WarEnd::GoingOn &&
                      (watcher_ || war.currentPlayer == theirSide) && commandFits(war, next.command) &&
                      checkCommand(war, next.command);
    if (fits) {
        incoming_.pop_front();
        command = next.command;
        return true;
    }
    if (host_)
        sendWarAgain(now, answer);
    else
        // The host is the authority: a command of its that this war refuses means the two wars differ.
        disagree(war.day, answer);
    return false;
}
} // namespace net
