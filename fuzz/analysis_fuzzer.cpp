// A whole analysis over a small package directory made from the fuzzer's
// bytes (package names, include lines, which headers are listed), then
// findRoots and collectDependencies for each package. Every call must end,
// and every result must be the one AnalysisModel works out: only package
// names in the lists, the same answer on every findRoots call, and the same
// results from an analyzer that analyzed something else before.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "fuzz/AnalysisModel.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/Require.h"
#include "fuzz/ScratchDir.h"
#include "fuzz/TextMode.h"
#include "rootline/DependencyAnalyzer.h"

namespace {

using Names = std::vector<std::string>;

// Names that are hard on a scanner: a space, dots, a ".h" inside, a case
// twin, bytes beyond ASCII, and one that can be included but is no package.
const char* const kNames[] = {"a", "b", "c", "d", "e", "A", "my util", "v1.2", "x.hy", "\xc3\xbc\xff", "outside"};
constexpr std::size_t kNameCount = sizeof kNames / sizeof kNames[0];
constexpr std::size_t kMaxPackages = 7;
constexpr std::size_t kMaxLinesPerFile = 5;
constexpr std::size_t kMaxJunkLength = 12;

struct Directory {
    std::string path;
    Names packageNames;
    Names files;
    fuzz::DirectoryTexts texts;
};

std::string includeLine(fuzz::FuzzInput& input) {
    const std::string name = kNames[input.choice(kNameCount)];
    switch (input.choice(5)) {
    case 0: return "#include \"" + name + ".h\"";
    case 1: return "#include <" + name + ".h>";
    case 2: return "// #include \"" + name + ".h\" was here";
    case 3: return "#include\"" + name + ".hpp\" // see \"other.h\"";
    default: return input.text(kMaxJunkLength);
    }
}

std::string fileText(fuzz::FuzzInput& input) {
    std::string text;
    for (std::size_t lines = input.choice(kMaxLinesPerFile + 1); lines > 0; --lines)
        text += includeLine(input) + (input.choice(4) == 0 ? "\r\n" : "\n");
    return text;
}

Directory makeDirectory(fuzz::FuzzInput& input) {
    Directory directory;
    const std::filesystem::path path = fuzz::scratchDir().path() / "packages";
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    directory.path = path.string();
    for (std::size_t count = input.choice(kMaxPackages + 1); count > 0; --count)
        directory.packageNames.emplace_back(kNames[input.choice(kNameCount - 1)]);
    for (const std::string& package : directory.packageNames) {
        for (const char* ending : {".h", ".cpp"}) {
            const std::string file = package + ending;
            if (directory.texts.count(file) != 0)
                continue;
            const std::string bytes = fileText(input);
            fuzz::scratchDir().write("packages/" + file, bytes);
            directory.texts[file] = fuzz::textModeView(bytes);
            // An unlisted header makes its package missing for the others.
            if (input.choice(8) != 0 || ending[1] == 'c')
                directory.files.push_back(file);
        }
    }
    return directory;
}

bool isPackage(const Directory& directory, const std::string& name) {
    const Names& names = directory.packageNames;
    return std::find(names.begin(), names.end(), name) != names.end();
}

void checkResults(DependencyAnalyzer& analyzer, const Directory& directory, const fuzz::AnalysisModel& model) {
    if (model.somethingMissing()) {
        std::stringstream report;
        analyzer.reportMissingDependencies(&report);
        fuzz::require(report.str() == model.report(), "the report lists exactly what is missing");
        return;
    }
    for (int call = 0; call < 2; ++call) {
        Names roots{"stale"};
        Names cycleRoots{"stale"};
        analyzer.findRoots(roots, cycleRoots);
        fuzz::require(roots == model.roots(), "the root packages are those nothing depends on");
        fuzz::require(cycleRoots == model.cycleRoots(), "the cycle roots are the entry points of cycles");
    }
    for (const std::string& package : directory.packageNames) {
        Names dependencies{"earlier"};
        analyzer.collectDependencies(package, dependencies);
        fuzz::require(dependencies.back() == "earlier", "what the list held stays at its end");
        dependencies.pop_back();
        for (const std::string& name : dependencies)
            fuzz::require(isPackage(directory, name), "dependency lists hold only package names");
        fuzz::require(dependencies == model.dependencies(package), "the dependency list is the walk's");
        const std::set<std::string> distinct(dependencies.begin(), dependencies.end());
        Names distinctNames;
        analyzer.collectDistinctDependencies(package, distinctNames);
        fuzz::require(distinctNames == Names(distinct.begin(), distinct.end()),
                      "the distinct list holds each name of the list once, in byte order");
    }
    Names untouched{"kept"};
    try {
        analyzer.collectDependencies("not a package", untouched);
        fuzz::require(false, "a name that is no package raises out_of_range");
    } catch (const std::out_of_range&) {
        fuzz::require(untouched == Names{"kept"}, "a failed lookup leaves the list alone");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    const Directory directory = makeDirectory(input);
    const fuzz::AnalysisModel model(directory.packageNames, directory.files, directory.texts);

    DependencyAnalyzer fresh;
    const bool missing = fresh.analyze(directory.path, directory.packageNames, directory.files);
    fuzz::require(missing == model.somethingMissing(), "analyze says whether something is missing");
    checkResults(fresh, directory, model);

    // Analyzing the same packages with no header listed first leaves nothing
    // behind that changes the second analysis.
    DependencyAnalyzer reused;
    reused.analyze(directory.path, Names(directory.packageNames.rbegin(), directory.packageNames.rend()), {});
    fuzz::require(reused.analyze(directory.path, directory.packageNames, directory.files) == missing,
                  "a second analyze answers for its own arguments");
    checkResults(reused, directory, model);
    return 0;
}
