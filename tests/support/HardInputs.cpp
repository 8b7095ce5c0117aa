/*
 * Builds test inputs in memory, either from a generator with a fixed seed or by padding a line to
 * an exact length.
 */
#include "tests/support/HardInputs.h"

#include <random>

namespace testsupport {

std::string randomBytes(std::size_t size) {
    std::mt19937 generator(20240611);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes;
    while (bytes.size() < size) {
        const char c = static_cast<char>(byte(generator));
        if (c != '#' && c != '\r' && c != '\x1a')
            bytes += c;
    }
    return bytes;
}

std::string hugeLine(const std::string& head, char fill, const std::string& tail, std::size_t size) {
    std::string line = head;
    // `size` must be at least the lengths of `head` and `tail` together, as the unsigned
    // subtraction would otherwise wrap around.
    line.append(size - head.size() - tail.size(), fill);
    line += tail;
    return line;
}

}  // namespace testsupport
