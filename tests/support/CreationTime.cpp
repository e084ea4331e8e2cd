/*
 * Makes a probe file, rewrites it in place after a pause and compares its creation and last write
 * times; a failed read of them gives false.
 */
#include "CreationTime.h"

#include <windows.h>

namespace creationtime {

bool FollowsWrites(const std::filesystem::path& folder)
{
    const std::filesystem::path probe = folder / L"creation-time-probe";
    const auto write = [&probe](DWORD disposition) {
        HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, disposition, 0, nullptr);
        DWORD written = 0;
        WriteFile(file, "probe", 5, &written, nullptr);
        CloseHandle(file);
    };
    write(CREATE_ALWAYS);
    // Without the pause both stamps could fall in one tick and compare equal even where the
    // creation time is kept.
    NextTick();
    write(OPEN_EXISTING);
    WIN32_FILE_ATTRIBUTE_DATA times{};
    const bool read = GetFileAttributesExW(probe.c_str(), GetFileExInfoStandard, &times) != 0;
    DeleteFileW(probe.c_str());
    return read && CompareFileTime(&times.ftCreationTime, &times.ftLastWriteTime) == 0;
}

void NextTick()
{
    Sleep(30);
}

} // namespace creationtime
