// The core's texts as Qt takes them.
#pragma once

#include <QString>
#include <string_view>

namespace tavilo {

inline QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace tavilo
