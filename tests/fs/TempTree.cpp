/*
 * Makes a folder of its own for one test and gives the test short calls to fill and change it. The
 * constructor sets the root once, every relative path goes through at() to become a full one, and
 * the destructor deletes the tree. Failures to make the root or write a file are reported to
 * GoogleTest, while other file-system errors throw.
 */
#include "TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

namespace stdfs = std::filesystem;

TempTree::TempTree()
{
    // A name no other test has taken: create_directory makes a folder only where there was none.
    std::random_device random;
    const stdfs::path base = stdfs::temp_directory_path();
    for (int attempt = 0; attempt < 100 && root_.empty(); ++attempt) {
        const stdfs::path candidate = base / ("vespran-fs-" + std::to_string(random()));
        // Resolving the links makes paths from at() equal to those the system reports.
        if (stdfs::create_directory(candidate))
            root_ = stdfs::canonical(candidate).string();
    }
    if (root_.empty())
        ADD_FAILURE() << "cannot make a temporary folder in " << base;
}

TempTree::~TempTree()
{
    // With an error code, remove_all reports a failed deletion without throwing out of the
    // destructor.
    std::error_code ignored;
    if (!root_.empty())
        stdfs::remove_all(stdfs::path(root_), ignored);
}

std::string TempTree::at(std::string_view relative) const
{
    return (stdfs::path(root_) / stdfs::path(relative).make_preferred()).string();
}

void TempTree::folder(std::string_view relative) const
{
    stdfs::create_directory(stdfs::path(at(relative)));
}

void TempTree::file(std::string_view relative, std::string_view bytes) const
{
    std::ofstream out(stdfs::path(at(relative)), std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the stream, so the check below also sees late write errors.
    out.close();
    EXPECT_TRUE(out) << "cannot write " << at(relative);
}

void TempTree::link(std::string_view relative, const std::string& target) const
{
    // Windows tells links to folders from links to files; a missing target gets the file kind.
    if (stdfs::is_directory(stdfs::path(target)))
        stdfs::create_directory_symlink(stdfs::path(target), stdfs::path(at(relative)));
    else
        stdfs::create_symlink(stdfs::path(target), stdfs::path(at(relative)));
}

void TempTree::rename(std::string_view from, std::string_view to) const
{
    stdfs::rename(stdfs::path(at(from)), stdfs::path(at(to)));
}

void TempTree::remove(std::string_view relative) const
{
    stdfs::remove_all(stdfs::path(at(relative)));
}
