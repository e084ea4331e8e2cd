// Joining a folder and a name with the system's separator, and the folders from a root down to a folder.
#include "Path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(PathJoin, OneSeparatorBetweenFolderAndName)
{
    const std::string s(1, fs::Separator);
    struct Row
    {
        std::string folder;
        std::string joined;
    };
    for (const Row& row : {Row{s, s + "a.mdl"}, Row{s + "tmp", s + "tmp" + s + "a.mdl"},
                           Row{s + "tmp" + s, s + "tmp" + s + "a.mdl"}, Row{"", s + "a.mdl"}})
        EXPECT_EQ(fs::Join(row.folder, "a.mdl"), row.joined) << row.folder;
}

// Each step as the directory lists show it: its name, then its own path.
std::vector<std::string> Steps(const std::string& folder, std::size_t rootLength)
{
    std::vector<std::string> shown;
    for (const fs::PathStep& step : fs::StepsFromRoot(folder, rootLength))
        shown.push_back(folder.substr(step.nameStart, step.end - step.nameStart) + " = " + folder.substr(0, step.end));
    return shown;
}

TEST(StepsFromRoot, TheRootThenEachFolderDownToTheOpenOne)
{
    const std::string s(1, fs::Separator);
    struct Row
    {
        std::string folder;
        std::size_t rootLength;
        std::vector<std::string> steps;
    };
    const Row rows[] = {
        // A root that ends in the separator ("/", "C:")
        {s, 1, {s + " = " + s}},
        {s + "a" + s + "b c", 1, {s + " = " + s, "a = " + s + "a", "b c = " + s + "a" + s + "b c"}},
        {"C:" + s + "t.", 3, {"C:" + s + " = C:" + s, "t. = C:" + s + "t."}},
        // A mount point, which ends in none
        {s + "media" + s + "stick", 12, {s + "media" + s + "stick = " + s + "media" + s + "stick"}},
        {s + "media" + s + "stick" + s + "x",
         12,
         {s + "media" + s + "stick = " + s + "media" + s + "stick", "x = " + s + "media" + s + "stick" + s + "x"}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Steps(row.folder, row.rootLength), row.steps) << row.folder;
}

} // namespace
