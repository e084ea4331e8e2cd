// The drives Windows' drive list offers before its first read has answered, told by the current folder's text
// alone: the folder's drive letter, with no label.
#include "Drives.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace fs {
// Names a drive in a failed check.
void PrintTo(const Drive& drive, std::ostream* out)
{
    *out << '"' << drive.root << "\" [" << drive.label << ']';
}
} // namespace fs

namespace {

TEST(Drives, BeforeAReadTheCurrentFoldersLetterAloneIsOffered)
{
    struct Row
    {
        const char* folder;
        std::vector<fs::Drive> offered;
    };
    const Row rows[] = {
        {"C:\\", {{"C:\\", {}}}},
        {"C:\\Models\\survey", {{"C:\\", {}}}},
        {"d:\\models", {{"D:\\", {}}}}, // named as the read names the letters
        {"\\\\?\\E:\\Models", {{"E:\\", {}}}},
        {"\\\\server\\share\\Models", {}}, // a share named by its server is on no drive
        {"\\\\?\\UNC\\server\\share\\Models", {}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(fs::DrivesBeforeRead(row.folder), row.offered) << row.folder;
}

// The drive read there first is the one offered until then, so that the list keeps showing it.
TEST(Drives, TheDriveOfferedBeforeAReadIsTheOneTheReadHolds)
{
    const std::vector<fs::Drive> read = fs::ReadDrives();
    const std::vector<fs::Drive> before = fs::DrivesBeforeRead("C:\\Models");
    ASSERT_EQ(before.size(), 1u);
    const fs::Drive* holding = fs::DriveHolding(read, "C:\\Models");
    ASSERT_NE(holding, nullptr);
    EXPECT_EQ(holding->root, before.front().root);
}

} // namespace
