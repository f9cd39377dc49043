// The serial control `comport` as the program's procedures see it: four properties, each of which can fail.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tavilo {

class Comport {
 public:
  Comport() = default;
  Comport(const Comport&) = delete;
  Comport& operator=(const Comport&) = delete;
  virtual ~Comport() = default;

  // An empty optional is a failed read; false from a setter is a failed statement.
  virtual std::optional<bool> portOpen() const = 0;
  [[nodiscard]] virtual bool setPortOpen(bool open) = 0;
  virtual std::optional<std::int16_t> commPort() const = 0;
  [[nodiscard]] virtual bool setCommPort(std::int16_t port) = 0;
  [[nodiscard]] virtual bool setSettings(std::string_view settings) = 0;
  [[nodiscard]] virtual bool setOutput(std::string_view text) = 0;
};

}  // namespace tavilo
