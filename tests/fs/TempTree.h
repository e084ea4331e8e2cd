// A real folder tree in the system's temporary folder for the file-system layer's tests, removed with all it
// holds when the test ends. Paths relative to its root may use "/" on every system.
#pragma once

#include <string>
#include <string_view>

class TempTree
{
public:
    TempTree();
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    // The root as the file system names it, links resolved, as the layer takes paths.
    const std::string& root() const { return root_; }
    std::string at(std::string_view relative) const;

    void folder(std::string_view relative) const;
    void file(std::string_view relative, std::string_view bytes = "x") const;
    // A symbolic link to `target` (a path as written, which need not exist).
    void link(std::string_view relative, const std::string& target) const;
    void rename(std::string_view from, std::string_view to) const;
    // The entry and, for a folder, all it holds.
    void remove(std::string_view relative) const;

private:
    std::string root_;
};
