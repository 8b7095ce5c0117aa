#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "include_analysis/preprocessor/Token.h"

namespace preprocessor {

// The macros the preprocessor answers itself rather than from a definition;
// Text stands for those that give a string (__FILE__, __DATE__, ...).
enum class BuiltinMacro { None, Line, Counter, IncludeLevel, Text };

struct Macro {
    std::string name;
    bool functionLike = false;
    // The last parameter takes the arguments left over (`...` or `name...`).
    bool variadic = false;
    std::vector<std::string> parameters;
    // Parameters are marked by Token::parameter, a body's ## is TokenKind::Paste.
    Tokens body;
    BuiltinMacro builtin = BuiltinMacro::None;
};

using MacroPointer = std::shared_ptr<const Macro>;

// A #define's tokens (the name first) as a macro, or why they are none
// ("macro names must be identifiers", ...).
struct MacroDefinition {
    MacroPointer macro;
    std::string error;
};
MacroDefinition parseDefinition(const Tokens& tokens);

// A command line's -D operand ("NAME", "NAME=body", "F(x)=body") as a macro.
MacroDefinition parseCommandLineDefinition(const std::string& operand);

// Told of every name a table is asked for: the name as the table keeps it
// (its characters stay where they are for as long as the table lives),
// what it stands for (null when nothing), and the table's write count
// when it was last defined or undefined (0 for never).
class MacroReads {
public:
    virtual void macroRead(std::string_view name, const Macro* macro, std::uint64_t written) = 0;

protected:
    ~MacroReads() = default;
};

// The macros defined at one point of a translation unit. A table holds
// definitions that live longer than it (each file's #define is parsed once
// for every unit that reads it, a compiler's predefined macros once for
// its setup), so that copying one touches no definition and allocates
// next to nothing: the names are kept in one open-addressed array.
class MacroTable {
public:
    // A table that knows __LINE__, __FILE__, __COUNTER__ and __INCLUDE_LEVEL__.
    MacroTable();
    // A table with the macros of `base`, sharing its definitions and
    // names: `base` must outlive it.
    static MacroTable sharing(const MacroTable& base);

    const Macro* find(std::string_view name) const;
    bool isDefined(std::string_view name) const { return find(name) != nullptr; }
    // What `name` stands for, without telling the reader.
    const Macro* peek(std::string_view name) const;
    // A definition the table keeps alive itself.
    void define(MacroPointer macro);
    // A definition that outlives the table.
    void define(const Macro* macro);
    void undefine(std::string_view name);
    // #pragma push_macro("name") and pop_macro("name").
    void push(const std::string& name);
    void pop(const std::string& name);

    // How many times a macro was defined or undefined so far.
    std::uint64_t writes() const { return writes_; }
    // From now on every find is told to `reader` (null for none); each name
    // asked is then kept, so that the reader may hold on to it.
    void setReader(MacroReads* reader) { reader_ = reader; }

private:
    // An undefined name stays as a slot without macro, with when it was undefined.
    struct Slot {
        std::string_view name;
        std::size_t hash = 0;
        const Macro* macro = nullptr;
        std::uint64_t written = 0;
    };
    const Slot* lookup(std::string_view name, std::size_t hash) const;
    // The slot of `name`, made when there is none; `stable` tells that its
    // characters outlive the table, else they are copied.
    Slot& slotOf(std::string_view name, bool stable) const;
    void set(std::string_view name, bool stable, const Macro* macro);

    mutable std::vector<Slot> slots_;
    mutable std::size_t used_ = 0;
    // The names copied, in blocks that never move.
    mutable std::vector<std::unique_ptr<char[]>> names_;
    mutable std::size_t nameBlockSize_ = 0;
    mutable std::size_t nameUsed_ = 0;
    std::unordered_map<std::string, std::vector<const Macro*>> pushed_;
    std::vector<MacroPointer> owned_;
    std::uint64_t writes_ = 0;
    MacroReads* reader_ = nullptr;
};

// Whether two definitions make one macro: the same parameters and body.
bool sameDefinition(const Macro* a, const Macro* b);

}  // namespace preprocessor
