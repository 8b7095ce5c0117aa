/*
 * Turns #define lines and -D operands into macros and keeps, for each name, the macro it stands
 * for at the moment. Parsing marks parameters and ## in the body once, so that expansion need not
 * look up names there. The table is an open-addressed array with linear probing, in which slots
 * are never removed: undefining only clears a slot's macro. Each change goes through set(), which
 * numbers it. While a reader is set, find() reports lookups to it and makes slots even for unknown
 * names.
 */
#include "include_analysis/preprocessor/MacroTable.h"

#include <algorithm>
#include <functional>

namespace preprocessor {

namespace {

// The name a bare `...` gets as a parameter, so that markBody finds it in the body like any other.
constexpr const char* kVariadicArguments = "__VA_ARGS__";

// A null macro is what tells a caller that parsing failed.
MacroDefinition failure(std::string error) {
    return MacroDefinition{nullptr, std::move(error)};
}

// Reads the parameter list that starts after the `(` at tokens[1]; the
// index of the first body token, or the error.
std::optional<std::size_t> readParameters(const Tokens& tokens, Macro& macro, std::string& error) {
    // Token 0 is the name and token 1 the parenthesis. For `F(x, y) x` the closing one is token 5,
    // so the body starts at 6.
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
            // The named form `args...`: the parameter keeps its own name and takes the arguments
            // left over.
            if (i < tokens.size() && tokens[i].is("...")) {
                macro.variadic = true;
                ++i;
            }
        } else {
            break;
        }
        if (i < tokens.size() && tokens[i].is(")"))
            return i + 1;
        // A variadic parameter must be the last, so anything but `)` after it is an error.
        if (macro.variadic || i >= tokens.size() || !tokens[i].is(","))
            break;
        ++i;
    }
    // Also reached for `F(x,)`, where the `)` after the comma is the token reported. When the line
    // simply ends there is no token to name, hence the size check.
    error = "expected parameter name, found \"" + (i < tokens.size() ? tokens[i].text : std::string()) + "\"";
    return std::nullopt;
}

// Runs after the parameters are known. It marks ## in object-like bodies too, but parameters only
// in function-like ones.
void markBody(Macro& macro) {
    for (std::size_t i = 0; i < macro.body.size(); ++i) {
        Token& token = macro.body[i];
        // Only a ## with a token on both sides pastes; at either end of the body it stays an
        // ordinary token.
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
    // The parenthesis must touch the name: `F(x)` starts a parameter list, while `F (x)` is an
    // object-like macro whose body is `(x)`.
    if (tokens.size() > 1 && tokens[1].is("(") && !tokens[1].spaceBefore) {
        macro->functionLike = true;
        std::string error;
        const std::optional<std::size_t> start = readParameters(tokens, *macro, error);
        if (!start)
            return failure(error);
        bodyStart = *start;
    }
    macro->body.assign(tokens.begin() + static_cast<std::ptrdiff_t>(std::min(bodyStart, tokens.size())), tokens.end());
    // Space before the body is not part of it, so `#define F(x)x` and `#define F(x) x` count as
    // the same definition.
    if (!macro->body.empty())
        macro->body.front().spaceBefore = false;
    markBody(*macro);
    return MacroDefinition{std::move(macro), {}};
}

MacroDefinition parseCommandLineDefinition(const std::string& operand) {
    const std::size_t equals = operand.find('=');
    // A name alone is defined as 1.
    if (equals == std::string::npos)
        return parseDefinition(lexTokens(operand + " 1"));
    // Only the first `=` separates, so `A=b=c` gives A the body `b=c`. The blank put in its place
    // keeps `A=(1)` object-like, as the parenthesis no longer touches the name.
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
    // Defined by plain pointer, so a new table takes no ownership of them. They count as writes
    // like any other definition.
    for (const MacroPointer& macro : builtins)
        define(macro.get());
}

namespace {

// Must be a power of two: probing masks the hash with the size less one, and growth by doubling
// keeps it so.
constexpr std::size_t kFirstSlots = 1024;
constexpr std::size_t kNameBlock = 4096;

}  // namespace

// Finds the slot of a name, also one that is undefined by now, or null. The search ends at the
// first slot never used; slotOf keeps at least half of them free, so there is one to reach.
const MacroTable::Slot* MacroTable::lookup(std::string_view name, std::size_t hash) const {
    if (slots_.empty())
        return nullptr;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.name.data() == nullptr)
            return nullptr;
        // Comparing the hashes first spares most comparisons of characters.
        if (slot.hash == hash && slot.name == name)
            return &slot;
    }
}

// Adding a name may move all slots, so the reference holds only until the next name is added. It
// is const because find() also adds names while a reader is set.
MacroTable::Slot& MacroTable::slotOf(std::string_view name, bool stable) const {
    const std::size_t hash = std::hash<std::string_view>()(name);
    if (const Slot* found = lookup(name, hash))
        return const_cast<Slot&>(*found);
    // Keeps the array at most half full: 1024 slots take 512 names, and the 513th makes it 2048.
    if (2 * (used_ + 1) > slots_.size()) {
        std::vector<Slot> old(std::max(kFirstSlots, 2 * slots_.size()));
        old.swap(slots_);
        const std::size_t mask = slots_.size() - 1;
        for (const Slot& slot : old) {
            if (slot.name.data() == nullptr)
                continue;
            // The place depends on the array's size, so each slot is placed again, from its stored
            // hash.
            std::size_t i = slot.hash & mask;
            while (slots_[i].name.data() != nullptr)
                i = (i + 1) & mask;
            slots_[i] = slot;
        }
    }
    if (!stable) {
        // The rest of a full block is given up, since moving names would break the views held by
        // slots and readers. A name longer than the usual block gets one of its own size.
        if (names_.empty() || nameUsed_ + name.size() > nameBlockSize_) {
            nameBlockSize_ = std::max(kNameBlock, name.size());
            names_.push_back(std::make_unique<char[]>(nameBlockSize_));
            nameUsed_ = 0;
        }
        char* copy = names_.back().get() + nameUsed_;
        std::copy(name.begin(), name.end(), copy);
        nameUsed_ += name.size();
        name = std::string_view(copy, name.size());
    }
    // Probes again from the start, because growth may have changed the mask and the places.
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash & mask;
    while (slots_[i].name.data() != nullptr)
        i = (i + 1) & mask;
    ++used_;
    // Starts as never defined: no macro and write number 0.
    slots_[i] = Slot{name, hash, nullptr, 0};
    return slots_[i];
}

// Without a reader this changes nothing. With one, the name gets a slot first, so that the view
// passed on stays valid after the caller's own string is gone.
const Macro* MacroTable::find(std::string_view name) const {
    if (reader_ == nullptr)
        return peek(name);
    const Slot& slot = slotOf(name, false);
    reader_->macroRead(slot.name, slot.macro, slot.written);
    return slot.macro;
}

const Macro* MacroTable::peek(std::string_view name) const {
    const Slot* slot = lookup(name, std::hash<std::string_view>()(name));
    return slot == nullptr ? nullptr : slot->macro;
}

// The slots are copied but their names still point into the base's storage. Copied names and owned
// definitions are not taken along, nor is the reader; names added later go to blocks of this
// table's own.
MacroTable MacroTable::sharing(const MacroTable& base) {
    MacroTable table;
    table.slots_ = base.slots_;
    table.used_ = base.used_;
    table.pushed_ = base.pushed_;
    table.writes_ = base.writes_;
    return table;
}

void MacroTable::set(std::string_view name, bool stable, const Macro* macro) {
    Slot& slot = slotOf(name, stable);
    slot.macro = macro;
    // Numbers start at 1, which leaves 0 to mean never written.
    slot.written = ++writes_;
}

void MacroTable::define(MacroPointer macro) {
    const Macro* kept = macro.get();
    // Nothing is ever taken out of owned_: after a redefinition the slot still views the first
    // macro's name, and pushed_ may still hold the old pointer.
    owned_.push_back(std::move(macro));
    define(kept);
}

void MacroTable::define(const Macro* macro) {
    set(macro->name, true, macro);
}

// The slot stays in place with a null macro. Emptying it would cut the probe sequence of names
// stored beyond it, and its write number tells when the name was undefined.
void MacroTable::undefine(std::string_view name) {
    // A name never defined needs no slot, unless a reader keeps it.
    if (reader_ != nullptr || peek(name) != nullptr)
        set(name, false, nullptr);
}

// An undefined name is saved as null, so that the matching pop makes it undefined again.
void MacroTable::push(const std::string& name) {
    pushed_[name].push_back(peek(name));
}

void MacroTable::pop(const std::string& name) {
    const auto stack = pushed_.find(name);
    // A pop without a matching push leaves the macro as it is.
    if (stack == pushed_.end() || stack->second.empty())
        return;
    // Saved values come back last first: with X pushed as 1 and then defined as 2, the pop gives 1
    // again. Restoring counts as a write.
    const Macro* saved = stack->second.back();
    stack->second.pop_back();
    set(name, false, saved);
}

// The names are not compared, and two null pointers are the same: both undefined.
bool sameDefinition(const Macro* a, const Macro* b) {
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr || a->builtin != b->builtin || a->functionLike != b->functionLike ||
        a->variadic != b->variadic || a->parameters != b->parameters || a->body.size() != b->body.size())
        return false;
    // The sizes are known to be equal here, so the second body cannot be overrun. Spacing counts:
    // `a+b` and `a + b` differ.
    return std::equal(a->body.begin(), a->body.end(), b->body.begin(), [](const Token& x, const Token& y) {
        return x.text == y.text && x.kind == y.kind && x.spaceBefore == y.spaceBefore && x.parameter == y.parameter;
    });
}

}  // namespace preprocessor
