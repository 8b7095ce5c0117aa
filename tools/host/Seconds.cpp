#include "tools/host/Seconds.h"

#include <iomanip>
#include <locale>
#include <sstream>

namespace host {

std::string secondsText(double seconds) {
    std::ostringstream text;
    // A decimal point whatever the user's locale: an XML reader takes no other.
    text.imbue(std::locale::classic());
    text << std::fixed << std::setprecision(3) << seconds;
    std::string digits = text.str();
    // The fixed form always has its point, so no digit before it goes.
    digits.erase(digits.find_last_not_of('0') + 1);
    if (!digits.empty() && digits.back() == '.')
        digits.pop_back();
    return digits;
}

}  // namespace host
