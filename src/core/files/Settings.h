#pragma once
// The small read and write operations on the settings file, identity data files, the
// services file and the update descriptor. Each opens its file, does one thing and
// closes it. Readers take the read-only flag of the file they read; writers throw
// std::system_error when the file cannot be written.
#include "core/files/DateTime.h"
#include "core/files/Records.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quorvi::files {

using Path = std::filesystem::path;
using ServiceList = std::vector<std::pair<std::string, ServiceRecord>>;
using PriceUpdateFlags = std::array<uint8_t, 5>;

inline constexpr int kPriceListCount = 5; // ST, SP, FL, AC and the shared list
// The lists' indexes, as the descriptor, "UPDATEPRICE" and the file names number them.
inline constexpr int kPrintsList = 0, kSpecialList = 1, kPhotoBookList = 2, kAccessoryList = 3, kSharedList = 4;
inline constexpr const char* kPriceListSuffixes[4] = {"ST", "SP", "FL", "AC"};
inline constexpr const char* kPriceListVersionKeys[kPriceListCount] = {"LISTINOST", "LISTINOSP", "LISTINOFL",
                                                                       "LISTINOAC", "LISTINOCS"};
inline constexpr const char* kSharedPriceListName = "qrvlstcs.lst";
inline constexpr TDateTime kNeverChecked = 42101.0; // 7 April 2015

std::optional<std::string> ReadCode(const Path& file, bool readOnly = false);
void WriteCode(const Path& file, const std::string& code);

UserReference ReadUserReference(const Path& file, bool readOnly = false);
void WriteUserReference(const Path& file, const UserReference& reference);

// Missing record: Version 0, Date 3 March 2017.
std::optional<VerInfo> ReadVerInfo(const Path& file, bool readOnly = false);
void WriteVerInfo(const Path& file, const VerInfo& info);

std::optional<Config> ReadConfig(const Path& file, bool readOnly = false);
void WriteConfig(const Path& file, const Config& config);

std::optional<IdentityRecord> ReadIdentity(const std::string& code, const Path& file, bool readOnly = false);
void WriteIdentity(const Path& file, const IdentityRecord& identity);
void DeleteIdentity(const Path& file, const std::string& code);
std::vector<std::string> ListIdentities(const Path& file, bool readOnly = false);

std::optional<BankInfo> ReadBankInfo(const Path& file, bool readOnly = false);

std::optional<ServiceRecord> ReadService(const Path& file, const std::string& key);
void WriteService(const Path& file, const std::string& key, const ServiceRecord& service);
// Every service of the file, sorted by key without regard to case.
ServiceList LoadServices(const Path& file);

bool IsUpdateCheckDone(const Path& file, TDateTime now, bool readOnly = false);
void SetLastUpdate(const Path& file, TDateTime date);

bool ReadPriceListsOk(const Path& file, bool readOnly = false);
void WritePriceListsOk(const Path& file, bool ok);

// nullopt when the record is missing; pending means some byte is non-zero.
std::optional<PriceUpdateFlags> ReadPriceUpdate(const Path& file, bool readOnly = false);
bool IsPriceUpdatePending(const std::optional<PriceUpdateFlags>& flags);
void WritePriceUpdate(const Path& file, const PriceUpdateFlags& flags);

void WritePriceListVersion(const Path& file, const UpdateRecord& record, int index);
int32_t ReadPriceListVersion(const Path& file, int index, bool readOnly = false); // -1 when missing

// Index 0 is the program ("QUORVI"), 1..5 the price lists. A missing record reads as zeros.
UpdateRecord ReadDescriptorRecord(const Path& descriptorFile, int index);
const char* DescriptorKey(int index);

Path PriceListPath(const Path& identityFolder, const std::string& identityCode, int index);
bool PriceListsPresent(const Path& identityFolder, const std::string& identityCode, bool photoBooks);

} // namespace quorvi::files
