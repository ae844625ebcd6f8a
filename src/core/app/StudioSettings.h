#pragma once
// Deployment settings: the studio's servers, accounts, mailboxes and texts. Read from
// "quorvi/studio.ini" in the XDG configuration folders (the system's, then the user's),
// then from the data folder; a later file wins key by key. Passwords live only there.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorvi::app {

struct StudioSettings {
  // [server]
  std::string DefaultServerHost = "ftp.quorvi.example";
  std::string ServicePort = "21";
  std::string ServiceUser = "quorvi";
  std::string ServicePassword;
  bool FtpTls = false;
  int ConnectTimeoutSeconds = 15;
  int StallTimeoutSeconds = 30;
  int MetadataTimeoutSeconds = 60;      // whole login, listing or SIZE: a trickling server ends
  std::string ServerEncoding = "UTF-8"; // of the FTP server's names; or "Windows-1252"
  // [download] Largest preview package and proof accepted from the server, in MB (0: no
  // limit). A preview package holds one reduced JPEG per proof: 5,000 proofs of a large
  // school shoot at up to 200 KB each make 1 GB. A full proof from a 45-100 MP camera at
  // top quality is 20-60 MB. Both leave room twice over and stop a server filling the disk.
  int MaxPackageMegabytes = 2048;
  int MaxProofMegabytes = 200;
  // [mail]
  std::string SmtpHost = "smtp.quorvi.example";
  std::string SmtpPort = "465";
  std::string MainUser = "studio@quorvi.example";
  std::string MainPassword;
  std::string NoReplyUser = "noreply@quorvi.example";
  std::string NoReplyPassword;
  std::string CodeRequestMailbox = "codici@quorvi.example";
  std::string OrdersMailbox = "ordini@quorvi.example";
  std::string PaymentsMailbox = "pagamenti@quorvi.example";
  // The longest one mail may take, connection to QUIT: an order of a few megabytes goes
  // in seconds, a server that answers slowly is left before the customer gives up.
  int MailDeadlineSeconds = 45;
  // [security]
  std::string CaBundle; // empty: the system's certificate store
  std::string ProgramKey = "Qv7RmK2pX9tLw4ZbN8cHs3YdF6gJa";
  std::string SetupPublicKey;               // PEM of the Ed25519 key that signs setup programs
  std::string SetupFileName = "quorvi.deb"; // the update package the studio releases
  // [studio]
  std::string StudioName = "Studio Fotografico Quorvi";
  // The studio's e-mail contact: the main window's footer, the receipt mails and the
  // privacy notice.
  std::string StudioContact = "info@quorvi.example";
  std::string StudioAuthor = "Quorvi";
  // Where customers reach the studio; the privacy notice names them.
  std::string StudioAddress = "Via Roma 1, 00100 Roma";
  std::string StudioPhone = "06 0000000";
  std::string PaymentGateway = "https://pay.quorvi.example/gateway/?k=";
  double CashOnDeliveryFee = 5.00; // euro, added to cash-on-delivery orders
  // Texts of the customer's order receipt page.
  std::string BankDetails = "Studio Fotografico Quorvi - IBAN IT60 X054 2811 1010 0000 0123 456";
  // The account of the payment code for bank transfers (SepaPayee.h); no IBAN, no code.
  std::string Beneficiary;
  std::string Iban;
  std::string Bic;
  std::string ReceiptThanks = "La ringraziamo per l'ordine effettuato con Quorvi.";
  std::string ReceiptAnnouncement =
      "Riceverà una mail quando l'ordine sarà pronto per il ritiro o sarà stato affidato al corriere.";
  std::string Opener; // program that opens files and web addresses; empty: xdg-open
  // [ui] The windows' language, "it" or "en"; empty: the desktop's (Language.h).
  std::string Language;

  // Applies the values of one INI file over the current ones; false, with `error` saying
  // why, when it cannot be read or parsed.
  bool MergeFile(const std::filesystem::path& iniFile, std::string* error = nullptr);
};

inline constexpr const char* kStudioSettingsFileName = "studio.ini";

// A settings file that is there but cannot be read or parsed, or no settings file at
// all: the program would otherwise talk to made-up hosts. The text is the customer's.
class SettingsError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The studio.ini paths of the XDG configuration folders, lowest priority first: the
// entries of $XDG_CONFIG_DIRS (default /etc/xdg) from last to first, then
// $XDG_CONFIG_HOME (default ~/.config).
std::vector<std::filesystem::path> ConfigSettingsFiles();

// Defaults, then each of `configFiles` that exists, then the data folder's studio.ini.
// Throws SettingsError when one of them cannot be read or parsed, or none exists.
StudioSettings LoadStudioSettings(const std::filesystem::path& dataFolder,
                                  const std::vector<std::filesystem::path>& configFiles);

} // namespace quorvi::app
