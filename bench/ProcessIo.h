#pragma once
// What the benchmarks read about their own process.
#include <cstdint>
#include <cstdio>

// Bytes this process has written so far (write calls, whatever the page cache does).
inline uint64_t BytesWritten() {
  std::FILE* f = std::fopen("/proc/self/io", "r");
  if (!f)
    return 0;
  char line[128];
  unsigned long value = 0;
  while (std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "wchar: %lu", &value) == 1)
      break;
  std::fclose(f);
  return value;
}
