// The include scanner on one file of any bytes: it must append exactly the
// names the line rules give, after what the list held, and never read past
// a line's end.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "fuzz/IncludeModel.h"
#include "fuzz/Require.h"
#include "fuzz/ScratchDir.h"
#include "fuzz/TextMode.h"
#include "rootline/IncludeScanner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    const std::string packageName = input.text(6);
    std::vector<std::string> includes;
    for (std::size_t earlier = input.choice(3); earlier > 0; --earlier)
        includes.push_back(input.text(6));
    const std::string bytes = input.rest();

    std::vector<std::string> expected = includes;
    fuzz::expectIncludes(expected, fuzz::textModeView(bytes), packageName);
    scanIncludes(includes, fuzz::scratchDir().write("package.h", bytes).string(), packageName);
    fuzz::require(includes == expected, "the scanner finds exactly the names of the include lines");
    return 0;
}
