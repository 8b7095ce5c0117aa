#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace analyze {

// One #include, #include_next or #import of a source file.
struct IncludeDirective {
    enum class Form { quoted, angled, macro };

    // 1-based line of the '#'; 0 for an include a compile command forces
    // (-include FILE).
    std::size_t line = 0;
    // The name between the quotes or brackets; for a macro include, the text
    // after the keyword.
    std::string written;
    Form form = Form::quoted;
    // Inside #if, #ifdef, #ifndef, #elif or #else; the include guard around a
    // whole file does not count.
    bool conditional = false;
    // #include_next: the search goes on after the folder the including file
    // was found in.
    bool next = false;
};

// The include directives of a source file's text, in file order, as the
// preprocessor sees them: comments, string and character literals, raw
// strings and line continuations are honoured, so a directive in a comment
// or in a string is none. Linear in the text's length, whatever its lines.
std::vector<IncludeDirective> scanIncludeDirectives(std::string_view text);

}  // namespace analyze
