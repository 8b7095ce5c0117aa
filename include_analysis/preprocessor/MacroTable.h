#pragma once

#include <memory>
#include <optional>
#include <string>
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

// The macros defined at one point of a translation unit. Definitions are
// shared, so a table is copied cheaply and each file's #define is parsed
// once for every unit that reads it.
class MacroTable {
public:
    // A table that knows __LINE__, __FILE__, __COUNTER__ and __INCLUDE_LEVEL__.
    MacroTable();

    const Macro* find(const std::string& name) const {
        const auto found = macros_.find(name);
        return found == macros_.end() ? nullptr : found->second.get();
    }
    bool isDefined(const std::string& name) const { return macros_.count(name) != 0; }
    void define(MacroPointer macro);
    void undefine(const std::string& name) { macros_.erase(name); }
    // #pragma push_macro("name") and pop_macro("name").
    void push(const std::string& name);
    void pop(const std::string& name);

private:
    std::unordered_map<std::string, MacroPointer> macros_;
    std::unordered_map<std::string, std::vector<MacroPointer>> pushed_;
};

}  // namespace preprocessor
