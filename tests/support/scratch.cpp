/*
 * Gives tests a randomly named folder and temporary environment settings, both undone by
 * destructors, along with whole-file reading and writing. ScopedVariable goes through setVariable
 * both to set and to restore, so the rule that an empty value removes the variable holds in both
 * directions.
 */
#include "support/scratch.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder(const std::string& base) {
    std::random_device random;
    fs::path folder = (base.empty() ? fs::temp_directory_path() : fs::path(base)) /
                      ("squeeze-" + std::to_string(random()) + "-" + std::to_string(random()));
    fs::create_directories(folder);
    path_ = folder.string();
}

ScratchFolder::~ScratchFolder() {
    // The error_code overloads report failures here instead of throwing, which a destructor must
    // not do.
    std::error_code ignored;
#ifndef _WIN32
    // A test may have taken the write permission away.
    for (const auto& entry : fs::recursive_directory_iterator(path_, ignored))
        if (entry.is_directory(ignored)) chmod(entry.path().c_str(), 0700);
    // The walk yields only what lies inside the folder, so the folder itself needs its own chmod.
    // Deleting an entry takes write permission on the directory that holds it.
    chmod(path_.c_str(), 0700);
#endif
    fs::remove_all(path_, ignored);
}

std::string ScratchFolder::in(const std::string& name) const {
    return (fs::path(path_) / name).string();
}

std::vector<std::string> ScratchFolder::names() const {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(path_))
        out.push_back(entry.path().filename().string());
    // directory_iterator promises no order.
    std::sort(out.begin(), out.end());
    return out;
}

void setVariable(const char* name, const std::string& value) {
#ifdef _WIN32
    // The game reads the wide environment; the tests' values are ASCII.
    std::wstring wideName(name, name + std::char_traits<char>::length(name));
    std::wstring wideValue(value.begin(), value.end());
    // An empty value makes _wputenv_s remove the variable, matching the other branch.
    _wputenv_s(wideName.c_str(), wideValue.c_str());
#else
    if (value.empty())
        unsetenv(name);
    else
        setenv(name, value.c_str(), 1);
#endif
}

ScopedVariable::ScopedVariable(const char* name, const std::string& value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    // Copied before setVariable runs, since changing the environment may invalidate the pointer
    // from getenv.
    if (had_) old_ = old;
    setVariable(name, value);
}

ScopedVariable::~ScopedVariable() {
    setVariable(name_.c_str(), had_ ? old_ : "");
}

std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeWhole(const std::string& path, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is flushed before the
    // function returns.
    std::ofstream(path, std::ios::binary) << text;
}
