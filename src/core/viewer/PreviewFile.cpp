/*
 * Lists a package's preview keys once, then reads single previews on demand. ReadPreviewJpeg finds
 * the record and takes a share of the open descriptor under the lock, then reads and inflates
 * without it; both image readers decode its result.
 */
#include "core/viewer/PreviewFile.h"

#include "core/files/Zlib.h"
#include "core/viewer/ScaledJpegReader.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace quorvi::viewer {

struct TPreviewFile::ReadHandle {
  explicit ReadHandle(const std::filesystem::path& path) : Fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    struct stat st {};
    if (Fd < 0 || ::fstat(Fd, &st) != 0) {
      // Saved first because close may overwrite errno. The descriptor is closed by hand since the
      // destructor does not run when a constructor throws.
      const int error = errno;
      if (Fd >= 0)
        ::close(Fd);
      throw std::system_error(error, std::generic_category(), "Cannot open " + path.string());
    }
    Inode = static_cast<uint64_t>(st.st_ino);
  }
  ~ReadHandle() { ::close(Fd); }
  ReadHandle(const ReadHandle&) = delete;
  ReadHandle& operator=(const ReadHandle&) = delete;

  int Fd;
  uint64_t Inode = 0;
};

TPreviewFile::TPreviewFile(std::filesystem::path path) : Path_(std::move(path)), File_(Path_) {
  // A package of thousands of previews is listed from its key index, not header by header.
  const std::filesystem::path index = files::KeyIndexFile(Path_);
  const bool indexed = File_.AdoptKeyIndex(index);
  Keys_ = File_.ListKeys(kPreviewSection);
  if (!indexed && !Keys_.empty())
    File_.WriteKeyIndex(index);
}

std::vector<uint8_t> TPreviewFile::ReadPreviewJpeg(std::string_view key) {
  std::optional<files::RecordInfo> record;
  std::shared_ptr<const ReadHandle> data;
  {
    const std::lock_guard lock(ReadLock_);
    record = File_.FindRecord(kPreviewSection, key);
    if (!record)
      throw PreviewNotFound("No preview " + std::string(key) + " in " + Path_.string());
    // An open descriptor stays with its file even after another is renamed over the path, so a
    // differing inode means that Data_ still reads the old file.
    if (!Data_ || Data_->Inode != File_.Inode())
      Data_ = std::make_shared<const ReadHandle>(Path_);
    // This share keeps the descriptor open until the read below ends, even if another thread
    // replaces Data_ meanwhile.
    data = Data_;
  }
  return files::Inflate(files::ReadRecordData(data->Fd, *record, File_.Key()));
}

TRgbImage TPreviewFile::ReadPreviewImage(std::string_view key, int minSize) {
  return ScaledJpegReader{minSize, minSize}.Decode(ReadPreviewJpeg(key));
}

TRgbImage TPreviewFile::ReadThumbnailSource(std::string_view key, int boxWidth, int boxHeight) {
  return ScaledJpegReader{.MinWidth = boxWidth, .MinHeight = boxHeight, .MinIsBox = true}.Decode(ReadPreviewJpeg(key));
}

} // namespace quorvi::viewer
