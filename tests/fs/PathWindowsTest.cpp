// Paths on Windows worked out from their text: the roots, and the full form that keeps every component as
// written, with the current folder the process has.
#include "LongFormFiles.h"
#include "Path.h"
#include "WidePath.h"

#include <gtest/gtest.h>

#include <string>

#include <windows.h>

namespace {

TEST(PathRootLength, EachKindOfRoot)
{
    struct Row
    {
        const char* path;
        std::size_t length;
    };
    const Row rows[] = {
        {"C:\\", 3},
        {"C:\\Models\\a.mdl", 3},
        {"c:/Models", 3},
        {"C:", 0}, // the current folder of drive C:
        {"C:Models", 0},
        {"\\Models", 0}, // on the current folder's drive
        {"Models\\a.mdl", 0},
        {"", 0},
        {"\\\\server\\share\\", 15},
        {"\\\\server\\share\\Models", 15},
        {"\\\\server\\share", 14},
        {"//server/share/Models", 15},
        {"\\\\server", 0},
        {"\\\\server\\", 0},
        {"\\\\?\\C:\\", 7},
        {"\\\\?\\C:\\Models", 7},
        {"\\\\?\\C:", 0},
        {"\\\\?\\UNC\\server\\share\\Models", 21},
        {"\\\\?\\UNC\\server\\share", 20},
        {"\\\\?\\Volume{0b1e}\\Models", 17},
    };
    for (const Row& row : rows)
        EXPECT_EQ(fs::RootLength(row.path), row.length) << row.path;
}

// Every component but "", "." and ".." stays exactly as written: a dot or blank at its end and a device's name
// are part of the name of an entry that a listing gives.
TEST(PathFullPath, LexicalAndAsWritten)
{
    struct Row
    {
        const char* path;
        const char* base;
        const char* full;
    };
    const Row rows[] = {
        {"C:\\Models\\a.mdl", "D:\\elsewhere", "C:\\Models\\a.mdl"},
        {"C:\\", "D:\\", "C:\\"},
        {"C:\\Models\\", "", "C:\\Models"},
        {"C:/Models/sub/", "", "C:\\Models\\sub"},
        {"C:\\Models\\\\sub\\.\\a.mdl", "", "C:\\Models\\sub\\a.mdl"},
        {"C:\\Models\\sub\\..\\a.mdl", "", "C:\\Models\\a.mdl"},
        {"C:\\..\\..\\Models", "", "C:\\Models"},
        {"C:\\Models\\t.", "", "C:\\Models\\t."},
        {"C:\\Models\\t..", "", "C:\\Models\\t.."},
        {"C:\\Models\\t \\a.mdl", "", "C:\\Models\\t \\a.mdl"},
        {"C:\\Models\\u.\\...", "", "C:\\Models\\u.\\..."},
        {"C:\\Models\\con.mdl", "", "C:\\Models\\con.mdl"},
        {"C:\\Models\\NUL", "", "C:\\Models\\NUL"},
        {"C:\\Models\\COM1.mdl ", "", "C:\\Models\\COM1.mdl "},
        {"a.mdl", "C:\\Models", "C:\\Models\\a.mdl"},
        {"t.\\con.mdl", "C:\\Models", "C:\\Models\\t.\\con.mdl"},
        {"..\\other", "C:\\Models\\sub", "C:\\Models\\other"},
        {"..\\..\\..", "C:\\Models", "C:\\"},
        {".", "C:\\Models", "C:\\Models"},
        {"", "C:\\Models", "C:\\Models"},
        {"a.mdl", "C:\\", "C:\\a.mdl"},
        {"a.mdl", "C:/Models/./sub/", "C:\\Models\\sub\\a.mdl"},
        {"\\Other\\a.mdl", "C:\\Models", "C:\\Other\\a.mdl"},
        {"\\", "C:\\Models", "C:\\"},
        {"C:a.mdl", "c:\\Models", "c:\\Models\\a.mdl"},
        {"D:a.mdl", "C:\\Models", "D:\\a.mdl"},
        {"D:", "C:\\Models", "D:\\"},
        {"\\\\server\\share", "", "\\\\server\\share\\"},
        {"//server/share/Models/", "", "\\\\server\\share\\Models"},
        {"\\\\server\\share\\..\\x", "", "\\\\server\\share\\x"},
        {"a.mdl", "\\\\server\\share\\Models", "\\\\server\\share\\Models\\a.mdl"},
        {"\\a.mdl", "\\\\server\\share\\Models", "\\\\server\\share\\a.mdl"},
        {"\\\\?\\C:\\Models\\t.", "", "\\\\?\\C:\\Models\\t."},
        {"\\\\?\\C:\\Models\\..\\..", "", "\\\\?\\C:\\"},
        {"\\\\?\\UNC\\server\\share", "", "\\\\?\\UNC\\server\\share\\"},
        {"a.mdl", "\\\\?\\UNC\\server\\share\\Models", "\\\\?\\UNC\\server\\share\\Models\\a.mdl"},
        {"Stra\xC3\x9F"
         "e\\\xE6\xA8\xA1.mdl",
         "C:\\",
         "C:\\Stra\xC3\x9F"
         "e\\\xE6\xA8\xA1.mdl"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(fs::FullPath(row.path, row.base), row.full) << row.path << " from " << row.base;
}

// A folder longer than MAX_PATH is as full a path as any other.
TEST(PathFullPath, LongerThanMaxPath)
{
    std::string path = "C:";
    while (path.size() <= 400)
        path += "\\a-folder-of-models.";
    EXPECT_EQ(fs::FullPath(path + "\\.\\x\\..\\", "D:\\"), path);
}

// The current folder is the process's, in the full form, and relative paths reach the calls from there.
class CurrentFolderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        before_.resize(MAX_PATH * 4);
        before_.resize(::GetCurrentDirectoryW(static_cast<DWORD>(before_.size()), before_.data()));
        ASSERT_FALSE(before_.empty());
        ASSERT_TRUE(::SetCurrentDirectoryW(folder_.path().c_str())) << ::GetLastError();
    }
    void TearDown() override { ::SetCurrentDirectoryW(before_.c_str()); }

    longform::ScratchFolder folder_{L"vespran-fs-path-"};
    std::wstring before_;
};

TEST_F(CurrentFolderTest, IsTheProcesssFolder)
{
    EXPECT_EQ(fs::WideFromPath(fs::CurrentFolder()), folder_.path().wstring());
}

TEST_F(CurrentFolderTest, RelativePathsGoFromIt)
{
    const std::wstring folder = folder_.path().wstring();
    EXPECT_EQ(fs::SystemPath("t.\\con.mdl"), L"\\\\?\\" + folder + L"\\t.\\con.mdl");
    EXPECT_EQ(fs::SystemPath("..\\x.mdl"), L"\\\\?\\" + folder_.path().parent_path().wstring() + L"\\x.mdl");
    EXPECT_EQ(fs::SystemPath("NUL"), L"\\\\?\\" + folder + L"\\NUL");
}

} // namespace
