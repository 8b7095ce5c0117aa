#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "platform/ChildProcess.h"

// The child's marks of the end of each run: written into its standard
// output, between the plug-in's own bytes, and taken out again by the
// parent before anyone sees them.
namespace host {

// The bytes the child writes after each run for the token `token`: the
// token between two record separators (0x1E), a byte that text hardly
// holds, so that the plug-in's own bytes pass the filter at once, however
// its lines end.
std::string runMarkBytes(const std::string& token);

// A token that no plug-in's output holds by chance.
std::string freshRunMarkToken();

// Passes output on without the marks in it, calling `marked` where each
// stood; a piece that may be the start of a mark is held until the next
// bytes tell.
class RunMarkFilter {
public:
    RunMarkFilter(std::string mark, platform::OutputSink pass, std::function<void()> marked);

    void take(const char* data, std::size_t size);
    // Passes on what is held: the output has ended.
    void finish();

private:
    void takeByte(char c);

    std::string mark_;
    platform::OutputSink pass_;
    std::function<void()> marked_;
    // The start of the mark, as far as the bytes so far match it.
    std::string held_;
};

}  // namespace host
