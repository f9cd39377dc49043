// What the latency benchmark prints: the table of subjects beside the floor, each program beside the bare
// client of its window system, and each program's start-up, memory, toggles and end.
#pragma once

#include <string>
#include <vector>

#include "bench/launch.h"
#include "bench/subjects.h"

namespace tavilo::bench {

// A row of the table: the subject, or none for one that did not start.
struct Row {
  std::string name;
  const Subject* subject;
};

void printLatencyTable(const std::vector<Row>& rows, const Subject& floor, int count, int spacingUs);
// "<program> beside the <bare client>: N.NNx its median".
void printBeside(const Subject& program, const char* programName, const Subject& bare, const char* bareName);
void printWireTime(int baud);
void printResources(const char* what, const Program& p);

}  // namespace tavilo::bench
