/*
 * Builds the mark and cuts it out of a byte stream that arrives in pieces. take() passes on
 * stretches without the mark's first byte and gives the rest to takeByte(), whose held bytes carry
 * over to the next take(), so a mark split between pieces is still found. finish() must follow the
 * last piece, or held bytes are lost.
 */
#include "tools/host/RunMarks.h"

#include <cstring>
#include <random>
#include <sstream>
#include <utility>

namespace host {

std::string runMarkBytes(const std::string& token) {
    return "\x1e" + token + "\x1e";
}

std::string freshRunMarkToken() {
    std::random_device random;
    std::ostringstream token;
    token << "testhost-run-end-" << std::hex << random() << random() << random() << random();
    return token.str();
}

RunMarkFilter::RunMarkFilter(std::string mark, platform::OutputSink pass, std::function<void()> marked)
    : mark_(std::move(mark)), pass_(std::move(pass)), marked_(std::move(marked)) {}

void RunMarkFilter::take(const char* data, std::size_t size) {
    std::size_t at = 0;
    while (at < size) {
        if (held_.empty()) {
            // What comes before the next possible start of a mark passes at once.
            const void* start = std::memchr(data + at, mark_.front(), size - at);
            const std::size_t until =
                start == nullptr ? size : static_cast<std::size_t>(static_cast<const char*>(start) - data);
            if (until > at)
                pass_(data + at, until - at);
            at = until;
            if (at == size)
                return;
        }
        takeByte(data[at++]);
    }
}

void RunMarkFilter::takeByte(char c) {
    // After one separator a second does not match the token: the first is passed on and the second
    // kept as a possible start.
    held_ += c;
    // Drop held bytes from the front until what is left starts the mark.
    while (!held_.empty() && mark_.compare(0, held_.size(), held_) != 0) {
        pass_(held_.data(), 1);
        held_.erase(0, 1);
    }
    // All bytes before the mark have been passed on by now, so the call comes in its place.
    if (held_.size() == mark_.size()) {
        held_.clear();
        marked_();
    }
}

void RunMarkFilter::finish() {
    if (!held_.empty())
        pass_(held_.data(), held_.size());
    held_.clear();
}

}  // namespace host
