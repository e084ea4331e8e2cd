// Reading folders on Windows, on real folders made in the long form: the names that Windows' plain paths
// change or turn into devices are listed and read as themselves, a folder deeper than MAX_PATH is read, and
// what an entry is comes from the entry itself.
#include "Folder.h"
#include "LongFormFiles.h"
#include "Path.h"
#include "WidePath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <windows.h>

namespace {

using longform::LongForm;

std::vector<std::string> Names(const fs::NameList& list)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < list.size(); ++i)
        names.emplace_back(list[i]);
    std::sort(names.begin(), names.end());
    return names;
}

class FolderWindowsTest : public testing::Test
{
protected:
    // The folder's path as the program names it.
    std::string At(const std::wstring& relative = {}) const
    {
        return fs::PathFromWide(relative.empty() ? scratch_.path().wstring() : (scratch_.path() / relative).wstring());
    }
    void Folder(const std::wstring& relative) const
    {
        ASSERT_EQ(longform::MakeFolders(scratch_.path(), scratch_.path() / relative), 0u) << fs::PathFromWide(relative);
    }
    void File(const std::wstring& relative) const
    {
        ASSERT_EQ(longform::MakeFile(scratch_.path(), scratch_.path() / relative, {1, 2, 3}), 0u)
            << fs::PathFromWide(relative);
    }
    void Hide(const std::wstring& relative) const
    {
        ASSERT_TRUE(::SetFileAttributesW(LongForm(scratch_.path() / relative).c_str(), FILE_ATTRIBUTE_HIDDEN));
    }
    // A folder deeper than MAX_PATH below the scratch folder, by its path from there.
    std::wstring Deep() const
    {
        std::wstring deep = L"deep";
        while ((scratch_.path() / deep).wstring().size() <= MAX_PATH + 40)
            deep += L"\\a-folder-of-models";
        return deep;
    }

    longform::ScratchFolder scratch_{L"vespran-fs-folder-"};
};

TEST_F(FolderWindowsTest, ListsEveryNameAsItIs)
{
    for (const wchar_t* folder : {L"t", L"t.", L"t ", L"u.", L"t..", L"deep", L"folder.mdl", L"hidden"})
        Folder(folder);
    for (const wchar_t* file : {L"con.mdl", L"nul.mdl", L"aux.mdl", L"COM1.MDL", L"lpt1.Mdl", L"plain.mdl",
                                L"notes.txt", L"con", L"model.mdl.", L"hidden.mdl"})
        File(file);
    Hide(L"hidden");
    Hide(L"hidden.mdl");

    const auto entries = fs::ReadFolder(At());
    ASSERT_TRUE(entries);
    EXPECT_EQ(Names(entries->folders), (std::vector<std::string>{"deep", "folder.mdl", "t", "t ", "t.", "t..", "u."}));
    EXPECT_EQ(Names(entries->files),
              (std::vector<std::string>{"COM1.MDL", "aux.mdl", "con.mdl", "lpt1.Mdl", "nul.mdl", "plain.mdl"}));
}

// Each folder's own entries, never those of the neighbour the plain form makes of its name.
TEST_F(FolderWindowsTest, EachFolderIsReadAndNotItsNeighbour)
{
    struct Row
    {
        std::wstring folder;
        std::string model;
    };
    const std::vector<Row> rows = {
        {L"t", "in-t.mdl"},      {L"t.", "in-t-dot.mdl"},    {L"t ", "in-t-blank.mdl"},
        {L"u.", "in-u-dot.mdl"}, {L"con.mdl", "in-con.mdl"}, {Deep(), "in-deep.mdl"},
    };
    for (const Row& row : rows)
        File(row.folder + L"\\" + fs::WideFromPath(row.model));
    for (const Row& row : rows) {
        const auto entries = fs::ReadFolder(At(row.folder));
        ASSERT_TRUE(entries) << At(row.folder);
        EXPECT_EQ(Names(entries->files), std::vector<std::string>{row.model}) << At(row.folder);
        EXPECT_TRUE(entries->folders.empty()) << At(row.folder);
    }
}

TEST_F(FolderWindowsTest, AnEmptyFolderIsAnEmptyList)
{
    Folder(L"empty.");
    const auto entries = fs::ReadFolder(At(L"empty."));
    ASSERT_TRUE(entries);
    EXPECT_TRUE(entries->folders.empty());
    EXPECT_TRUE(entries->files.empty());
}

// A drive's root has no "." and "..": an empty one is still an empty list.
TEST_F(FolderWindowsTest, AnEmptyRootIsAnEmptyList)
{
    Folder(L"root");
    wchar_t letter = 0;
    for (wchar_t candidate = L'Y'; candidate > L'M' && letter == 0; --candidate)
        if ((::GetLogicalDrives() & (1u << (candidate - L'A'))) == 0)
            letter = candidate;
    ASSERT_NE(letter, 0);
    const std::wstring device{letter, L':'};
    const std::wstring target = (scratch_.path() / L"root").wstring();
    if (!::DefineDosDeviceW(0, device.c_str(), target.c_str()))
        GTEST_SKIP() << "no drive can be made here";
    const std::wstring root = device + L"\\";
    // Wine makes the name but no drive of it: its root cannot be found even in the plain form.
    const DWORD attributes = ::GetFileAttributesW(root.c_str());
    const auto entries = fs::ReadFolder(fs::PathFromWide(root));
    ::DefineDosDeviceW(DDD_REMOVE_DEFINITION, device.c_str(), nullptr);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "a drive made for a folder has no root here";
    ASSERT_TRUE(entries);
    EXPECT_TRUE(entries->folders.empty());
    EXPECT_TRUE(entries->files.empty());
}

TEST_F(FolderWindowsTest, WhatCannotBeReadIsNoList)
{
    File(L"plain.mdl");
    Folder(L"t");
    EXPECT_FALSE(fs::ReadFolder(At(L"missing")));
    EXPECT_FALSE(fs::ReadFolder(At(L"t.")));        // only "t" is there
    EXPECT_FALSE(fs::ReadFolder(At(L"plain.mdl"))); // a file
    EXPECT_FALSE(fs::ReadFolder(At(L"nul")));       // no folder, nor the device
}

TEST_F(FolderWindowsTest, KindOfEachEntry)
{
    for (const wchar_t* folder : {L"t", L"t.", L"t ", L"u.", L"hidden", L"sub.mdl"})
        Folder(folder);
    for (const wchar_t* file : {L"con.mdl", L"nul.mdl", L"com1.mdl", L"notes.txt", L"hidden.mdl"})
        File(file);
    Folder(Deep());
    Hide(L"hidden");
    Hide(L"hidden.mdl");
    struct Row
    {
        std::wstring name;
        std::optional<fs::EntryKind> kind;
    };
    const std::vector<Row> rows = {
        {L"t", fs::EntryKind::Folder},
        {L"t.", fs::EntryKind::Folder},
        {L"t ", fs::EntryKind::Folder},
        {L"u.", fs::EntryKind::Folder},
        {L"sub.mdl", fs::EntryKind::Folder},
        {Deep(), fs::EntryKind::Folder},
        {L"con.mdl", fs::EntryKind::RegularFile},
        {L"nul.mdl", fs::EntryKind::RegularFile},
        {L"com1.mdl", fs::EntryKind::RegularFile},
        {L"notes.txt", fs::EntryKind::RegularFile}, // which files the lists show is the lists' own rule
        {L"hidden", std::nullopt},
        {L"hidden.mdl", std::nullopt},
        {L"gone.mdl", std::nullopt},
        {L"u", std::nullopt},   // only "u." is there
        {L"nul", std::nullopt}, // no file of that name; the device is not in the folder
        {L"con", std::nullopt},
        {L".", std::nullopt},
        {L"..", std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(fs::KindOf(At(), fs::PathFromWide(row.name)), row.kind) << fs::PathFromWide(row.name);
    // The entries deep in the tree, asked for from their folder.
    File(Deep() + L"\\in-deep.mdl");
    EXPECT_EQ(fs::KindOf(At(Deep()), "in-deep.mdl"), fs::EntryKind::RegularFile);
}

// A link to a folder is listed and known as a folder, and a link to a model as a file, as their targets are.
TEST_F(FolderWindowsTest, LinksAreWhatTheyLeadTo)
{
    Folder(L"target.");
    File(L"model.mdl");
    const DWORD unprivileged = 0x2; // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE, for a machine in developer mode
    if (!::CreateSymbolicLinkW(LongForm(scratch_.path() / L"to-folder").c_str(), L"target.",
                               SYMBOLIC_LINK_FLAG_DIRECTORY | unprivileged) ||
        !::CreateSymbolicLinkW(LongForm(scratch_.path() / L"to-model.mdl").c_str(), L"model.mdl", unprivileged))
        GTEST_SKIP() << "no symbolic link can be made here (error " << ::GetLastError() << ")";
    // Wine says it made them and makes nothing.
    if (::GetFileAttributesW(LongForm(scratch_.path() / L"to-folder").c_str()) == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "the symbolic links made here are not there";
    const auto entries = fs::ReadFolder(At());
    ASSERT_TRUE(entries);
    EXPECT_EQ(Names(entries->folders), (std::vector<std::string>{"target.", "to-folder"}));
    EXPECT_EQ(Names(entries->files), (std::vector<std::string>{"model.mdl", "to-model.mdl"}));
    EXPECT_EQ(fs::KindOf(At(), "to-folder"), fs::EntryKind::Folder);
    EXPECT_EQ(fs::KindOf(At(), "to-model.mdl"), fs::EntryKind::RegularFile);
}

} // namespace
