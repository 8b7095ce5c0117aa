#pragma once

#include <string>
#include <string_view>

namespace host {

// `bytes` as text an XML document can hold: every byte that is not part of
// a well-formed UTF-8 sequence, and every character XML 1.0 forbids (control
// characters other than tab, line feed and carriage return; U+FFFE, U+FFFF),
// becomes U+FFFD, the replacement character. Valid UTF-8 passes unchanged.
std::string xmlText(std::string_view bytes);

// `text` with each line end, CR LF or a lone CR, as a line feed: the form in
// which an XML parser hands character data on in any case.
std::string withLineFeeds(std::string_view text);

}  // namespace host
