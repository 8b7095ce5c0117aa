#pragma once

#include <ostream>
#include <string>

// The result block: how a test reports one case on standard output, in the
// form testhost reads back (each block a case of its own in the summary and
// in the JUnit file). Four labelled lines, every label 20 columns wide so
// that each value starts in column 21, then two empty lines.
namespace resultblock {

inline constexpr const char* kPassedLabel = "Passed/Failed:      ";
inline constexpr const char* kInputLabel = "Test Input:         ";
inline constexpr const char* kGeneratedLabel = "Generated Output:   ";
inline constexpr const char* kAnticipatedLabel = "Anticipated Output: ";

// Writes one block to `out`; the values are written as they are, so a value
// must not hold a line end. The boolean goes out in the stream's own
// numeric form (1 or 0), and nothing is flushed.
inline void write(std::ostream& out, bool passed, const std::string& input, const std::string& generatedOutput,
                  const std::string& anticipatedOutput) {
    out << kPassedLabel << passed << "\n"
        << kInputLabel << input << "\n"
        << kGeneratedLabel << generatedOutput << "\n"
        << kAnticipatedLabel << anticipatedOutput << "\n\n\n";
}

}  // namespace resultblock
