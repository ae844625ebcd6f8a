#pragma once
// Writing records into a keyed record file the tool is building; a refused write
// becomes an exception so the staged file is never committed half-written.
#include "core/files/DataFile.h"

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quorvi::studio {

inline void PutBytes(files::TDataFile& file, std::string_view section, std::string_view key,
                     std::span<const uint8_t> data) {
  if (file.Write(section, key, data.data(), data.size()) < 0)
    throw std::runtime_error(file.FileName().string() + ": cannot write record " + std::string(section) + "/" +
                             std::string(key));
}

template <class Record>
void PutRecord(files::TDataFile& file, std::string_view section, std::string_view key, const Record& record) {
  const auto bytes = record.ToBytes();
  PutBytes(file, section, key, bytes);
}

} // namespace quorvi::studio
