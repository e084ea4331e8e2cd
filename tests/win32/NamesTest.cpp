// Names that Windows' plain paths change, in the real Windows window: a folder "t." or "t " beside "t", a folder
// "u." alone, models named after devices (con.mdl, nul.mdl, aux.mdl, com1.mdl), and a tree deeper than MAX_PATH.
// Each is listed, opened or clicked, and sent to, and afterwards every model of the tree holds what it held,
// but the one sent to, which holds the new Distance.
#include "Desk.h"

#include "ControlIds.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct Model
{
    std::wstring path; // from the tree's top
    std::int32_t distance;
};

// The folders of the deep tree, each of its own name, so that each is found once among Dir1's rows.
std::vector<std::wstring> DeepFolders(const std::filesystem::path& top)
{
    std::vector<std::wstring> folders{L"deep"};
    std::wstring path = top.wstring() + L"\\deep";
    for (int level = 1; path.size() <= MAX_PATH + 40; ++level) {
        folders.push_back(L"level-" + std::to_wstring(level) + L"-of-a-deep-tree");
        path += L"\\" + folders.back();
    }
    return folders;
}

std::wstring Joined(const std::vector<std::wstring>& folders)
{
    std::wstring joined;
    for (const std::wstring& folder : folders)
        joined += folder + L"\\";
    return joined;
}

// Every model of the tree, each with a Distance of its own.
std::vector<Model> Tree(const std::filesystem::path& top)
{
    return {
        {L"t\\m.mdl", 700},  {L"t.\\m.mdl", 701}, {L"t \\m.mdl", 702},
        {L"u.\\m.mdl", 703}, {L"con.mdl", 704},   {L"nul.mdl", 705},
        {L"aux.mdl", 706},   {L"com1.mdl", 707},  {Joined(DeepFolders(top)) + L"m.mdl", 708},
    };
}

struct Row
{
    const char* name;
    std::vector<std::wstring> open; // the folders opened one after another from the top; empty for the deep tree
    bool deep;
    std::wstring file;
    std::vector<std::wstring> listed; // what File1 shows there
    std::int32_t distance;            // what Label4 shows for it
};

void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.name;
}

class EachName : public testing::TestWithParam<Row>
{
};

TEST_P(EachName, IsListedInspectedAndSentToAlone)
{
    const Row& row = GetParam();
    TempFolder folder;
    const std::vector<Model> tree = Tree(folder.path());
    for (const Model& model : tree)
        folder.model(model.path, 12, model.distance);
    Desk desk(folder.path());

    std::wstring relative;
    for (const std::wstring& name : row.deep ? DeepFolders(folder.path()) : row.open) {
        ASSERT_TRUE(desk.openFolder(name)) << relative + name;
        relative += name + L"\\";
    }
    EXPECT_EQ(desk.file1Names(), row.listed);
    ASSERT_TRUE(desk.click(row.file));
    EXPECT_EQ(desk.modelPath(), (folder.path() / (relative + row.file)).wstring());
    EXPECT_EQ(desk.label4(), std::to_wstring(row.distance));
    desk.type(L"42");
    desk.send();
    EXPECT_EQ(desk.label4(), L" 42");

    for (const Model& model : tree) {
        const bool sent = model.path == relative + row.file;
        EXPECT_EQ(WrongBytes(folder.at(model.path), 12, sent ? 42 : model.distance), "")
            << std::filesystem::path(model.path).string();
    }
}

const Row Rows[] = {
    {"TheNeighbourItself", {L"t"}, false, L"m.mdl", {L"m.mdl"}, 700},
    {"Con", {}, false, L"con.mdl", {L"aux.mdl", L"com1.mdl", L"con.mdl", L"nul.mdl"}, 704},
    {"Nul", {}, false, L"nul.mdl", {L"aux.mdl", L"com1.mdl", L"con.mdl", L"nul.mdl"}, 705},
    {"Aux", {}, false, L"aux.mdl", {L"aux.mdl", L"com1.mdl", L"con.mdl", L"nul.mdl"}, 706},
    {"Com1", {}, false, L"com1.mdl", {L"aux.mdl", L"com1.mdl", L"con.mdl", L"nul.mdl"}, 707},
    {"TreeDeeperThanMaxPath", {}, true, L"m.mdl", {L"m.mdl"}, 708},
};
INSTANTIATE_TEST_SUITE_P(Names, EachName, testing::ValuesIn(Rows),
                         [](const testing::TestParamInfo<Row>& info) { return info.param.name; });

// The folders whose names the plain form changes, opened by the window's own folder reading (fs::ReadFolder
// and fs::FullPath), each itself and not its neighbour.
const Row FolderRows[] = {
    {"FolderWithADotBesideItsNeighbour", {L"t."}, false, L"m.mdl", {L"m.mdl"}, 701},
    {"FolderWithABlankBesideItsNeighbour", {L"t "}, false, L"m.mdl", {L"m.mdl"}, 702},
    {"FolderWithADotAlone", {L"u."}, false, L"m.mdl", {L"m.mdl"}, 703},
};
INSTANTIATE_TEST_SUITE_P(FolderNames, EachName, testing::ValuesIn(FolderRows),
                         [](const testing::TestParamInfo<Row>& info) { return info.param.name; });

// Dir1 shows the folder's own name on the way to it, dot and blank included.
TEST(Names, Dir1ShowsTheFolderAsNamed)
{
    TempFolder folder;
    for (const wchar_t* name : {L"t", L"t.", L"t "})
        folder.model(std::wstring(name) + L"\\m.mdl", 12, 1);
    Desk desk(folder.path());
    for (const wchar_t* name : {L"t.", L"t "}) {
        ASSERT_TRUE(desk.openFolder(name));
        const auto open = SendMessageW(desk.control(ControlId::Dir1), LB_GETCURSEL, 0, 0);
        EXPECT_EQ(desk.dir1Text(static_cast<int>(open)), name);
        ASSERT_TRUE(desk.openFolder(folder.path().filename().wstring()));
    }
}

} // namespace
