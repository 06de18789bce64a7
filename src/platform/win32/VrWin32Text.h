// The library's strings are UTF-8 on Windows: they cross to the wide ("W") APIs, so that
// file names and registry texts outside the current code page survive the trip.
#pragma once

#include <string>

std::wstring vrWideFromUtf8(const char* text);
std::string vrUtf8FromWide(const wchar_t* text, int length = -1);
