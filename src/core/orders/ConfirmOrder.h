#pragma once
// "Conferma ordine": the order gets its date, the order file and the PDF are written in
// the orders folder, both are mailed to the studio's orders mailbox, and only once that
// mailbox accepted them is the order closed; then the customer's receipt (school copy
// printed and/or mailed, or the payment receipt page) and, for card modes, the payment
// page.
//
// Exactly once: the message is composed once, stored and its sending recorded before it
// goes; the acceptance is recorded the moment the server gives it (OrderSending.h). A
// refusal of a first sending opens the order again; an unknown outcome leaves it frozen
// (a later refusal too), and confirming again sends the stored bytes, same Message-ID
// and all; an accepted order is never
// mailed again, a new attempt only finishes the closing and the receipt.
//
// The window supplies what core cannot do itself (render and print the report, open the
// browser) and shows the wait cursor for the call; messages and the question go through
// the session's prompts. Database errors raise SQLite::Exception to the caller.
// Threading: the GUI thread; each mail goes through the services' runner, which may send
// it on another thread while the window stays painted.
#include "core/files/Translatable.h"
#include "core/net/SmtpClient.h"
#include "core/orders/OrderEditor.h"
#include "core/orders/OrderReport.h"
#include "core/orders/PaymentPage.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quorvi::orders {

namespace texts {
inline constexpr const char* kBookNotReady =
    QUORVI_TR_NOOP("Core", "FOTOLIBRO: %s\n\nPer confermare l’ordine devi scegliere le foto mancanti!");
inline constexpr const char* kConfirmQuestion = QUORVI_TR_NOOP(
    "Core", "Si vuole confermare l'ordine?\n\nDopo la conferma non potranno essere più apportate modifiche!");
inline constexpr const char* kPersonalDataMissing =
    QUORVI_TR_NOOP("Core", "Dati personali mancanti!\n\nDevi aggiungerli per poter confermare l'ordine!");
inline constexpr const char* kPdfFailed =
    QUORVI_TR_NOOP("Core", "Impossibile creare la confermare dell'ordine!\n\nErrore: 1010");
inline constexpr const char* kExportFailed =
    QUORVI_TR_NOOP("Core", "Impossibile creare la confermare dell'ordine!\n\nErrore: 1011");
inline constexpr const char* kNotificationFailed =
    QUORVI_TR_NOOP("Core", "Impossibile creare la confermare dell'ordine!\n\nErrore: 1012");
inline constexpr const char* kSchoolConfirmed = QUORVI_TR_NOOP(
    "Core", "Ordine confermato!\n\nATTENZIONE!\nPer completare l'invio al laboratorio consegnare una copia cartacea "
            "dell'ordine alla scuola.");
inline constexpr const char* kPaymentConfirmed = QUORVI_TR_NOOP("Core", "Ordine confermato!\n");
inline constexpr const char* kReceiptSent =
    QUORVI_TR_NOOP("Core", "È stata inviata una mail di conferma al suo indirizzo di posta elettronica!");
inline constexpr const char* kCardRedirect = QUORVI_TR_NOOP(
    "Core", "\nSarà ora reindirizzato sulla pagina web per il pagamento su Server Sicuro di Banca Sella.");
// The order is with the studio; only the customer's copy is missing.
inline constexpr const char* kReceiptNotSent = QUORVI_TR_NOOP(
    "Core", "L'ordine è stato ricevuto dal laboratorio, ma non è stato possibile inviare la mail di conferma al suo "
            "indirizzo di posta elettronica.");
inline constexpr const char* kEmptyOrder =
    QUORVI_TR_NOOP("Core", "L'ordine è vuoto!\n\nAggiungi almeno un prodotto per poterlo confermare.");
inline constexpr const char* kOrderOutOfBounds = QUORVI_TR_NOOP(
    "Core",
    "L'ordine non può essere confermato: le sue quantità o i suoi importi sono fuori misura.\n\nRiduci il numero "
    "di copie o togli le righe con importi non validi.");
inline constexpr const char* kAlreadyReceived =
    QUORVI_TR_NOOP("Core", "L'ordine era già stato ricevuto dal laboratorio: non è stato inviato di nuovo.");
inline constexpr const char* kOutcomeUnknown = QUORVI_TR_NOOP(
    "Core",
    "Non è stato possibile sapere se il laboratorio ha ricevuto l'ordine: la connessione si è interrotta dopo "
    "l'invio.\n\nL'ordine non può più essere modificato. Confermandolo di nuovo sarà inviato ancora, identico, e il "
    "laboratorio ne terrà una sola copia.");
inline constexpr const char* kSendCancelled =
    QUORVI_TR_NOOP("Core", "Invio dell'ordine annullato.\n\nL'ordine non è stato inviato.");
// %s: the error.
inline constexpr const char* kReceivedNotClosed = QUORVI_TR_NOOP(
    "Core", "L'ordine è stato ricevuto dal laboratorio, ma non è stato possibile registrarlo come chiuso:\n%s\n\nLa "
            "chiusura sarà completata al prossimo avvio del programma.");
// %s: the order number.
inline constexpr const char* kFinishedAtStart = QUORVI_TR_NOOP(
    "Core",
    "L'ordine n. %s era stato ricevuto dal laboratorio prima della chiusura del programma: ora è registrato come "
    "chiuso e si trova nello storico ordini.");
inline constexpr const char* kSendingOrder = QUORVI_TR_NOOP("Core", "Invio dell'ordine al laboratorio in corso...");
inline constexpr const char* kSendingReceipt = QUORVI_TR_NOOP("Core", "Invio della mail di conferma in corso...");
} // namespace texts

// The school-mode choices of the summary page: "Stampa" and "Invia una mail".
struct SchoolReceipt {
  bool Print = false;
  bool Mail = false;
};

// Prints the report on the default printer; false when it could not.
using OrderPrinter = std::function<bool(const OrderReportData& data)>;

// Runs one send: `send` on any thread, `accepted` (when set) on the caller's thread the
// moment the server accepted, with the send waiting for it; `what` tells the customer
// what is being sent. Without a runner the send runs on the caller's thread.
using MailSend = std::function<net::SendOutcome(net::SendControl&)>;
using MailRunner = std::function<net::SendOutcome(const std::string& what, const MailSend& send,
                                                  const std::function<void()>& accepted)>;

// The confirmation's steps, in order, each reported once it is done.
enum class ConfirmStep {
  Dated,            // the order has its date
  OrderFileWritten, // NUMORDINE.epo
  PdfWritten,       // NUMORDINE.PDF
  Recorded,         // the message stored and its sending recorded
  Accepted,         // the studio's mailbox accepted it, and that is recorded
  Closed,           // the order is closed
  ReceiptStarting,  // the customer's copy is about to go
};

struct ConfirmServices {
  OrderPdfWriter WritePdf;
  OrderPrinter Print;
  UrlOpener OpenUrl;
  // Opens a file with the desktop's program for it; false when none did.
  std::function<bool(const std::filesystem::path&)> OpenFile;
  MailRunner SendMail;
  // Told of each step as it is done, on the caller's thread.
  std::function<void(ConfirmStep)> Reached;
};

enum class ConfirmResult {
  Stopped,   // a check failed or the user said No; nothing changed
  Failed,    // 1010, 1011 or 1012 was shown; the order stays open
  Confirmed, // the order is closed: the window closes
};

ConfirmResult ConfirmOrder(OrderEditor& editor, const SchoolReceipt& school, const ConfirmServices& services);

// The order's files in the orders folder: NUMORDINE.epo and NUMORDINE.PDF.
std::filesystem::path OrderFilePath(const app::AppContext& context, const std::string& orderNumber);
std::filesystem::path OrderPdfPath(const app::AppContext& context, const std::string& orderNumber);

// The service number the notification names: from the first list photo, print, book
// photo, special or video, in that order of kinds; empty when the order has none.
std::string OrderServiceNumber(OrderSession& session);

// The Message-ID of the order's notification: the same for every sending of the order.
std::string OrderMessageId(const app::AppContext& context, const std::string& orderNumber);

// Template 2 with both files attached, from the no-reply account to the orders mailbox,
// composed; nullopt when a file could not be attached or read.
std::optional<std::string> ComposeOrderNotification(OrderSession& session, const std::filesystem::path& orderFile,
                                                    const std::filesystem::path& pdf);

// The studio's orders that were accepted but are not closed (a crash, a full disk)
// closed now; their numbers. Commits. Database errors raise SQLite::Exception.
std::vector<std::string> FinishAcceptedOrders(db::Tdm_Main& module, const app::AppContext& context);

} // namespace quorvi::orders
