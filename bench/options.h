// The latency benchmark's command line.
#pragma once

#include <string>

#include "bench/launch.h"

namespace tavilo::bench {

struct Options {
  std::string program;
  int count = 10000;
  int spacingUs = 1000;
  int toggles = 100000;
  int baud = 9600;
  // The Windows side under Wine: all four commands, or none and no Windows rows.
  WineCommands wine;
  int wineToggles = 10000;
  bool withWine() const { return !wine.program.empty(); }
};

// Exits with the usage on a bad command line.
Options parseOptions(int argc, char** argv);

}  // namespace tavilo::bench
