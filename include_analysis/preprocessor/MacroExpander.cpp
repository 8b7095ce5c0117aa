/*
 * Expands a line's macros lazily: the line is the bottom frame of a stack, and next() takes tokens
 * from the top frame, pushing a new frame with the result for every invocation it expands. Results
 * are therefore scanned again with whatever follows them in the frames below. For a function-like
 * macro, the arguments are gathered through next() itself, substituted into the body and pasted
 * before the frame is pushed. Empty operands travel as placemarkers, which pasteAll removes at the
 * end.
 */
#include "include_analysis/preprocessor/MacroExpander.h"

#include <algorithm>
#include <optional>

namespace preprocessor {

namespace {

Token placemarker(bool spaceBefore) {
    Token token;
    token.kind = TokenKind::Placemarker;
    token.spaceBefore = spaceBefore;
    return token;
}

// The index of the `)` that closes the `(` at `open`, or `end` when none does.
std::size_t closingParenthesis(const Tokens& tokens, std::size_t open, std::size_t end) {
    // The count starts on the opening parenthesis itself, so it is back to 0 at its partner: in `(
    // a ( b ) c )` it runs 1, 2, 1, 0 and the answer is index 6.
    int depth = 0;
    for (std::size_t i = open; i < end; ++i) {
        if (tokens[i].is("("))
            ++depth;
        else if (tokens[i].is(")") && --depth == 0)
            return i;
    }
    return end;
}

// Called only when the two counts differ, so not more means fewer.
std::string argumentCountError(const Macro& macro, std::size_t given) {
    const std::size_t wanted = macro.parameters.size();
    return "macro \"" + macro.name + "\" " +
           (given > wanted
                ? "passed " + std::to_string(given) + " arguments, but takes just " + std::to_string(wanted)
                : "requires " + std::to_string(wanted) + " arguments, but only " + std::to_string(given) + " given");
}

}  // namespace

MacroExpander::MacroExpander(const MacroTable& macros, Tokens line, const ExpansionPlace& place)
    : macros_(macros), place_(place) {
    // The line's own frame names no macro and is never popped, so frames_.back() is valid
    // throughout.
    frames_.push_back(Frame{std::move(line), 0, nullptr});
}

// A macro is disabled while its own expansion is still being read, which is what ends recursion
// such as `#define x x + 1`.
bool MacroExpander::isDisabled(const Macro* macro) const {
    return std::any_of(frames_.begin(), frames_.end(), [&](const Frame& frame) { return frame.macro == macro; }) ||
           std::find(outerDisabled_.begin(), outerDisabled_.end(), macro) != outerDisabled_.end();
}

// Skips used-up frames without popping them: the caller may decide not to expand, and popping
// would enable their macros too early.
const Token* MacroExpander::peek() const {
    for (auto frame = frames_.rbegin(); frame != frames_.rend(); ++frame) {
        if (frame->position < frame->tokens.size())
            return &frame->tokens[frame->position];
    }
    return nullptr;
}

bool MacroExpander::next(Token& token, bool expand) {
    for (;;) {
        // Fetched anew on every turn, because pushing or popping a frame leaves an earlier
        // reference dangling.
        Frame& frame = frames_.back();
        if (frame.position == frame.tokens.size()) {
            if (frames_.size() == 1)
                return false;
            frames_.pop_back();
            continue;
        }
        token = std::move(frame.tokens[frame.position++]);
        if (token.kind != TokenKind::Identifier || token.noExpand)
            return true;
        const Macro* macro = macros_.find(token.text);
        if (macro == nullptr)
            return true;
        // Checked even when `expand` is false, so that names gathered as arguments are marked too.
        // The mark stays on the token, which is then not expanded later either, when the frame
        // that disabled its macro is gone.
        if (isDisabled(macro)) {
            token.noExpand = true;
            return true;
        }
        // A false from expandInvocation means a function-like name without its `(`, which is an
        // ordinary identifier. After a true the loop goes on and reads from the frame just pushed.
        if (!expand || !expandInvocation(*macro, token))
            return true;
    }
}

Tokens MacroExpander::expandAll() {
    Tokens out;
    Token token;
    while (next(token))
        out.push_back(std::move(token));
    return out;
}

// Pushes what the invocation stands for and returns true, or returns false with nothing taken from
// the frames. Throws ExpansionError for a bad argument list.
bool MacroExpander::expandInvocation(const Macro& macro, const Token& name) {
    Tokens result;
    if (macro.builtin != BuiltinMacro::None) {
        result = builtinValue(macro);
    } else if (!macro.functionLike) {
        // An object-like body has no parameters to replace, so only its ## are left to do.
        result = pasteAll(macro.body);
    } else {
        // The parenthesis may lie in a lower frame: with `#define g f`, the f that g(1) brings
        // finds its `(` back in the line. Taking it pops g's frame, so g is enabled again from
        // there on.
        const Token* following = peek();
        if (following == nullptr || !following->is("("))
            return false;
        Token open;
        next(open, false);
        result = substitute(macro, collectArguments(macro));
    }
    // The result stands where the name stood, so it takes over the name's spacing, which stringize
    // would show.
    if (!result.empty())
        result.front().spaceBefore = name.spaceBefore;
    // A built-in gives a number or a string, never a name, so there is nothing to disable for it.
    frames_.push_back(Frame{std::move(result), 0, macro.builtin == BuiltinMacro::None ? &macro : nullptr});
    return true;
}

// Reads up to the closing parenthesis, whose `(` is already taken. The arguments are kept
// unexpanded, since # and ## need them as written.
std::vector<Tokens> MacroExpander::collectArguments(const Macro& macro) {
    std::vector<Tokens> arguments(1);
    int depth = 0;
    Token token;
    for (;;) {
        if (!next(token, false))
            throw ExpansionError("unterminated argument list invoking macro \"" + macro.name + "\"");
        if (token.is("(")) {
            ++depth;
        } else if (token.is(")")) {
            // The test looks at the depth before the decrement: at 0 this is the invocation's own
            // parenthesis, otherwise it closes a nested one and belongs to the argument.
            if (depth-- == 0)
                break;
        } else if (token.is(",") && depth == 0 && !(macro.variadic && arguments.size() == macro.parameters.size())) {
            // Once the variadic argument has begun, commas are part of it: for F(a, ...), F(1, 2,
            // 3) gives `1` and `2, 3`.
            arguments.emplace_back();
            continue;
        }
        arguments.back().push_back(std::move(token));
    }
    const std::size_t wanted = macro.parameters.size();
    // An empty pair of parentheses reads as one empty argument, which is right for a macro with
    // one parameter but must count as none for a macro without any.
    if (wanted == 0 && arguments.size() == 1 && arguments[0].empty())
        arguments.clear();
    // The variadic part may be left out altogether.
    if (macro.variadic && arguments.size() + 1 == wanted)
        arguments.emplace_back();
    if (arguments.size() != wanted)
        throw ExpansionError(argumentCountError(macro, arguments.size()));
    return arguments;
}

Tokens MacroExpander::substitute(const Macro& macro, const std::vector<Tokens>& arguments) {
    std::vector<Tokens> expanded(arguments.size());
    std::vector<bool> isExpanded(arguments.size(), false);
    Tokens out;
    // Each argument is expanded once, where first needed, with the macros
    // disabled that are disabled here.
    const auto expandedArgument = [&](std::size_t index) -> const Tokens& {
        if (!isExpanded[index]) {
            // The macro being invoked has no frame yet, so the inner call in f(f(1)) still
            // expands. Keeping the result also means that a __COUNTER__ in an argument advances
            // once, however often the parameter appears.
            MacroExpander inner(macros_, arguments[index], place_);
            inner.outerDisabled_ = outerDisabled_;
            for (const Frame& frame : frames_) {
                if (frame.macro != nullptr)
                    inner.outerDisabled_.push_back(frame.macro);
            }
            expanded[index] = inner.expandAll();
            isExpanded[index] = true;
        }
        return expanded[index];
    };
    substituteRange(macro, arguments, expandedArgument, 0, macro.body.size(), out);
    return pasteAll(std::move(out));
}

template <typename Expanded>
void MacroExpander::substituteRange(const Macro& macro, const std::vector<Tokens>& arguments,
                                    const Expanded& expandedArgument, std::size_t from, std::size_t to, Tokens& out) {
    const Tokens& body = macro.body;
    // Wraps around when there are no parameters, but is compared only for a variadic macro, which
    // has at least one.
    const std::size_t variadicIndex = macro.parameters.size() - 1;
    for (std::size_t i = from; i < to; ++i) {
        const Token& token = body[i];
        // Uses the argument as written, not expanded, and steps over the parameter as well.
        if (token.is("#") && i + 1 < to && body[i + 1].parameter >= 0) {
            Token text = stringize(arguments[static_cast<std::size_t>(body[++i].parameter)]);
            text.spaceBefore = token.spaceBefore;
            out.push_back(std::move(text));
            continue;
        }
        if (macro.variadic && token.kind == TokenKind::Identifier && token.text == "__VA_OPT__" && i + 1 < to &&
            body[i + 1].is("(")) {
            // The contents are substituted by a recursive call over just the tokens inside the
            // parentheses, and the loop then resumes after the closing one. Without variadic
            // arguments a placemarker stands in, so that a neighbouring ## still has an operand.
            const std::size_t close = closingParenthesis(body, i + 1, to);
            if (arguments.back().empty())
                out.push_back(placemarker(token.spaceBefore));
            else
                substituteRange(macro, arguments, expandedArgument, i + 2, close, out);
            i = close;
            continue;
        }
        if (token.parameter < 0) {
            out.push_back(token);
            continue;
        }
        const auto index = static_cast<std::size_t>(token.parameter);
        const bool afterPaste = i > from && body[i - 1].kind == TokenKind::Paste;
        const bool beforePaste = i + 1 < to && body[i + 1].kind == TokenKind::Paste;
        const Tokens& argument = arguments[index];
        // GNU's `, ## __VA_ARGS__`: the comma goes when there are no variadic arguments.
        if (afterPaste && macro.variadic && index == variadicIndex && out.size() >= 2 && out[out.size() - 2].is(",")) {
            // The output ends in `,` and the ## here. The ## goes in either case, so the comma is
            // not pasted to the first argument token. The arguments go in unexpanded and are
            // expanded when the new frame is read.
            out.pop_back();
            if (argument.empty())
                out.pop_back();
            else
                out.insert(out.end(), argument.begin(), argument.end());
            continue;
        }
        // An operand of ## is used as written: with `#define cat(a, b) a##b` and `#define x 1`,
        // cat(x, y) gives xy, not 1y.
        const Tokens& used = afterPaste || beforePaste ? argument : expandedArgument(index);
        if (used.empty()) {
            out.push_back(placemarker(token.spaceBefore));
            continue;
        }
        const std::size_t first = out.size();
        out.insert(out.end(), used.begin(), used.end());
        // The first token takes the parameter's spacing in the body, not the one it had in the
        // call.
        out[first].spaceBefore = token.spaceBefore;
    }
}

Tokens MacroExpander::builtinValue(const Macro& macro) const {
    Token value;
    value.kind = TokenKind::Number;
    switch (macro.builtin) {
    case BuiltinMacro::Line: value.text = std::to_string(place_.line); break;
    case BuiltinMacro::IncludeLevel: value.text = std::to_string(place_.includeLevel); break;
    case BuiltinMacro::Counter:
        // The number is read before it is advanced, through a pointer, so expanders made for
        // arguments share the same count.
        value.text = std::to_string(place_.counter != nullptr ? (*place_.counter)++ : 0U);
        break;
    default:
        value.kind = TokenKind::String;
        value.text = "\"\"";
        break;
    }
    return Tokens{std::move(value)};
}

Tokens pasteAll(Tokens tokens) {
    Tokens out;
    out.reserve(tokens.size());
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        // A ## that lacks an operand on either side is kept as an ordinary token.
        if (tokens[i].kind != TokenKind::Paste || out.empty() || i + 1 == tokens.size()) {
            out.push_back(std::move(tokens[i]));
            continue;
        }
        // The left operand is the last token put out, so chains join from left to right: in `a ##
        // b ## c`, ab is made first and then abc.
        Token& left = out.back();
        Token& right = tokens[++i];
        // Tested before the left side, so that two placemarkers leave one, which can still be the
        // operand of a further ##.
        if (right.kind == TokenKind::Placemarker)
            continue;
        if (left.kind == TokenKind::Placemarker) {
            const bool space = left.spaceBefore;
            left = std::move(right);
            left.spaceBefore = space;
            continue;
        }
        // Lexing the joined spelling decides whether it is one token: `x` and `1` make x1, while
        // `+` and `x` lex as two and stay apart. The new token takes its kind from the lexer, not
        // from either half.
        Tokens joined = lexTokens(left.text + right.text);
        if (joined.size() == 1) {
            joined[0].spaceBefore = left.spaceBefore;
            left = std::move(joined[0]);
        } else {
            out.push_back(std::move(right));
        }
    }
    out.erase(
        std::remove_if(out.begin(), out.end(), [](const Token& token) { return token.kind == TokenKind::Placemarker; }),
        out.end());
    return out;
}

Token stringize(const Tokens& tokens) {
    std::string text = "\"";
    bool first = true;
    for (const Token& token : tokens) {
        if (token.kind == TokenKind::Placemarker)
            continue;
        // Space between tokens becomes a single blank however wide it was, and space before the
        // first is dropped.
        if (token.spaceBefore && !first)
            text += ' ';
        first = false;
        const bool literal = token.kind == TokenKind::String || token.kind == TokenKind::Character;
        for (const char c : token.text) {
            // Only quotes and backslashes within literals are escaped, so that the result spells
            // the literal out: the argument "a\n" becomes "\"a\\n\"".
            if (literal && (c == '"' || c == '\\'))
                text += '\\';
            text += c;
        }
    }
    text += '"';
    Token result;
    result.kind = TokenKind::String;
    result.text = std::move(text);
    return result;
}

}  // namespace preprocessor
