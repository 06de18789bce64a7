// Text conversions the X11 backend needs independently of the process locale: STRING
// properties are Latin-1, the library's text is UTF-8.
#pragma once

#include <string>

std::string vrLatin1ToUtf8(const std::string& latin1);
// Characters beyond Latin-1 (and broken sequences) become '?'; answers whether none did.
bool vrUtf8ToLatin1(const std::string& utf8, std::string& latin1);
