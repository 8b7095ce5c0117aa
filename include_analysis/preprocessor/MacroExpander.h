#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "include_analysis/preprocessor/MacroTable.h"
#include "include_analysis/preprocessor/Token.h"

namespace preprocessor {

// A macro invocation that cannot be expanded: the wrong number of
// arguments, an argument list that does not end.
class ExpansionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the built-in macros stand for where they are expanded.
struct ExpansionPlace {
    unsigned line = 0;
    unsigned includeLevel = 0;
    unsigned* counter = nullptr;
};

// Expands the macros of a line as the preprocessor does, one token at a
// time, so that a reader can take the tokens after `defined` (which an
// expansion may bring) unexpanded: each expansion is a frame on a stack,
// its macro disabled while the frame lasts; a function-like macro's
// arguments are collected across frames, expanded before substitution
// except beside # and ##; ## pastes, __VA_ARGS__, __VA_OPT__ and GNU's
// `, ## __VA_ARGS__` act as they do in g++ and clang++.
class MacroExpander {
public:
    MacroExpander(const MacroTable& macros, Tokens line, const ExpansionPlace& place);

    // The next token, expanded when `expand`; false at the end of the line.
    bool next(Token& token, bool expand = true);

    // The whole line expanded.
    Tokens expandAll();

private:
    struct Frame {
        Tokens tokens;
        std::size_t position = 0;
        const Macro* macro = nullptr;
    };

    bool isDisabled(const Macro* macro) const;
    // The next token in the frames without taking it; null at the end.
    const Token* peek() const;
    bool expandInvocation(const Macro& macro, const Token& name);
    std::vector<Tokens> collectArguments(const Macro& macro);
    Tokens substitute(const Macro& macro, const std::vector<Tokens>& arguments);
    template <typename Expanded>
    void substituteRange(const Macro& macro, const std::vector<Tokens>& arguments, const Expanded& expandedArgument,
                         std::size_t from, std::size_t to, Tokens& out);
    Tokens builtinValue(const Macro& macro) const;

    const MacroTable& macros_;
    ExpansionPlace place_;
    std::vector<Frame> frames_;
    // The macros disabled by the frames of an expander this one expands an argument for.
    std::vector<const Macro*> outerDisabled_;
};

// The tokens joined where ## stood between them: one token when the two
// spellings make one, else both as they were.
Tokens pasteAll(Tokens tokens);

// A string literal of the tokens, as # makes one.
Token stringize(const Tokens& tokens);

}  // namespace preprocessor
