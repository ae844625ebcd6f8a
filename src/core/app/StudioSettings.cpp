/*
 * Turns INI files into StudioSettings through one table that ties each "section.key" to a member.
 * inih calls Handler for each key, which finds the member, converts the text by its type and
 * writes straight into the settings, so files merged one after another override key by key.
 * LoadStudioSettings and MergeFile both go through MergeOrThrow: the first lets its SettingsError
 * out, the second turns it into false. ConfigSettingsFiles supplies the order that decides which
 * file wins.
 */
#include "core/app/StudioSettings.h"

#include <ini.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string_view>
#include <variant>

namespace quorvi::app {
namespace {

using Field = std::variant<std::string StudioSettings::*, bool StudioSettings::*, int StudioSettings::*,
                           double StudioSettings::*>;

// A new setting needs a member in the struct and an entry here. Keys must be written in lower
// case, since Handler lowers section and name before the lookup. The member's type picks the
// conversion, so it must be one of the four in Field.
const std::map<std::string, Field, std::less<>>& Fields() {
  static const std::map<std::string, Field, std::less<>> fields = {
      {"server.host", &StudioSettings::DefaultServerHost},
      {"server.port", &StudioSettings::ServicePort},
      {"server.user", &StudioSettings::ServiceUser},
      {"server.password", &StudioSettings::ServicePassword},
      {"server.tls", &StudioSettings::FtpTls},
      {"server.connect_timeout", &StudioSettings::ConnectTimeoutSeconds},
      {"server.stall_timeout", &StudioSettings::StallTimeoutSeconds},
      {"server.metadata_timeout", &StudioSettings::MetadataTimeoutSeconds},
      {"server.encoding", &StudioSettings::ServerEncoding},
      {"download.max_package_mb", &StudioSettings::MaxPackageMegabytes},
      {"download.max_proof_mb", &StudioSettings::MaxProofMegabytes},
      {"mail.host", &StudioSettings::SmtpHost},
      {"mail.port", &StudioSettings::SmtpPort},
      {"mail.main_user", &StudioSettings::MainUser},
      {"mail.main_password", &StudioSettings::MainPassword},
      {"mail.noreply_user", &StudioSettings::NoReplyUser},
      {"mail.noreply_password", &StudioSettings::NoReplyPassword},
      {"mail.code_request_mailbox", &StudioSettings::CodeRequestMailbox},
      {"mail.orders_mailbox", &StudioSettings::OrdersMailbox},
      {"mail.payments_mailbox", &StudioSettings::PaymentsMailbox},
      {"mail.send_deadline", &StudioSettings::MailDeadlineSeconds},
      {"security.ca_bundle", &StudioSettings::CaBundle},
      {"security.program_key", &StudioSettings::ProgramKey},
      {"security.setup_public_key", &StudioSettings::SetupPublicKey},
      {"security.setup_file", &StudioSettings::SetupFileName},
      {"studio.name", &StudioSettings::StudioName},
      {"studio.contact", &StudioSettings::StudioContact},
      {"studio.author", &StudioSettings::StudioAuthor},
      {"studio.address", &StudioSettings::StudioAddress},
      {"studio.phone", &StudioSettings::StudioPhone},
      {"studio.payment_gateway", &StudioSettings::PaymentGateway},
      {"studio.cash_on_delivery_fee", &StudioSettings::CashOnDeliveryFee},
      {"studio.bank_details", &StudioSettings::BankDetails},
      {"studio.beneficiary", &StudioSettings::Beneficiary},
      {"studio.iban", &StudioSettings::Iban},
      {"studio.bic", &StudioSettings::Bic},
      {"studio.receipt_thanks", &StudioSettings::ReceiptThanks},
      {"studio.receipt_announcement", &StudioSettings::ReceiptAnnouncement},
      {"studio.opener", &StudioSettings::Opener},
      {"ui.language", &StudioSettings::Language},
  };
  return fields;
}

// ASCII only, so the result does not depend on the locale and the bytes of UTF-8 letters pass
// unchanged.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// A number with "." as decimal separator whatever the locale; anything else keeps the
// current value.
double ParseNumber(const std::string& text, double current) {
  double value = 0.0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up: "4,50" stops at the comma, so a current 5.00 stays, while
  // "4.50" gives 4.5. isfinite is needed because from_chars also accepts "inf" and "nan".
  return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value) ? value : current;
}

int Handler(void* user, const char* section, const char* name, const char* value) {
  auto* settings = static_cast<StudioSettings*>(user);
  const auto it = Fields().find(Lower(section) + "." + Lower(name));
  if (it == Fields().end())
    return 1; // unknown keys are left for newer versions
  const std::string v = value;
  // The lambda is compiled once for each pointer type, and `if constexpr` keeps only the branch
  // that fits. Strings are taken as they are, empty ones too, so a later file can blank an earlier
  // value. Any word other than 1, true, yes or on turns a bool off.
  std::visit(
      [&](auto member) {
        using T = std::remove_reference_t<decltype(settings->*member)>;
        if constexpr (std::is_same_v<T, std::string>)
          settings->*member = v;
        else if constexpr (std::is_same_v<T, double>)
          settings->*member = ParseNumber(v, settings->*member);
        else if constexpr (std::is_same_v<T, bool>)
          settings->*member = v == "1" || Lower(v) == "true" || Lower(v) == "yes" || Lower(v) == "on";
        else
          settings->*member = std::atoi(v.c_str());
      },
      it->second);
  return 1;
}

// For the error message: the config files' folders in reading order, then the data folder, as in
// "/etc/xdg/quorvi, /home/u/.config/quorvi, /data".
std::string ListOfPlaces(const std::filesystem::path& dataFolder, const std::vector<std::filesystem::path>& files) {
  std::string places;
  for (const auto& file : files)
    places += file.parent_path().string() + ", ";
  return places + dataFolder.string();
}

// Whether `file` is there; a folder on the way that cannot be searched counts as there,
// so that the customer reads why it cannot be used.
bool IsPresent(const std::filesystem::path& file) {
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  return std::filesystem::exists(status) || ec == std::errc::permission_denied;
}

// Keys read before a failure have already gone into `settings` when this throws, so a caller that
// goes on must accept a partly merged file.
void MergeOrThrow(StudioSettings& settings, const std::filesystem::path& file) {
  int line = 0;
  int err = 0;
  if (std::FILE* in = std::fopen(file.c_str(), "r")) {
    line = ini_parse_file(in, Handler, &settings);
    // errno is taken before fclose, which may change it.
    err = std::ferror(in) ? errno : 0; // a folder opens, and fails on the first read
    std::fclose(in);
  } else {
    err = errno;
  }
  // The read error is looked at first, since ini_parse_file can return 0 for a file whose read
  // failed.
  if (err != 0)
    throw SettingsError("Non è possibile leggere il file delle impostazioni dello studio " + file.string() +
                        (err == EACCES ? ": questo utente non ha il permesso di leggerlo. L'amministratore del "
                                         "computer deve darglielo (il pacchetto dello studio lo dà ai membri del "
                                         "gruppo «quorvi»; dopo l'aggiunta al gruppo occorre rientrare nella sessione)."
                                       : std::string(" (") + std::strerror(err) + ")."));
  // inih returns the number of the first bad line, or a negative value when memory runs out; then
  // the message names no line.
  if (line != 0)
    throw SettingsError("Il file delle impostazioni dello studio " + file.string() + " è danneggiato" +
                        (line > 0 ? " alla riga " + std::to_string(line) : std::string()) +
                        ". Chieda allo studio fotografico un file nuovo.");
}

} // namespace

bool StudioSettings::MergeFile(const std::filesystem::path& iniFile, std::string* error) {
  try {
    MergeOrThrow(*this, iniFile);
    return true;
  } catch (const SettingsError& e) {
    if (error)
      *error = e.what();
    return false;
  }
}

std::vector<std::filesystem::path> ConfigSettingsFiles() {
  const auto fromEnv = [](const char* name) -> std::string {
    const char* value = std::getenv(name);
    return value ? value : "";
  };
  std::vector<std::filesystem::path> files;
  std::string systemDirs = fromEnv("XDG_CONFIG_DIRS");
  if (systemDirs.empty())
    systemDirs = "/etc/xdg";
  size_t start = 0;
  // With "/a:/b" the first pass takes "/a" and sets start to 3; the second finds no colon, takes
  // "/b" up to 5 and sets start to 6, which ends the loop.
  while (start <= systemDirs.size()) {
    const size_t end = std::min(systemDirs.find(':', start), systemDirs.size());
    const std::filesystem::path dir = systemDirs.substr(start, end - start);
    // Inserting at the front reverses the order: "/a:/b" gives /b then /a, so /a, the more
    // important one in XDG, is merged later and wins.
    if (dir.is_absolute()) // relative entries are invalid and ignored
      files.insert(files.begin(), dir / "quorvi" / kStudioSettingsFileName);
    start = end + 1;
  }
  std::filesystem::path userDir = fromEnv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME counts as unset. Without a usable HOME either, no user file is
  // listed.
  if (!userDir.is_absolute() && !fromEnv("HOME").empty())
    userDir = std::filesystem::path(fromEnv("HOME")) / ".config";
  if (userDir.is_absolute())
    files.push_back(userDir / "quorvi" / kStudioSettingsFileName);
  return files;
}

StudioSettings LoadStudioSettings(const std::filesystem::path& dataFolder,
                                  const std::vector<std::filesystem::path>& configFiles) {
  StudioSettings settings;
  std::vector<std::filesystem::path> files = configFiles;
  files.push_back(dataFolder / kStudioSettingsFileName);
  bool found = false;
  for (const auto& file : files) {
    // Absence is skipped, but a file that is there and cannot be read throws from MergeOrThrow
    // instead of silently leaving the earlier values.
    if (!IsPresent(file))
      continue;
    MergeOrThrow(settings, file);
    found = true;
  }
  if (!found)
    throw SettingsError("Manca il file delle impostazioni dello studio (" + std::string(kStudioSettingsFileName) +
                        "), che dice a Quorvi con quali server lavorare. Quorvi lo cerca in " +
                        ListOfPlaces(dataFolder, configFiles) +
                        ". Lo studio fotografico lo fornisce con il suo pacchetto del programma: lo reinstalli o "
                        "chieda il file allo studio.");
  return settings;
}

} // namespace quorvi::app
