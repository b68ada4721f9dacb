// What the network tests share: shipped maps, a new war with its offer, and a bare ENet machine
// that sends whatever bytes a test gives it, as a machine of another make could.
#pragma once

#include "ai/player.h"
#include "net/protocol.h"
#include "net/session.h"
#include "rules/record.h"
#include "rules/savedwar.h"

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace nettest {
inline std::unique_ptr<Board> shippedMap(const std::string& name) {
    auto board = std::make_unique<Board>();
    EXPECT_EQ(readMapFile((std::string(RUN_DIR) + "/maps/" + name + ".zem").c_str(), *board), MapRead::Read);
    return board;
}

// A new war on the shipped map as the arena begins it, and its offer to a joiner playing blue.
inline net::WarOffer newWar(War& war, const std::string& map, int income = 2000, int dayLimit = 20) {
    beginWar(war, shippedMap(map), income, 127, dayLimit);
    net::WarOffer offer;
    offer.record = beginRecord(war, firstViews(*war.board), mapBytesOf(*war.board), "maps/" + map + ".zem",
                               "computer", "remote");
    offer.remoteSide = 1;
    return offer;
}

// The join code every test's host asks for and its joiners present.
inline const std::string testCode = "W4R";

inline std::unique_ptr<net::Session> newHost(uint16_t port = 0, const net::Versions& versions = {}) {
    std::string why;
    auto host = net::Session::host(port, why, versions, testCode);
    EXPECT_TRUE(host) << why;
    return host;
}

inline std::unique_ptr<net::Session> newJoiner(uint16_t port, const net::Versions& versions = {},
                                               const std::string& code = testCode) {
    std::string why;
    auto joiner = net::Session::join("127.0.0.1", port, code, why, versions);
    EXPECT_TRUE(joiner) << why;
    return joiner;
}

// Services the session until done() or the time runs out; done() is asked first.
template <class Done> bool serviceUntil(net::Session& session, Done done, int limitMs = 5000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until) return false;
        session.service(10);
    }
    return true;
}

// A bare machine on ENet: connects with the game's mark (or another), from a loopback address of its
// choice, sends any bytes, reads messages.
class RawMachine {
  public:
    explicit RawMachine(uint16_t port, uint32_t mark = net::connectionMark, const char* from = nullptr)
        : mark_(mark) {
        enet_initialize();
        ENetAddress source{};
        if (from) enet_address_set_host(&source, from);
        host_ = enet_host_create(from ? &source : nullptr, 1, 1, 0, 0);
        enet_address_set_host(&address_, "127.0.0.1");
        address_.port = port;
        connect();
    }
    ~RawMachine() {
        if (peer_) enet_peer_reset(peer_);
        enet_host_destroy(host_);
    }
    bool connected() const { return connected_; }
    // Connects again, waiting up to limitMs for the host to answer.
    bool connect(int limitMs = 5000) {
        if (peer_) enet_peer_reset(peer_);
        connected_ = false;
        peer_ = enet_host_connect(host_, &address_, 1, mark_);
        ENetEvent event;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        while (!connected_ && std::chrono::steady_clock::now() < until)
            if (enet_host_service(host_, &event, 10) > 0 && event.type == ENET_EVENT_TYPE_CONNECT)
                connected_ = true;
        return connected_;
    }
    // Answers the host for waitMs, dropping whatever it sends; false once the host let it go.
    bool serve(int waitMs = 0) {
        ENetEvent event;
        while (enet_host_service(host_, &event, static_cast<enet_uint32>(waitMs)) > 0) {
            waitMs = 0;
            if (event.type == ENET_EVENT_TYPE_DISCONNECT) connected_ = false;
            if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
        }
        return connected_;
    }
    // Whether the host acknowledged everything this machine sent it.
    bool allAcknowledged() const {
        return enet_list_empty(&peer_->sentReliableCommands) && enet_list_empty(&peer_->outgoingCommands);
    }
    // Queues the bytes without sending them yet (a flood goes out in few datagrams).
    void queue(const std::vector<uint8_t>& bytes) {
        enet_peer_send(peer_, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
    }

    void send(const std::vector<uint8_t>& bytes) {
        enet_peer_send(peer_, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
        enet_host_flush(host_);
    }
    void send(const net::Message& message) { send(net::encodeMessage(message)); }
    void hello(const net::Versions& versions = {}) {
        net::Message hello;
        hello.kind = net::MessageKind::Hello;
        hello.protocol = versions.protocol;
        hello.text = versions.game;
        send(hello);
    }
    // The join code, as a joiner presents it right after its Hello.
    void present(const std::string& code) {
        net::Message message;
        message.kind = net::MessageKind::Code;
        message.text = code;
        send(message);
    }
    // The join code, as a watcher presents it right after its Hello.
    void watch(const std::string& code) {
        net::Message message;
        message.kind = net::MessageKind::Watch;
        message.text = code;
        send(message);
    }
    // The next message, or false when none comes in time (or the bytes are not one).
    bool receive(net::Message& message, int limitMs = 5000) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        ENetEvent event;
        while (std::chrono::steady_clock::now() < until) {
            if (enet_host_service(host_, &event, 10) <= 0) continue;
            if (event.type == ENET_EVENT_TYPE_DISCONNECT) connected_ = false;
            if (event.type != ENET_EVENT_TYPE_RECEIVE) continue;
            const bool read = net::decodeMessage(event.packet->data, event.packet->dataLength, message);
            enet_packet_destroy(event.packet);
            return read;
        }
        return false;
    }
    // Messages up to the first of the kind (included); false when it does not come.
    bool receiveUntil(net::MessageKind kind, std::vector<net::Message>& messages, int limitMs = 5000) {
        net::Message message;
        while (receive(message, limitMs)) {
            messages.push_back(message);
            if (message.kind == kind) return true;
        }
        return false;
    }

  private:
    uint32_t mark_;
    ENetAddress address_{};
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
    bool connected_ = false;
};
} // namespace nettest
