#include "core/app/StudioSettings.h"

#include <ini.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <string_view>
#include <variant>

namespace quorvi::app {
namespace {

using Field = std::variant<std::string StudioSettings::*, bool StudioSettings::*, int StudioSettings::*,
                           double StudioSettings::*>;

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
      {"studio.receipt_thanks", &StudioSettings::ReceiptThanks},
      {"studio.receipt_announcement", &StudioSettings::ReceiptAnnouncement},
      {"studio.opener", &StudioSettings::Opener},
  };
  return fields;
}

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
  return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value) ? value : current;
}

int Handler(void* user, const char* section, const char* name, const char* value) {
  auto* settings = static_cast<StudioSettings*>(user);
  const auto it = Fields().find(Lower(section) + "." + Lower(name));
  if (it == Fields().end())
    return 1; // unknown keys are left for newer versions
  const std::string v = value;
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

} // namespace

bool StudioSettings::MergeFile(const std::filesystem::path& iniFile, std::string* error) {
  const int rc = ini_parse(iniFile.c_str(), Handler, this);
  if (rc != 0 && error)
    *error = rc < 0 ? "cannot read " + iniFile.string()
                    : iniFile.string() + ": syntax error on line " + std::to_string(rc);
  return rc == 0;
}

StudioSettings LoadStudioSettings(const std::filesystem::path& dataFolder,
                                  const std::filesystem::path& executableFolder) {
  StudioSettings settings;
  std::error_code ec;
  for (const auto& folder : {executableFolder, dataFolder}) {
    const auto file = folder / kStudioSettingsFileName;
    if (!folder.empty() && std::filesystem::exists(file, ec))
      settings.MergeFile(file);
  }
  return settings;
}

std::filesystem::path ExecutableFolder() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path{} : exe.parent_path();
}

} // namespace quorvi::app
