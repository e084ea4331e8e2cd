// The drives of Windows: the logical drive letters, each with its volume label.
#include "Drives.h"

#include "CaselessKey.h"
#include "WidePath.h"

#include <windows.h>

namespace fs {

namespace {

// The volume label of the drive at `root` ("C:\"), empty when it has none or no medium is in it.
std::string VolumeLabel(const wchar_t* root)
{
    // A drive without a medium must not make the system ask for one: this thread's errors go unasked.
    DWORD oldMode = 0;
    const bool quiet = SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &oldMode) != FALSE;
    wchar_t label[MAX_PATH + 1] = {};
    const BOOL read = GetVolumeInformationW(root, label, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0);
    if (quiet)
        SetThreadErrorMode(oldMode, nullptr);
    // A label is read like a name, so that the drive list shows it with the very units Windows gave.
    return read ? PathFromWide(label) : std::string();
}

bool SameCaseless(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

// The long form "\\?\C:\..." names the same drive as "C:\...".
std::string_view WithoutLongForm(std::string_view path)
{
    constexpr std::string_view LongForm = "\\\\?\\";
    if (path.substr(0, LongForm.size()) == LongForm)
        path.remove_prefix(LongForm.size());
    return path;
}

} // namespace

std::vector<Drive> ReadDrives()
{
    std::vector<Drive> drives;
    const DWORD mask = GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
        if ((mask & (1u << i)) == 0)
            continue;
        const wchar_t root[] = {static_cast<wchar_t>(L'A' + i), L':', L'\\', 0};
        drives.push_back(Drive{std::string{static_cast<char>('A' + i), ':', '\\'}, VolumeLabel(root)});
    }
    return drives;
}

std::vector<Drive> DrivesBeforeRead(std::string_view folder)
{
    folder = WithoutLongForm(folder);
    const bool onLetter =
        folder.size() >= 2 && folder[1] == ':' && LowerAscii(folder[0]) >= 'a' && LowerAscii(folder[0]) <= 'z';
    if (!onLetter)
        return {};
    // Upper case, as the read names the letters, so that the drive shown stays shown once the read is there.
    const char letter = static_cast<char>(LowerAscii(folder[0]) - 'a' + 'A');
    return {{std::string{letter, ':', '\\'}, {}}};
}

const Drive* DriveHolding(const std::vector<Drive>& drives, std::string_view path)
{
    path = WithoutLongForm(path);
    const Drive* holding = nullptr;
    for (const Drive& drive : drives) {
        std::string_view root = drive.root;
        // "C:\" holds "C:" and everything under it.
        const std::string_view bare = root.back() == '\\' ? root.substr(0, root.size() - 1) : root;
        const bool holds =
            SameCaseless(path.substr(0, root.size()), root) || (path.size() == bare.size() && SameCaseless(path, bare));
        if (holds && (holding == nullptr || root.size() > holding->root.size()))
            holding = &drive;
    }
    return holding;
}

} // namespace fs
