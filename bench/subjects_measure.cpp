// The requests the benchmark times: one at a time, in turn with a fixed spacing, or back to back.
#include <unistd.h>

#include "bench/subjects.h"

namespace tavilo::bench {

std::int64_t request(Subject& s, int state) {
  const std::int64_t t0 = nowNs();
  s.send(state);
  std::int64_t first = 0;
  const std::string got = readBytes(s.radio, 3, 2000, &first);
  if (got == (state == 1 ? "TX;" : "RX;")) return first - t0;
  drain(s.radio);
  return -1;
}

void measureInTurn(const std::vector<Subject*>& subjects, int count, int spacingUs, int* wrong) {
  std::int64_t next = nowNs();
  for (int i = 0; i < count; ++i) {
    for (Subject* s : subjects) {
      sleepUntilNs(next);
      const std::int64_t took = request(*s, i % 2 == 0 ? 1 : 0);
      if (took < 0) ++*wrong;
      else s->samples.push_back(took);
      next = nowNs() + std::int64_t{spacingUs} * 1000;
    }
  }
}

std::vector<std::int64_t> measureBackToBack(Subject& s, int count, int* wrong) {
  std::vector<std::int64_t> samples;
  samples.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const std::int64_t took = request(s, i % 2 == 0 ? 1 : 0);
    if (took < 0) ++*wrong;
    else samples.push_back(took);
  }
  return samples;
}

void warmUp(Subject& s, int spacingUs) {
  for (int i = 0; i < 200; ++i) {
    (void)request(s, i % 2 == 0 ? 1 : 0);
    usleep(static_cast<useconds_t>(spacingUs));
  }
}

}  // namespace tavilo::bench
