// Fields written to bytes and read back with their ranges checked: the messages' layout, and the
// notes a program driving the session writes in its own layout on the same terms.
#pragma once

#include "rules/record.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace net {
class Writer {
  public:
    void u8(uint8_t value) { out.push_back(value); }
    void u32(uint32_t value) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    void u64(uint64_t value) {
        for (int i = 0; i < 8; ++i)
            out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    // Seven bits a byte, the lowest first, the high bit set on every byte but the last.
    void number(uint32_t value) {
        while (value >= 0x80) {
            out.push_back(static_cast<uint8_t>(value | 0x80));
            value >>= 7;
        }
        out.push_back(static_cast<uint8_t>(value));
    }
    void text(const std::string& text) {
        u8(static_cast<uint8_t>(text.size()));
        out.insert(out.end(), text.begin(), text.end());
    }
    void bytes(const std::vector<uint8_t>& bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

    std::vector<uint8_t> out;
};

// Reads fields in order; once one runs past the end or out of its range, every later read fails too.
class Reader {
  public:
    Reader(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool u8(uint8_t& value, uint8_t most = 0xFF) {
        if (!take(1) || data_[at_ - 1] > most) return broken();
        value = data_[at_ - 1];
        return true;
    }
    bool u32(uint32_t& value) {
        if (!take(4)) return false;
        value = 0;
        for (int i = 0; i < 4; ++i)
            value |= static_cast<uint32_t>(data_[at_ - 4 + i]) << (8 * i);
        return true;
    }
    bool u64(uint64_t& value) {
        if (!take(8)) return false;
        value = 0;
        for (int i = 0; i < 8; ++i)
            value |= static_cast<uint64_t>(data_[at_ - 8 + i]) << (8 * i);
        return true;
    }
    // A number Writer::number wrote, from least to most.
    bool number(uint32_t& value, uint32_t least, uint32_t most) {
        uint32_t bits = 0;
        for (int i = 0; i < 5; ++i) {
            uint8_t byte;
            if (!u8(byte)) return false;
            if (i == 4 && byte > 0x0F) return broken();
            bits |= static_cast<uint32_t>(byte & 0x7F) << (7 * i);
            if ((byte & 0x80) == 0) {
                if (bits < least || bits > most) return broken();
                value = bits;
                return true;
            }
        }
        return broken();
    }
    // A text of printable characters, from least to most of them; allowed says which.
    bool text(std::string& text, std::size_t least, std::size_t most, bool (*allowed)(uint8_t)) {
        uint8_t length;
        if (!u8(length) || length < least || length > most || !take(length)) return broken();
        for (std::size_t i = at_ - length; i < at_; ++i)
            if (!allowed(data_[i])) return broken();
        text.assign(reinterpret_cast<const char*>(data_ + at_ - length), length);
        return true;
    }
    bool command(Command& command) {
        if (!ok_) return false;
        const std::size_t used = decodeCommand(data_ + at_, size_ - at_, command);
        return used != 0 ? take(used) : broken();
    }
    // The next count bytes as they are.
    bool bytes(std::vector<uint8_t>& bytes, std::size_t count) {
        if (!take(count)) return false;
        bytes.assign(data_ + at_ - count, data_ + at_);
        return true;
    }
    // Everything left, for a field that runs to the end of the message.
    const uint8_t* rest(std::size_t& size) {
        size = size_ - at_;
        const uint8_t* start = data_ + at_;
        at_ = size_;
        return start;
    }
    bool ended() const { return ok_ && at_ == size_; }

  private:
    bool take(std::size_t count) {
        if (!ok_ || count > size_ - at_) return broken();
        at_ += count;
        return true;
    }
    bool broken() {
        ok_ = false;
        return false;
    }

    const uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

} // namespace net
