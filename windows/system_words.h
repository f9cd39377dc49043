// The system's own words for an error number, as the tooltip and the notes quote them.
#pragma once

#include <windows.h>

#include <string>

namespace tavilo {

// FormatMessage's text without the line ending and the full stop it comes with; "error 10048" when
// the system has no words for it.
std::string systemWords(DWORD error);

}  // namespace tavilo
