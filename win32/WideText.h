// Text between the Windows controls, which hold UTF-16, and the rest of the program, which holds UTF-8 (WTF-8
// for names, so that a name with a lone surrogate still reaches its own file).
#pragma once

#include <string>
#include <string_view>

#include <windows.h>

std::string Utf8FromWide(std::wstring_view wide);
std::wstring WideFromUtf8(std::string_view text);

// The text of the control `control`, as the control holds it and in UTF-8.
std::wstring WideControlText(HWND control);
std::string ControlText(HWND control);
