#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "include_analysis/preprocessor/MacroTable.h"
#include "include_analysis/preprocessor/Token.h"

namespace preprocessor {

enum class DirectiveKind : std::uint8_t {
    If,
    Ifdef,
    Ifndef,
    Elif,
    Elifdef,
    Elifndef,
    Else,
    Endif,
    Define,
    Undef,
    Include,
    IncludeNext,
    Import,
    Pragma,
    // #error, #warning, #line, #ident, a null directive, ...: nothing a walk needs.
    Other,
};

struct Directive {
    DirectiveKind kind = DirectiveKind::Other;
    // Something other than white space, comments and directives came since
    // the directive before it (or the start of the file).
    bool textBefore = false;
    std::uint32_t line = 0;
    // For #if, #ifdef, #ifndef, #elif and #else: the index of the directive
    // that ends its group (the next #elif, #else or #endif of the same
    // level); the number of directives when the file ends first.
    std::uint32_t groupEnd = 0;
    // What follows the directive's name.
    Tokens tokens;
    // #define's macro, parsed once.
    MacroDefinition definition;
};

// What a walk needs of a file: its directives, found as the preprocessor
// finds them (after line splices, never in a comment or a literal).
struct ScannedFile {
    std::vector<Directive> directives;
    // Text other than white space and comments after the last directive.
    bool textAfterLast = false;
    // The macro of an #ifndef (or `#if !defined`) whose group is the whole
    // file: once it is defined, the file adds nothing again.
    std::string guard;
    // What its conditionals ask the compiler as written ("__has_feature(x)",
    // "defined(__has_builtin)"): asked together when the first is needed.
    std::vector<std::string> compilerQueries;
};

ScannedFile scanDirectives(std::string_view text);

}  // namespace preprocessor
