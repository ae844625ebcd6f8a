#pragma once
// Figures of a shared machine mean little without the load they were taken under: every
// benchmark line carries the load average, and figures with a goal carry their ratio to it.
#include <cstdio>
#include <string>

namespace quorvi::bench {

// The 1-, 5- and 15-minute load averages, as "1.02 0.87 0.66".
inline std::string LoadAverage() {
  char line[128] = "";
  if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (!std::fgets(line, sizeof line, f))
      line[0] = '\0';
    std::fclose(f);
  }
  std::string text(line);
  // Keep the three averages, drop the process counts.
  size_t end = 0;
  for (int field = 0; field < 3 && end != std::string::npos; ++field)
    end = text.find(' ', end + (field ? 1 : 0));
  return end == std::string::npos ? text : text.substr(0, end);
}

// "[load 1.02 0.87 0.66]"
inline std::string LoadTag() {
  return "[load " + LoadAverage() + "]";
}

// "0.82x goal 150 ms, met" for a figure whose goal is an upper bound.
inline std::string GoalRatio(double value, double goal, const char* unit) {
  char text[96];
  std::snprintf(text, sizeof text, "%.2fx goal %g%s%s, %s", value / goal, goal, *unit ? " " : "", unit,
                value <= goal ? "met" : "MISSED");
  return text;
}

} // namespace quorvi::bench
