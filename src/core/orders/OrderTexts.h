/*
 * Holds the order window's messages as Italian constants and fills their placeholders. The
 * constants are patterns: a caller such as ApplyCardThreshold first looks up the text in the
 * user's language through the prompts and then passes it to FormatText, in that order, because the
 * lookup needs the unfilled pattern. Placeholders are matched by position alone, so a translation
 * has to keep their order.
 */
#pragma once
// The order window's messages, as the customer reads them. Texts with "%s" are filled
// by FormatText.
#include "core/files/Translatable.h"
#include <initializer_list>
#include <string>
#include <string_view>

namespace quorvi::orders::texts {

inline constexpr const char* kOrderClosed =
    QUORVI_TR_NOOP("Core", "Ordine chiuso!\n\nImpossibile effettuare modifiche!");
// %s: the caption of the mode chosen instead.
inline constexpr const char* kCardModeWithdrawn = QUORVI_TR_NOOP(
    "Core",
    "I prodotti dell'ordine sono scesi sotto 25,00 €: il pagamento con carta di credito non è più possibile.\n\n"
    "La modalità di consegna e pagamento è ora \"%s\".");
// Beside the card modes while they cannot be chosen.
inline constexpr const char* kCardModesMinimum =
    QUORVI_TR_NOOP("Core", "Pagamento con carta di credito per ordini da 25,00 € di prodotti.");
// For an order that was sent and still awaits confirmation of receipt; kOrderClosed is for one
// that is already closed.
inline constexpr const char* kOrderBeingSent = QUORVI_TR_NOOP(
    "Core",
    "L'ordine è stato inviato al laboratorio e si attende la conferma della ricezione!\n\nImpossibile effettuare "
    "modifiche!");
// %s: the photo, then its service; the caller must pass them in this order.
inline constexpr const char* kPhotoAlreadyInOrder = QUORVI_TR_NOOP(
    "Core",
    "La foto %s del servizio %s è già stata inserita nell'ordine!\n\n1) Se si desidera aggiungere una copia, "
    "selezionare la foto\n\n   nell'ordine e aumentare il numero di copie\n\n2) Se si desidera un formato diverso "
    "della foto, clicca su\n\n   Aggiungi altro formato\n");
// %s: the photo, then its service, as in kPhotoAlreadyInOrder; here the chosen format is in the
// order as well.
inline constexpr const char* kFormatAlreadyInOrder = QUORVI_TR_NOOP(
    "Core",
    "La foto %s del servizio %s è già presente nell'ordine con il formato scelto!\n\n  1) Scegliere un nuovo "
    "formato e cliccare su Seleziona\n\n  2) Se si desidera aggiungere una o più copie, cliccare su \"Annulla\"\n  "
    "   e incrementare il numero di copie\n");
inline constexpr const char* kFormatNeeded =
    QUORVI_TR_NOOP("Core", "Indicare il formato e il numero di copie prima di salvare!");
inline constexpr const char* kCancelAllQuestion = QUORVI_TR_NOOP(
    "Core",
    "È necessario indicare un formato per poter proseguire!\nSi desidera annullare l'inserimento di tutte le foto "
    "nell'ordine?");
// %s: the photo, then its service.
inline constexpr const char* kPhotoAlreadyInBook =
    QUORVI_TR_NOOP("Core", "La foto %s del servizio %s è già stata inserita nel foto libro!");
inline constexpr const char* kRemoveBookQuestion =
    QUORVI_TR_NOOP("Core", "Si è sicuri di voler eliminare il fotolibro?\n\nTutti i dati inseriti saranno persi!");
inline constexpr const char* kBookModelNeeded =
    QUORVI_TR_NOOP("Core", "Indicare un modello di foto libro e il servizio fotografico prima di salvare!");
// %s: the photo, then its service.
inline constexpr const char* kPhotoAlreadyInList =
    QUORVI_TR_NOOP("Core", "La foto %s del servizio %s è già stata inserita nella lista!");
// %s: the service.
inline constexpr const char* kVideoAlreadyInOrder =
    QUORVI_TR_NOOP("Core", "Il Video del servizio: %s, è già stato inserito nell'ordine");
// Returned by OpenPaymentPage when IsSecureGateway refuses the gateway address; no page is opened
// then.
inline constexpr const char* kUnsafeGateway = QUORVI_TR_NOOP(
    "Core", "L'indirizzo della pagina di pagamento non è sicuro (deve iniziare con https://).\n\nImpossibile aprire la "
            "pagina di pagamento.");
// %s: the start of the address.
inline constexpr const char* kBrowserNotOpened = QUORVI_TR_NOOP(
    "Core",
    "Non è stato possibile aprire la pagina per il pagamento: nessun browser si è avviato.\n\nL'indirizzo della "
    "pagina è stato copiato negli appunti: incollalo nella barra degli indirizzi del browser.\n\n%s");
// %s: the PDF file.
inline constexpr const char* kNotPrinted = QUORVI_TR_NOOP(
    "Core", "Non è stato possibile stampare l'ordine: nessuna stampante è disponibile.\n\nSi vuole aprire il PDF "
            "dell'ordine per stamparlo o salvarlo?");
// %s: where the PDF lies, so that the customer can find it by hand.
inline constexpr const char* kPdfNotOpened =
    QUORVI_TR_NOOP("Core", "Non è stato possibile aprire il PDF dell'ordine. Il file si trova in:\n\n%s");

// %s: the kinds of goods with items left out.
inline constexpr const char* kPriceItemsLeftOut = QUORVI_TR_NOOP(
    "Core",
    "Alcune voci dei listini (%s) sono danneggiate e non vengono proposte.\n\nScaricare di nuovo i listini; se il "
    "problema resta, avvisare lo studio.");

// Goes with Ready = true in the readiness functions of OrderSummary.cpp.
inline constexpr const char* kReady = QUORVI_TR_NOOP("Core", "Pronto");
// Shared by the prints and the special items.
inline constexpr const char* kNoPhotoSelected = QUORVI_TR_NOOP("Core", "Nessuna foto selezionata");
inline constexpr const char* kNoVideo = QUORVI_TR_NOOP("Core", "Nessun video in ordine");
inline constexpr const char* kNoAccessory = QUORVI_TR_NOOP("Core", "Nessun accessorio in ordine");
// Used when the book's photo count and its required count are both 0.
inline constexpr const char* kNoBook = QUORVI_TR_NOOP("Core", "Nessun fotolibro selezionato");
// Goes on a line of its own after the other book texts, or stands alone when no photos are
// missing.
inline constexpr const char* kNoCover = QUORVI_TR_NOOP("Core", "Foto di copertina mancante");
// %s: how many photos the list still wants.
inline constexpr const char* kPhotosMissing = QUORVI_TR_NOOP("Core", "Mancano %s foto");
// %s: the photos the book holds, then how many are still missing.
inline constexpr const char* kBookPhotosMissing =
    QUORVI_TR_NOOP("Core", "Foto libro composto di %s foto\nMancano ancora %s");

// Replaces each "%s" in turn with the next argument.
inline std::string FormatText(std::string_view pattern, std::initializer_list<std::string_view> args) {
  // The arguments are copied in here before the call returns, so temporaries such as
  // std::to_string results may be passed. Example: "%s di %s" with "3" and "10" gives "3 di 10".
  std::string out;
  auto next = args.begin();
  for (size_t i = 0; i < pattern.size(); ++i) {
    // With no argument left, "%s" is copied as it stands; arguments beyond the last placeholder
    // are ignored. The length test keeps the look-ahead inside the pattern, so a "%" at the very
    // end is copied too.
    if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's' && next != args.end()) {
      // The argument goes straight to the output and is not scanned, so a "%s" inside a name stays
      // plain text.
      out += *next++;
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

} // namespace quorvi::orders::texts
