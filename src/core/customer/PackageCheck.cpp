#include "core/customer/PackageCheck.h"

#include "core/files/DataFile.h"
#include "core/files/Zlib.h"
#include "core/viewer/PreviewFile.h"

#include <strings.h>

#include <string_view>

namespace quorvi::customer {
namespace {

// A zlib stream is never much larger than what it inflates to; a longer record is not
// read into memory at all.
constexpr size_t kMaxPackedPreview = files::kMaxInflatedSize + (1u << 20);

std::string Damaged(std::string_view reason) {
  return "Il pacchetto del servizio ricevuto dal server è danneggiato (" + std::string(reason) +
         ") e non è stato usato.\n\nIl servizio resta com'era: riprovare più tardi o avvisare lo studio.";
}

std::optional<std::string> Check(const std::filesystem::path& file) {
  files::TDataFile package(file, true);
  const auto records = package.Records();
  const uint64_t size = std::filesystem::file_size(file);
  const uint64_t end =
      records.empty() ? 0
                      : records.back().Offset + files::kHeaderSize + static_cast<uint64_t>(records.back().DataLength);
  if (end != size)
    return Damaged("il file è incompleto");
  size_t previews = 0;
  for (const files::RecordInfo& record : records) {
    if (strcasecmp(record.Section.c_str(), std::string(viewer::kPreviewSection).c_str()) != 0)
      continue;
    if (static_cast<size_t>(record.DataLength) > kMaxPackedPreview)
      return Damaged("l'anteprima " + record.Key + " è troppo grande");
    files::Inflate(package.ReadData(record));
    ++previews;
  }
  if (previews == 0)
    return Damaged("non contiene anteprime");
  return std::nullopt;
}

} // namespace

std::optional<std::string> PreviewPackageError(const std::filesystem::path& file) {
  try {
    return Check(file);
  } catch (const files::InvalidFileFormat&) {
    return Damaged("non è un pacchetto di anteprime");
  } catch (const files::ZlibError&) {
    return Damaged("un'anteprima non si può decomprimere");
  } catch (const std::exception& e) {
    return Damaged(e.what());
  }
}

} // namespace quorvi::customer
