// Feeds arbitrary bytes to the keyed record file reader and writer.
#include "FuzzInput.h"
#include "core/files/DataFile.h"
#include "core/files/Records.h"

#include <filesystem>
#include <string>

using namespace quorvi::files;

// Reads come before writes, so the reader meets the input as given and not a file already changed.
// The two caught exceptions count as an orderly refusal; any other one escapes and stops the run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = WriteFuzzInput("data", ".dat", data, size);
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
    // At most 64 input bytes go back in, so the new record stays short.
    file.Write("NEW", "K", data, size < 64 ? size : 64);
    file.Delete("DATA", "Code");
    file.Count();
  } catch (const InvalidFileFormat&) {
  } catch (const std::invalid_argument&) {
  }
  return 0;
}
