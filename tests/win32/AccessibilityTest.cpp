// What a screen reader hears from the real Windows window: the name and the description of each control, asked
// of the control's object as a screen reader asks for it (AccessibleObjectFromWindow, IAccessible), and the
// rows of the lists by their names, the drive list's value; and each new result announced as a change of
// Label4's name.
#include "Desk.h"

#include "ControlIds.h"

#include <oleacc.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class Accessibility : public testing::Test
{
protected:
    void SetUp() override { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    void TearDown() override { CoUninitialize(); }
};

// The object a screen reader gets for the control `id`; null when it gets none.
IAccessible* ObjectOf(const Desk& desk, int id)
{
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(desk.control(id), static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&object))))
        return nullptr;
    return object;
}

enum class Text
{
    Name,
    Description,
    Value
};

// The control's or its row's name or description; "(none)" when the object gives none.
std::wstring Spoken(const Desk& desk, int id, Text text, long child = CHILDID_SELF)
{
    IAccessible* object = ObjectOf(desk, id);
    if (object == nullptr)
        return L"(no object)";
    VARIANT which;
    VariantInit(&which);
    which.vt = VT_I4;
    which.lVal = child;
    BSTR said = nullptr;
    const HRESULT result = text == Text::Name          ? object->get_accName(which, &said)
                           : text == Text::Description ? object->get_accDescription(which, &said)
                                                       : object->get_accValue(which, &said);
    object->Release();
    std::wstring spoken = result == S_OK && said != nullptr ? std::wstring(said, SysStringLen(said)) : L"(none)";
    SysFreeString(said);
    return spoken;
}

struct Case
{
    const char* control;
    int id;
    Text text;
    const wchar_t* spoken;
};

const Case Cases[] = {
    {"Command2", ControlId::Command2, Text::Name, L"SEND"},
    {"Command1", ControlId::Command1, Text::Name, L"EXIT"},
    {"Text1", ControlId::Text1, Text::Name, L"New:"},
    {"Drive1", ControlId::Drive1, Text::Name, L"Drive"},
    {"Dir1", ControlId::Dir1, Text::Name, L"Folder"},
    {"File1", ControlId::File1, Text::Name, L"MDL files"},
    {"Label3", ControlId::Label3, Text::Name, L"Highlight MDL file, enter new   Distance value, click SEND. "},
    {"Label2", ControlId::Label2, Text::Name, L"New:"},
    {"Label1", ControlId::Label1, Text::Name, L"Current:"},
    {"Label4", ControlId::Label4, Text::Description, L"Current Distance"},
};

TEST_F(Accessibility, EveryControlIsNamedAsOnLinux)
{
    TempFolder folder;
    Desk desk(folder.path());
    for (const Case& row : Cases)
        EXPECT_EQ(Spoken(desk, row.id, row.text), row.spoken) << row.control;
}

// The lists hold no texts of their own: each row (child 1 is the first) is named by what it shows.
TEST_F(Accessibility, TheListsRowsAreNamedByWhatTheyShow)
{
    TempFolder folder;
    folder.model(L"b.mdl", 12, 1);
    folder.model(L"A.MDL", 12, 1);
    std::filesystem::create_directory(folder.at(L"sub"));
    Desk desk(folder.path());
    EXPECT_EQ(Spoken(desk, ControlId::File1, Text::Name, 1), L"A.MDL");
    EXPECT_EQ(Spoken(desk, ControlId::File1, Text::Name, 2), L"b.mdl");
    EXPECT_EQ(Spoken(desk, ControlId::Dir1, Text::Name, 1), folder.path().root_path().wstring());
    const auto rows = SendMessageW(desk.control(ControlId::Dir1), LB_GETCOUNT, 0, 0);
    EXPECT_EQ(Spoken(desk, ControlId::Dir1, Text::Name, static_cast<long>(rows)), L"sub");
}

// The drive list is named for what it is, and speaks the drive it shows as its value.
TEST_F(Accessibility, Drive1SpeaksTheShownDriveAsItsValue)
{
    TempFolder folder;
    Desk desk(folder.path());
    ASSERT_NE(desk.drive1Shown(), L"");
    EXPECT_EQ(Spoken(desk, ControlId::Drive1, Text::Value), desk.drive1Shown());
}

// The result label speaks its text as its name, whatever the text is now.
TEST_F(Accessibility, Label4SpeaksItsText)
{
    TempFolder folder;
    folder.model(L"a.mdl", 12, 4321);
    Desk desk(folder.path());
    ASSERT_TRUE(desk.click(L"a.mdl"));
    EXPECT_EQ(Spoken(desk, ControlId::Label4, Text::Name), desk.label4());
    EXPECT_NE(desk.label4(), L"");
}

// The windows whose client object told a screen reader its name changed, as the hook below hears it.
std::vector<HWND> Renamed;

void CALLBACK HearRename(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD, DWORD)
{
    if (object == OBJID_CLIENT && child == CHILDID_SELF)
        Renamed.push_back(window);
}

// Every new result reaches a screen reader as a change of Label4's name, which it then reads again.
TEST_F(Accessibility, Label4ChangesReachAScreenReader)
{
    TempFolder folder;
    folder.model(L"a.mdl", 12, 4321);
    folder.model(L"b.mdl", 12, 99);
    Desk desk(folder.path());
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_NAMECHANGE, nullptr, &HearRename,
                                         GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook, nullptr);
    Renamed.clear();
    const HWND label4 = desk.control(ControlId::Label4);
    const auto heard = [&] { return std::count(Renamed.begin(), Renamed.end(), label4); };
    ASSERT_TRUE(desk.click(L"a.mdl"));
    EXPECT_TRUE(desk.waitFor([&] { return heard() == 1; }, 2000)) << heard() << " changes heard";
    ASSERT_TRUE(desk.click(L"b.mdl"));
    EXPECT_TRUE(desk.waitFor([&] { return heard() == 2; }, 2000)) << heard() << " changes heard";
    UnhookWinEvent(hook);
}

} // namespace
