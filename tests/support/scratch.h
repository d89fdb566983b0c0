// Scratch space for tests that touch files: a folder of their own,
// removed afterwards, and environment variables set and put back.
#pragma once

#include <string>
#include <vector>

class ScratchFolder {
  public:
    // A fresh, empty folder under base (by default the system's temporary
    // folder).
    explicit ScratchFolder(const std::string& base = "");
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }
    // A name in the folder.
    std::string in(const std::string& name) const;
    // The names in the folder, sorted.
    std::vector<std::string> names() const;

  private:
    std::string path_;
};

// Sets (or with an empty value, removes) an environment variable until the
// object goes, then puts back what was there.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const std::string& value);
    ~ScopedVariable();
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    std::string name_;
    std::string old_;
    bool had_;
};

// Empty removes the variable.
void setVariable(const char* name, const std::string& value);

std::string readWhole(const std::string& path);
void writeWhole(const std::string& path, const std::string& text);
