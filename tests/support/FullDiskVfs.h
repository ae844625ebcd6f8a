/*
 * Puts a thin layer between SQLite and its real VFS, whose writes a test can make fail and work
 * again at will. The first SetFull call registers the layer, and a later sqlite3_open that names
 * no VFS then goes through Open, which pairs each real file with a wrapper. A connection opened
 * before that call keeps the VFS it had and never sees the switch, so call SetFull(false) before
 * opening the database. One flag serves the whole process.
 */
#pragma once
// A full disk for SQLite: while switched on, every write of every database file and
// journal fails with SQLITE_FULL, as on a disk with no space left. The wrapper becomes
// the default VFS on first use and forwards everything else to the real one.
#include <sqlite3.h>

#include <atomic>

namespace quorvi::test {

class FullDiskVfs {
public:
  static void SetFull(bool full) {
    Install();
    Full() = full;
  }

private:
  // Base must stay first: SQLite hands back a sqlite3_file pointer, which Real() casts to File.
  struct File {
    sqlite3_file Base;
    sqlite3_file* Real;
  };

  static std::atomic<bool>& Full() {
    static std::atomic<bool> full{false};
    return full;
  }
  static sqlite3_vfs*& RealVfs() {
    static sqlite3_vfs* real = nullptr;
    return real;
  }
  static sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<File*>(file)->Real; }

  static int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
  static int Read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    return Real(f)->pMethods->xRead(Real(f), buffer, amount, offset);
  }
  static int Write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    // The flag is read at each write, so switching it also affects files that are already open.
    if (Full())
      return SQLITE_FULL;
    return Real(f)->pMethods->xWrite(Real(f), buffer, amount, offset);
  }
  static int Truncate(sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); }
  static int Sync(sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); }
  static int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
  static int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
  static int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
  static int CheckReservedLock(sqlite3_file* f, int* out) {
    return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
  }
  static int FileControl(sqlite3_file* f, int op, void* arg) {
    return Real(f)->pMethods->xFileControl(Real(f), op, arg);
  }
  static int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
  static int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }

  static int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    auto* wrapped = reinterpret_cast<File*>(file);
    // The real file's object lies right behind the wrapper, in the memory SQLite allocated from
    // szOsFile.
    wrapped->Real = reinterpret_cast<sqlite3_file*>(wrapped + 1);
    const int rc = RealVfs()->xOpen(RealVfs(), name, wrapped->Real, flags, outFlags);
    // Version 1 methods: no shared memory, so the journal stays the rollback kind.
    static const sqlite3_io_methods forward = [] {
      sqlite3_io_methods m{};
      m.iVersion = 1;
      m.xClose = &FullDiskVfs::Close;
      m.xRead = &FullDiskVfs::Read;
      m.xWrite = &FullDiskVfs::Write;
      m.xTruncate = &FullDiskVfs::Truncate;
      m.xSync = &FullDiskVfs::Sync;
      m.xFileSize = &FullDiskVfs::FileSize;
      m.xLock = &FullDiskVfs::Lock;
      m.xUnlock = &FullDiskVfs::Unlock;
      m.xCheckReservedLock = &FullDiskVfs::CheckReservedLock;
      m.xFileControl = &FullDiskVfs::FileControl;
      m.xSectorSize = &FullDiskVfs::SectorSize;
      m.xDeviceCharacteristics = &FullDiskVfs::DeviceCharacteristics;
      return m;
    }();
    // SQLite calls xClose after a failed open too if pMethods is set, so a null from the real VFS
    // must stay null here.
    file->pMethods = wrapped->Real->pMethods ? &forward : nullptr;
    return rc;
  }

  static void Install() {
    static sqlite3_vfs vfs = [] {
      // Looked up before registering; afterwards the default would be this wrapper, and Open would
      // call itself.
      RealVfs() = sqlite3_vfs_find(nullptr);
      sqlite3_vfs v = *RealVfs();
      v.zName = "quorvi-full-disk";
      // Room for both objects: a 16-byte File and a real size of 120 give 136.
      v.szOsFile = static_cast<int>(sizeof(File)) + RealVfs()->szOsFile;
      v.xOpen = &FullDiskVfs::Open;
      return v;
    }();
    // SQLite keeps the pointer, so vfs is static; the 1 makes it the default.
    static const bool registered = sqlite3_vfs_register(&vfs, 1) == SQLITE_OK;
    (void)registered;
  }
};

} // namespace quorvi::test
