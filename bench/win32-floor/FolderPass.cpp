// One pass over a folder's entries with FindFirstFileExW, timed: the least any program must spend to learn
// what a folder holds. Prints the entries seen and the milliseconds the pass took.
//   folder-pass [FOLDER]    (the current folder without one)
#include <windows.h>

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t** argv)
{
    const std::wstring pattern = std::wstring(argc > 1 ? argv[1] : L".") + L"\\*";
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    long entries = 0;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                                     FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "folder-pass: cannot read the folder (error %lu)\n", GetLastError());
        return 1;
    }
    do
        ++entries;
    while (FindNextFileW(search, &found));
    FindClose(search);
    QueryPerformanceCounter(&end);
    std::printf("entries=%ld pass_ms=%.2f\n", entries,
                static_cast<double>(end.QuadPart - start.QuadPart) * 1e3 / static_cast<double>(frequency.QuadPart));
    return 0;
}
