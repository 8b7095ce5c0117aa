#include "include_analysis/scan/GitIgnore.h"

#ifdef HARNESS_HAVE_LIBGIT2
#include <git2.h>
#endif

#include "include_analysis/scan/SourceTree.h"

namespace analyze {

#ifdef HARNESS_HAVE_LIBGIT2

struct GitIgnore::Repository {
    git_repository* handle = nullptr;
    // The folder's path below the work tree's top, with '/' after it; empty
    // at the top.
    std::string prefix;

    ~Repository() {
        git_repository_free(handle);
        git_libgit2_shutdown();
    }
};

GitIgnore::GitIgnore(const std::filesystem::path& folder) {
    git_libgit2_init();
    auto repository = std::make_unique<Repository>();
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(folder, error);
    const char* workdir = nullptr;
    if (!error && git_repository_open_ext(&repository->handle, pathText(real).c_str(), 0, nullptr) == 0)
        workdir = git_repository_workdir(repository->handle);
    if (workdir == nullptr)
        return;  // no work tree, or a bare repository: the destructor shuts libgit2 down
    const std::filesystem::path below = real.lexically_relative(normalPath(textPath(workdir)));
    const std::string prefix = pathText(below);
    repository->prefix = prefix.empty() || prefix == "." ? std::string() : prefix + "/";
    // A folder that git ignores was named on purpose, as ripgrep takes a
    // path it is given; what git ignores below it would be all of it.
    int ignored = 0;
    if (!repository->prefix.empty() &&
        git_ignore_path_is_ignored(&ignored, repository->handle, repository->prefix.c_str()) == 0 && ignored == 1)
        return;
    repository_ = std::move(repository);
}

GitIgnore::~GitIgnore() = default;

bool GitIgnore::ignores(const std::string& relative) const {
    if (!repository_)
        return false;
    int ignored = 0;
    const std::string path = repository_->prefix + relative;
    return git_ignore_path_is_ignored(&ignored, repository_->handle, path.c_str()) == 0 && ignored == 1;
}

#else

struct GitIgnore::Repository {};

GitIgnore::GitIgnore(const std::filesystem::path&) {}

GitIgnore::~GitIgnore() = default;

bool GitIgnore::ignores(const std::string&) const {
    return false;
}

#endif

}  // namespace analyze
