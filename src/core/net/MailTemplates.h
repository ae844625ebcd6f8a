#pragma once
// The texts of the mails to the studio and to the customer. The three META templates
// are read by the studio's mail processing by name; their layout is fixed.
#include <string>

namespace quorvi::app {
struct StudioSettings;
}

namespace quorvi::net {

// Template 1: a request for an identity or service code.
struct CodeRequestValues {
  std::string Nome, Cognome, Telefono, Cellulare, Mail, Servizio, Identita, CodeActivate;
};
std::string BuildCodeRequestText(const CodeRequestValues& values);

// Template 2: the order notification.
struct OrderTextValues {
  std::string Identita, NumOrdine, DataOrd, NumServizio, Nome, Cognome, Telefono, Cellulare, Mail, OrderMode, Importo;
};
std::string BuildOrderText(const OrderTextValues& values);

// Template 3: the payment confirmation.
struct PaymentTextValues {
  std::string Identita, NumOrdine, DataOrd, Importo, PagatoIl, Nome, Cognome, Invio = "0", Allegato;
};
std::string BuildPaymentText(const PaymentTextValues& values);

// An amount as the shortest decimal text (15 significant digits at most), with the
// given decimal separator: 12.5 -> "12,5", 30 -> "30".
std::string AmountText(double value, char decimalSeparator = ',');

// The school-mode receipt: the studio's name, the fixed text and its contact line.
std::string BuildSchoolReceiptText(const app::StudioSettings& settings);

// The customer's receipt page "Conferma Ordine" with the studio's texts, its "%s" slots
// filled in order with the five values (order number, total, order number, the two bank
// texts); the page as shipped uses the first three. With a content id, the bank-transfer
// item shows that inline picture, the payment code, `codeSide` pixels square.
std::string BuildOrderReceiptPage(const app::StudioSettings& settings, const std::string (&values)[5],
                                  const std::string& codeContentId = {}, int codeSide = 0);

} // namespace quorvi::net
