/*
 * Writes the update descriptor: one record for the program version and five for the price lists.
 * Input is checked before the folder is created or a staged file is opened.
 */
#include "studio/Descriptor.h"

#include "core/files/DataFile.h"
#include "core/files/Records.h"
#include "core/files/Settings.h"
#include "studio/Checks.h"
#include "studio/RecordWriter.h"
#include "studio/Staging.h"

namespace quorvi::studio {
namespace fs = std::filesystem;

constexpr const char* kDescriptorName = "quorvi.upd";

fs::path PublishDescriptor(const std::string& programVersion, const std::array<int, 5>& listNumbers,
                           const fs::path& quorviFolder) {
  CheckVersionText(programVersion);
  for (int n : listNumbers)
    if (n < 0)
      throw ToolError("price-list version " + std::to_string(n) + " must not be negative");
  fs::create_directories(quorviFolder);
  const fs::path target = quorviFolder / kDescriptorName;
  StagedFile staged(target);
  {
    // The inner scope destroys the TDataFile before Commit moves the file.
    files::TDataFile file(staged.Temp());
    files::UpdateRecord program;
    program.VersionText = programVersion;
    PutRecord(file, "VERSIONE", files::DescriptorKey(0), program);
    // Key 0 belongs to the program, so list i sits under key i + 1, in the order ST, SP, FL, AC,
    // CS.
    for (int i = 0; i < 5; ++i) {
      files::UpdateRecord list;
      list.Number = listNumbers[i];
      PutRecord(file, "VERSIONE", files::DescriptorKey(i + 1), list);
    }
  }
  staged.Commit();
  return target;
}

} // namespace quorvi::studio
