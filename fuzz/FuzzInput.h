#pragma once
// The readers under test take files: each input goes to a file of this process, named
// by the target, written whole before every run.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

inline const std::string& WriteFuzzInput(const std::string& stem, const std::string& extension, const uint8_t* data,
                                         size_t size) {
  static const std::string path = "/tmp/quorvi-fuzz-" + stem + "-" + std::to_string(::getpid()) + extension;
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  return path;
}
