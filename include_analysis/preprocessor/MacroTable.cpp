#include "include_analysis/preprocessor/MacroTable.h"

#include <algorithm>

namespace preprocessor {

namespace {

constexpr const char* kVariadicArguments = "__VA_ARGS__";

MacroDefinition failure(std::string error) {
    return MacroDefinition{nullptr, std::move(error)};
}

// Reads the parameter list that starts after the `(` at tokens[1]; the
// index of the first body token, or the error.
std::optional<std::size_t> readParameters(const Tokens& tokens, Macro& macro, std::string& error) {
    std::size_t i = 2;
    if (i < tokens.size() && tokens[i].is(")"))
        return i + 1;
    while (i < tokens.size()) {
        const Token& token = tokens[i];
        if (token.is("...")) {
            macro.variadic = true;
            macro.parameters.emplace_back(kVariadicArguments);
            ++i;
        } else if (token.kind == TokenKind::Identifier) {
            if (std::find(macro.parameters.begin(), macro.parameters.end(), token.text) != macro.parameters.end()) {
                error = "duplicate macro parameter \"" + token.text + "\"";
                return std::nullopt;
            }
            macro.parameters.push_back(token.text);
            ++i;
            if (i < tokens.size() && tokens[i].is("...")) {
                macro.variadic = true;
                ++i;
            }
        } else {
            break;
        }
        if (i < tokens.size() && tokens[i].is(")"))
            return i + 1;
        if (macro.variadic || i >= tokens.size() || !tokens[i].is(","))
            break;
        ++i;
    }
    error = "expected parameter name, found \"" + (i < tokens.size() ? tokens[i].text : std::string()) + "\"";
    return std::nullopt;
}

void markBody(Macro& macro) {
    for (std::size_t i = 0; i < macro.body.size(); ++i) {
        Token& token = macro.body[i];
        if (token.is("##") && i != 0 && i + 1 != macro.body.size())
            token.kind = TokenKind::Paste;
        if (!macro.functionLike || token.kind != TokenKind::Identifier)
            continue;
        const auto found = std::find(macro.parameters.begin(), macro.parameters.end(), token.text);
        if (found != macro.parameters.end())
            token.parameter = static_cast<std::int16_t>(found - macro.parameters.begin());
    }
}

MacroPointer builtin(const char* name, BuiltinMacro kind) {
    auto macro = std::make_shared<Macro>();
    macro->name = name;
    macro->builtin = kind;
    return macro;
}

}  // namespace

MacroDefinition parseDefinition(const Tokens& tokens) {
    if (tokens.empty())
        return failure("no macro name given in #define directive");
    if (tokens[0].kind != TokenKind::Identifier)
        return failure("macro names must be identifiers");
    if (tokens[0].text == "defined")
        return failure("\"defined\" cannot be used as a macro name");
    auto macro = std::make_shared<Macro>();
    macro->name = tokens[0].text;
    std::size_t bodyStart = 1;
    if (tokens.size() > 1 && tokens[1].is("(") && !tokens[1].spaceBefore) {
        macro->functionLike = true;
        std::string error;
        const std::optional<std::size_t> start = readParameters(tokens, *macro, error);
        if (!start)
            return failure(error);
        bodyStart = *start;
    }
    macro->body.assign(tokens.begin() + static_cast<std::ptrdiff_t>(std::min(bodyStart, tokens.size())), tokens.end());
    if (!macro->body.empty())
        macro->body.front().spaceBefore = false;
    markBody(*macro);
    return MacroDefinition{std::move(macro), {}};
}

MacroDefinition parseCommandLineDefinition(const std::string& operand) {
    const std::size_t equals = operand.find('=');
    if (equals == std::string::npos)
        return parseDefinition(lexTokens(operand + " 1"));
    return parseDefinition(lexTokens(operand.substr(0, equals) + " " + operand.substr(equals + 1)));
}

MacroTable::MacroTable() {
    // Shared by every table, so that their definitions outlive all of them.
    static const std::vector<MacroPointer> builtins = [] {
        std::vector<MacroPointer> macros;
        for (const auto& [name, kind] :
             {std::pair{"__LINE__", BuiltinMacro::Line}, std::pair{"__COUNTER__", BuiltinMacro::Counter},
              std::pair{"__INCLUDE_LEVEL__", BuiltinMacro::IncludeLevel}, std::pair{"__FILE__", BuiltinMacro::Text},
              std::pair{"__BASE_FILE__", BuiltinMacro::Text}, std::pair{"__FILE_NAME__", BuiltinMacro::Text},
              std::pair{"__DATE__", BuiltinMacro::Text}, std::pair{"__TIME__", BuiltinMacro::Text},
              std::pair{"__TIMESTAMP__", BuiltinMacro::Text}})
            macros.push_back(builtin(name, kind));
        return macros;
    }();
    for (const MacroPointer& macro : builtins)
        define(macro.get());
}

const Macro* MacroTable::find(const std::string& name) const {
    if (reader_ == nullptr)
        return peek(name);
    const auto& [key, entry] = *macros_.try_emplace(name).first;
    reader_->macroRead(key, entry.macro, entry.written);
    return entry.macro;
}

const Macro* MacroTable::peek(const std::string& name) const {
    const auto found = macros_.find(name);
    return found == macros_.end() ? nullptr : found->second.macro;
}

MacroTable MacroTable::sharing(const MacroTable& base) {
    MacroTable table;
    table.macros_ = base.macros_;
    table.pushed_ = base.pushed_;
    table.writes_ = base.writes_;
    return table;
}

void MacroTable::set(const std::string& name, const Macro* macro) {
    Entry& entry = macros_[name];
    entry.macro = macro;
    entry.written = ++writes_;
}

void MacroTable::define(MacroPointer macro) {
    const Macro* kept = macro.get();
    owned_.push_back(std::move(macro));
    define(kept);
}

void MacroTable::define(const Macro* macro) {
    set(macro->name, macro);
}

void MacroTable::undefine(const std::string& name) {
    // A name never defined needs no entry, unless a reader keeps it.
    if (reader_ != nullptr || macros_.count(name) != 0)
        set(name, nullptr);
}

void MacroTable::push(const std::string& name) {
    pushed_[name].push_back(peek(name));
}

void MacroTable::pop(const std::string& name) {
    const auto stack = pushed_.find(name);
    if (stack == pushed_.end() || stack->second.empty())
        return;
    const Macro* saved = stack->second.back();
    stack->second.pop_back();
    set(name, saved);
}

bool sameDefinition(const Macro* a, const Macro* b) {
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr || a->builtin != b->builtin || a->functionLike != b->functionLike ||
        a->variadic != b->variadic || a->parameters != b->parameters || a->body.size() != b->body.size())
        return false;
    return std::equal(a->body.begin(), a->body.end(), b->body.begin(), [](const Token& x, const Token& y) {
        return x.text == y.text && x.kind == y.kind && x.spaceBefore == y.spaceBefore && x.parameter == y.parameter;
    });
}

}  // namespace preprocessor
