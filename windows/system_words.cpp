// One text for every error number the Windows program quotes: the serial line's and the sockets'.
#include "windows/system_words.h"

namespace tavilo {

std::string systemWords(DWORD error) {
  char* text = nullptr;
  const DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, error, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
  std::string words = text != nullptr ? std::string(text, n) : std::string();
  if (text != nullptr) LocalFree(text);
  while (!words.empty() && (words.back() == '\r' || words.back() == '\n' || words.back() == '.')) words.pop_back();
  if (words.empty()) words = "error " + std::to_string(error);
  return words;
}

}  // namespace tavilo
