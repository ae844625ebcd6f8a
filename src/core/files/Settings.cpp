/*
 * Reads and writes typed records in keyed data files, each found by section and key. Reads go
 * through ReadRecord, which opens the file, fetches the bytes and lets the record type decode
 * them; writes take the way back through WriteRecord and WriteBytes. Each call opens its own
 * TDataFile, so nothing is cached between calls. A missing record is reported as nullopt or
 * replaced by a default, while a failed write throws. The rest decides whether updates are due and
 * where the price lists lie.
 */
#include "core/files/Settings.h"

#include "core/files/DataFile.h"
#include "core/files/Win1252.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace quorvi::files {
namespace {

constexpr const char* kDescriptorKeys[6] = {"QUORVI", "LISTINOST", "LISTINOSP", "LISTINOFL", "LISTINOAC", "LISTINOCS"};

template <class R>
std::optional<R> ReadRecord(const Path& file, bool readOnly, std::string_view section, std::string_view key) {
  TDataFile data(file, readOnly);
  // Zeroed first, so bytes that Read does not fill decode as empty texts and zeros.
  std::array<uint8_t, R::Size> bytes{};
  if (data.Read(section, key, bytes) < 0)
    return std::nullopt;
  return R::FromBytes(bytes);
}

void WriteBytes(const Path& file, std::string_view section, std::string_view key, const void* bytes, size_t size) {
  TDataFile data(file, false);
  // EIO stands in when errno is 0, so the exception does not carry a code that means success.
  if (data.Write(section, key, bytes, size) < 0)
    throw std::system_error(errno ? errno : EIO, std::generic_category(), "Cannot write " + file.string());
}

// Stores the whole record, bytes without a field included. To change one field, read the record,
// alter it and write that same object: a fresh one puts zeros in the bytes it does not know.
template <class R> void WriteRecord(const Path& file, std::string_view section, std::string_view key, const R& record) {
  const auto bytes = record.ToBytes();
  WriteBytes(file, section, key, bytes.data(), bytes.size());
}

// Has to run before an index reaches a key table, as the arrays do not check it themselves.
void CheckIndex(int index, int count) {
  if (index < 0 || index >= count)
    throw std::out_of_range("price list index " + std::to_string(index));
}

// A missing file and one without records count the same. The existence test comes first, so only
// an existing file is opened.
bool HasRecords(const Path& file) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec))
    return false;
  return TDataFile(file, true).Count() > 0;
}

} // namespace

std::optional<std::string> ReadCode(const Path& file, bool readOnly) {
  const auto r = ReadRecord<CodeRecord>(file, readOnly, "DATA", "Code");
  if (!r)
    return std::nullopt;
  return r->Code;
}

void WriteCode(const Path& file, const std::string& code) {
  CodeRecord r;
  r.Code = code;
  WriteRecord(file, "DATA", "Code", r);
}

UserReference ReadUserReference(const Path& file, bool readOnly) {
  // A missing reference becomes one with empty fields, so callers cannot tell the two apart.
  return ReadRecord<UserReference>(file, readOnly, "DATA", "RifUser").value_or(UserReference{});
}

void WriteUserReference(const Path& file, const UserReference& reference) {
  WriteRecord(file, "DATA", "RifUser", reference);
}

std::optional<VerInfo> ReadVerInfo(const Path& file, bool readOnly) {
  return ReadRecord<VerInfo>(file, readOnly, "VERSIONE", "VerInfo");
}

void WriteVerInfo(const Path& file, const VerInfo& info) {
  WriteRecord(file, "VERSIONE", "VerInfo", info);
}

std::optional<Config> ReadConfig(const Path& file, bool readOnly) {
  return ReadRecord<Config>(file, readOnly, "SERVER", "Config");
}

void WriteConfig(const Path& file, const Config& config) {
  WriteRecord(file, "SERVER", "Config", config);
}

std::optional<IdentityRecord> ReadIdentity(const std::string& code, const Path& file, bool readOnly) {
  return ReadRecord<IdentityRecord>(file, readOnly, "IDENTITA", code);
}

void WriteIdentity(const Path& file, const IdentityRecord& identity) {
  // The record's own Code is the key, so changing it and writing again adds a second entry; the
  // old one stays until DeleteIdentity.
  WriteRecord(file, "IDENTITA", identity.Code, identity);
}

void DeleteIdentity(const Path& file, const std::string& code) {
  TDataFile(file, false).Delete("IDENTITA", code);
}

std::vector<std::string> ListIdentities(const Path& file, bool readOnly) {
  TDataFile data(file, readOnly);
  if (data.Count() == 0)
    return {};
  return data.ListKeys("IDENTITA");
}

std::optional<BankInfo> ReadBankInfo(const Path& file, bool readOnly) {
  return ReadRecord<BankInfo>(file, readOnly, "BANCA", "InfoBonifico");
}

std::optional<ServiceRecord> ReadService(const Path& file, const std::string& key) {
  return ReadRecord<ServiceRecord>(file, false, "SERVIZI", key);
}

void WriteService(const Path& file, const std::string& key, const ServiceRecord& service) {
  WriteRecord(file, "SERVIZI", key, service);
}

ServiceList LoadServices(const Path& file) {
  ServiceList list;
  TDataFile data(file, false);
  if (data.Count() == 0)
    return list;
  for (const std::string& key : data.ListKeys("SERVIZI")) {
    std::array<uint8_t, ServiceRecord::Size> bytes{};
    data.Read("SERVIZI", key, bytes);
    list.emplace_back(key, ServiceRecord::FromBytes(bytes));
  }
  // Compares keys in upper case in their Windows-1252 form, so "a1" and "A1" are equal; the stable
  // sort then leaves them in the order ListKeys gave.
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
    return UpperWin1252(Utf8ToWin1252(a.first)) < UpperWin1252(Utf8ToWin1252(b.first));
  });
  return list;
}

bool IsUpdateCheckDone(const Path& file, TDateTime now, bool readOnly) {
  const TDateTime last = TDataFile(file, readOnly).ReadDouble("UPDATE", "LASTUPDATE", kNeverChecked);
  const LocalDateTime a = DecodeDateTime(last);
  const LocalDateTime b = DecodeDateTime(now);
  // Compares calendar days, not elapsed time: a check at 42797.9 is not done for 42798.1, though
  // only 4.8 hours lie between. A stored day later than today also counts as done.
  return std::tie(a.Year, a.Month, a.Day) >= std::tie(b.Year, b.Month, b.Day);
}

void SetLastUpdate(const Path& file, TDateTime date) {
  WriteBytes(file, "UPDATE", "LASTUPDATE", &date, sizeof date);
}

bool ReadPriceListsOk(const Path& file, bool readOnly) {
  // The default is 1, so lists count as good until a zero is stored.
  return TDataFile(file, readOnly).ReadByte("UPDATE", "LISTINIOK", 1) != 0;
}

void WritePriceListsOk(const Path& file, bool ok) {
  const uint8_t value = ok ? 1 : 0;
  WriteBytes(file, "UPDATE", "LISTINIOK", &value, 1);
}

std::optional<PriceUpdateFlags> ReadPriceUpdate(const Path& file, bool readOnly) {
  TDataFile data(file, readOnly);
  PriceUpdateFlags flags{};
  if (data.Read("UPDATE", "UPDATEPRICE", flags) < 0)
    return std::nullopt;
  return flags;
}

bool IsPriceUpdatePending(const std::optional<PriceUpdateFlags>& flags) {
  // Both a missing record and one of all zeros mean that nothing is pending.
  return flags && std::any_of(flags->begin(), flags->end(), [](uint8_t b) { return b != 0; });
}

void WritePriceUpdate(const Path& file, const PriceUpdateFlags& flags) {
  // Entry 4 is stored as zero whatever the caller passed; the copy leaves the caller's flags as
  // they are.
  PriceUpdateFlags stored = flags;
  stored[4] = 0;
  WriteBytes(file, "UPDATE", "UPDATEPRICE", stored.data(), stored.size());
}

void WritePriceListVersion(const Path& file, const UpdateRecord& record, int index) {
  CheckIndex(index, kPriceListCount);
  WriteRecord(file, "UPDATE", kPriceListVersionKeys[index], record);
}

int32_t ReadPriceListVersion(const Path& file, int index, bool readOnly) {
  CheckIndex(index, kPriceListCount);
  const auto r = ReadRecord<UpdateRecord>(file, readOnly, "UPDATE", kPriceListVersionKeys[index]);
  // -1 marks a missing record and so differs from a stored version 0.
  return r ? r->Number : -1;
}

const char* DescriptorKey(int index) {
  CheckIndex(index, 6);
  return kDescriptorKeys[index];
}

UpdateRecord ReadDescriptorRecord(const Path& descriptorFile, int index) {
  // Here a missing record gives Number 0, unlike the -1 of ReadPriceListVersion. A bad index
  // throws before the file is opened.
  return ReadRecord<UpdateRecord>(descriptorFile, false, "VERSIONE", DescriptorKey(index)).value_or(UpdateRecord{});
}

Path PriceListPath(const Path& identityFolder, const std::string& identityCode, int index) {
  // Indexes outside this range are not refused: they all lead to the shared list, whose name does
  // not contain the identity code.
  if (index >= kPrintsList && index <= kAccessoryList)
    return identityFolder / (identityCode + kPriceListSuffixes[index] + ".lst");
  return identityFolder / kSharedPriceListName;
}

// A list that exists but has no records counts as absent. The photo-book list matters only when
// photoBooks is set, and the shared list is not asked for by name here.
bool PriceListsPresent(const Path& identityFolder, const std::string& identityCode, bool photoBooks) {
  for (int index : {kPrintsList, kSpecialList, kAccessoryList})
    if (!HasRecords(PriceListPath(identityFolder, identityCode, index)))
      return false;
  return !photoBooks || HasRecords(PriceListPath(identityFolder, identityCode, kPhotoBookList));
}

} // namespace quorvi::files
