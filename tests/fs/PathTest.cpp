// Joining a folder and a name with the system's separator.
#include "Path.h"

#include <gtest/gtest.h>

#include <string>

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

} // namespace
