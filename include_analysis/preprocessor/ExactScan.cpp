#include "include_analysis/preprocessor/ExactScan.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <utility>

#include "common/WorkerPool.h"
#include "include_analysis/preprocessor/HeaderWalkCache.h"

namespace preprocessor {

namespace {

// The includes the units took, each counted once per unit that took it.
// A unit's includes are added as soon as it is walked, so that no more than
// one list of them per thread is held at a time.
class IncludeCounts {
public:
    void add(std::vector<TakenInclude>& taken) {
        const std::lock_guard<std::mutex> lock(mutex_);
        for (const TakenInclude& include : taken) {
            Count& count = counts_[Key{include.from, include.line, include.to}];
            count.conditional = include.conditional;
            ++count.units;
        }
        std::vector<TakenInclude>().swap(taken);
    }

    std::vector<CountedInclude> take() const {
        std::vector<CountedInclude> includes;
        includes.reserve(counts_.size());
        for (const auto& [key, count] : counts_)
            includes.push_back(
                CountedInclude{key.from->path(), key.line, key.to->path(), count.conditional, count.units});
        std::sort(includes.begin(), includes.end(), [](const CountedInclude& a, const CountedInclude& b) {
            return std::tie(a.from, a.line, a.to) < std::tie(b.from, b.line, b.to);
        });
        return includes;
    }

private:
    struct Key {
        const SourceFile* from;
        unsigned line;
        const SourceFile* to;
        bool operator<(const Key& other) const {
            const std::less<const SourceFile*> before;
            if (from != other.from)
                return before(from, other.from);
            if (line != other.line)
                return line < other.line;
            return before(to, other.to);
        }
    };
    struct Count {
        bool conditional = false;
        std::size_t units = 0;
    };
    std::mutex mutex_;
    std::map<Key, Count> counts_;
};

// Each command's setup, the distinct ones asked of their compilers side by
// side on `threads` threads. A compiler that cannot be run is named for the
// first command that needs it.
std::vector<std::shared_ptr<const CompilerSetup>> setupsOf(const std::vector<CompileCommand>& commands,
                                                           CompilerProbe& probe, std::size_t threads) {
    using Asked =
        std::tuple<const std::string&, const std::string&, const std::vector<std::string>&, CompilerDriver, unsigned>;
    const auto askedBy = [](const CompileCommand& command) {
        return Asked{command.compiler, command.directory, command.probeArguments, command.driver, command.msvcVersion};
    };
    std::map<Asked, std::size_t> firstAsking;
    std::vector<std::size_t> asking;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (firstAsking.emplace(askedBy(commands[i]), i).second)
            asking.push_back(i);
    }
    std::vector<std::shared_ptr<const CompilerSetup>> setups(commands.size());
    std::vector<std::string> failures(commands.size());
    common::forEachIndexInParallel(asking.size(), threads, [&](std::size_t k) {
        const CompileCommand& command = commands[asking[k]];
        try {
            setups[asking[k]] = probe.setupFor(command.compiler, command.directory, command.probeArguments,
                                               command.driver, command.msvcVersion);
        } catch (const CompilerError& error) {
            failures[asking[k]] = error.what();
        }
    });
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const std::size_t first = firstAsking.at(askedBy(commands[i]));
        if (!failures[first].empty())
            throw CompilerError(failures[first]);
        setups[i] = setups[first];
    }
    return setups;
}

}  // namespace

std::size_t walkThreadsFor(std::size_t units, std::size_t most, std::size_t unitsPerThread) {
    const std::size_t share = std::max<std::size_t>(1, unitsPerThread);
    return std::max<std::size_t>(1, std::min(most, (units + share - 1) / share));
}

ExactWalk walkTranslationUnits(const std::vector<CompileCommand>& commands, std::size_t threads,
                               std::size_t unitsPerThread) {
    if (commands.empty())
        return {};
    CompilerProbe probe;
    SourceFiles files;
    const std::vector<std::shared_ptr<const CompilerSetup>> setups = setupsOf(commands, probe, threads);
    // The first unit of each setup is walked before the others, so that
    // what it asks the compiler is answered once rather than by every
    // thread that meets the question at the same time.
    std::vector<std::size_t> firsts;
    std::vector<bool> isFirst(commands.size(), false);
    std::set<const CompilerSetup*> seen;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (seen.insert(setups[i].get()).second) {
            firsts.push_back(i);
            isFirst[i] = true;
        }
    }
    ExactWalk walked;
    walked.units.resize(commands.size());
    IncludeCounts counts;
    HeaderWalkCache cache;
    const auto walkOne = [&](std::size_t i) {
        walked.units[i] = walkTranslationUnit(commands[i], *setups[i], files, &cache);
        counts.add(walked.units[i].taken);
    };
    // The others' first units then go side by side: they share no walk of
    // a header, and they ask what the first one asked with their own
    // questions.
    walkOne(firsts.front());
    common::forEachIndexInParallel(firsts.size() - 1, threads, [&](std::size_t k) { walkOne(firsts[k + 1]); });
    const std::size_t rest = commands.size() - firsts.size();
    common::forEachIndexInParallel(commands.size(), walkThreadsFor(rest, threads, unitsPerThread), [&](std::size_t i) {
        if (!isFirst[i])
            walkOne(i);
    });
    walked.includes = counts.take();
    return walked;
}

}  // namespace preprocessor
