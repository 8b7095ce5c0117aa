#pragma once

#include <string>

namespace host {

// `seconds` as a decimal number to the millisecond, without the zeros a
// reader need not see and never with an exponent: "0", "0.25", "60",
// "1000000000". The form of testhost's own lines ("timed out after 1 s")
// and of the JUnit file's time attributes alike.
std::string secondsText(double seconds);

}  // namespace host
