#pragma once

#include <cstdint>
#include <string>

#include "include_analysis/preprocessor/MacroExpander.h"
#include "include_analysis/preprocessor/MacroTable.h"
#include "include_analysis/preprocessor/Token.h"

namespace preprocessor {

// What an #if asks beyond its macros: whether a header would be found, and
// what only the compiler knows (__has_builtin(x), __has_cpp_attribute(x),
// defined(__has_feature), ...), asked with the query's text: the operand
// as written, its tokens one space apart where white space stood.
class ConditionQueries {
public:
    virtual bool hasInclude(const std::string& name, bool angled, bool next) = 0;
    virtual std::intmax_t compilerAnswer(const std::string& query) = 0;

protected:
    ~ConditionQueries() = default;
};

// What differs between the languages in an #if: C++ knows `true`, `false`
// and `and`, `or`, ...; a plain character constant is signed or not.
struct Dialect {
    bool cplusplus = false;
    bool charUnsigned = false;
};

// Whether `name` asks the compiler something only it can answer.
bool isCompilerQuery(const std::string& name);

// Adds to `queries` those that `expression` writes out (not yet there),
// in the words evaluateCondition asks them: "__has_feature(x)",
// "defined(__has_builtin)".
void collectCompilerQueries(const Tokens& expression, std::vector<std::string>& queries);

// Whether `name` is defined as `defined` sees it: a macro, __has_include,
// or what the compiler says of a name only it knows (__has_builtin, ...).
bool isDefinedName(const std::string& name, const MacroTable& macros, ConditionQueries& queries);

// An #if's or #elif's value, or why it has none ("missing binary operator
// before token \"2\"", "division by zero in #if", ...), as g++ says it.
struct Condition {
    bool value = false;
    std::string error;
};

// The tokens after #if, evaluated as the preprocessor does: macros
// expanded (`defined` read unexpanded, also when an expansion brings it),
// identifiers left over are 0, integers in intmax_t and uintmax_t with the
// usual arithmetic conversions, character constants as the compiler reads
// them, && || ?: evaluating only what they select, so that a division by
// zero there is no error.
Condition evaluateCondition(const Tokens& line, const MacroTable& macros, const ExpansionPlace& place,
                            ConditionQueries& queries, const Dialect& dialect);

}  // namespace preprocessor
