// Feeds arbitrary bytes to the keyed record file reader and writer.
#include "core/files/DataFile.h"
#include "core/files/Records.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

using namespace quorvi::files;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/quorvi-fuzz-" + std::to_string(::getpid()) + ".dat";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  try {
    TDataFile file(path);
    file.Count();
    for (const RecordInfo& r : file.Records())
      file.ReadData(r);
    std::array<uint8_t, Config::Size> config{};
    file.Read("SERVER", "Config", config);
    file.ReadStream("PROVINI", "$test");
    file.ListKeys("DATA");
    file.Write("DATA", "Code", CodeRecord{}.ToBytes());
    file.Write("NEW", "K", data, size < 64 ? size : 64);
    file.Delete("DATA", "Code");
    file.Count();
  } catch (const InvalidFileFormat&) {
  } catch (const std::invalid_argument&) {
  }
  return 0;
}
