#pragma once
// "Conferma ordine": the order gets its date, the order file and the PDF are written in
// the orders folder, both are mailed to the studio's orders mailbox, and only once that
// mailbox accepted them is the order closed; then the customer's receipt (school copy
// printed and/or mailed, or the payment receipt page) and, for card modes, the payment
// page. Every failure before the closing leaves the order open and confirmable again.
//
// The window supplies what core cannot do itself (render and print the report, open the
// browser) and shows the wait cursor for the call; messages and the question go through
// the session's prompts. Database errors raise SQLite::Exception to the caller.
// Threading: the GUI thread; the mails are sent synchronously.
#include "core/orders/OrderEditor.h"
#include "core/orders/OrderReport.h"
#include "core/orders/PaymentPage.h"

#include <filesystem>
#include <functional>
#include <string>

namespace quorvi::orders {

namespace texts {
inline constexpr const char* kBookNotReady =
    "FOTOLIBRO: %s\n\nPer confermare l’ordine devi scegliere le foto mancanti!";
inline constexpr const char* kConfirmQuestion =
    "Si vuole confermare l'ordine?\n\nDopo la conferma non potranno essere più apportate modifiche!";
inline constexpr const char* kPersonalDataMissing =
    "Dati personali mancanti!\n\nDevi aggiungerli per poter confermare l'ordine!";
inline constexpr const char* kPdfFailed = "Impossibile creare la confermare dell'ordine!\n\nErrore: 1010";
inline constexpr const char* kExportFailed = "Impossibile creare la confermare dell'ordine!\n\nErrore: 1011";
inline constexpr const char* kNotificationFailed = "Impossibile creare la confermare dell'ordine!\n\nErrore: 1012";
inline constexpr const char* kSchoolConfirmed =
    "Ordine confermato!\n\nATTENZIONE!\nPer completare l'invio al laboratorio consegnare una copia cartacea "
    "dell'ordine alla scuola.";
inline constexpr const char* kPaymentConfirmed = "Ordine confermato!\n";
inline constexpr const char* kReceiptSent =
    "E' stata inviata una mail di conferma al suo indirizzo di posta elettronica!";
inline constexpr const char* kCardRedirect =
    "\nSarà ora reindirizzato sulla pagina web per il pagamento su Server Sicuro di Banca Sella.";
// The order is with the studio; only the customer's copy is missing.
inline constexpr const char* kReceiptNotSent =
    "L'ordine è stato ricevuto dal laboratorio, ma non è stato possibile inviare la mail di conferma al suo "
    "indirizzo di posta elettronica.";
} // namespace texts

// The school-mode choices of the summary page: "Stampa" and "Invia una mail".
struct SchoolReceipt {
  bool Print = false;
  bool Mail = false;
};

// Prints the report on the default printer; false when it could not.
using OrderPrinter = std::function<bool(const OrderReportData& data)>;

struct ConfirmServices {
  OrderPdfWriter WritePdf;
  OrderPrinter Print;
  UrlOpener OpenUrl;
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

// Template 2 with both files attached, from the no-reply account to the orders mailbox.
// True when the mailbox accepted it; false also when a file could not be attached.
bool SendOrderNotification(OrderSession& session, const std::filesystem::path& orderFile,
                           const std::filesystem::path& pdf);

} // namespace quorvi::orders
