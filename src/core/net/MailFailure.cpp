/*
 * Sorts a failed mail dialogue into a small set of classes and words the advice for each.
 * ClassifyMailFailure weighs the server's refusal code against libcurl's result; the class it
 * returns goes, with the message size and the server's limit, into MailFailureAdvice, while
 * MailFailureName gives the log's name for the same class. WithAdvice then joins the advice to a
 * message. A new class needs a case in both switches.
 */
#include "core/net/MailFailure.h"

#include "core/files/Translatable.h"
#include "core/net/MailTemplates.h"

#include <curl/curl.h>

#include <cmath>

namespace quorvi::net {

namespace {

// One decimal at most, with the Italian comma: "0,4 MB", "10 MB".
std::string Megabytes(int64_t bytes) {
  // Rounds to tenths before formatting: 1500000 bytes are 1.43 MB, times ten and rounded 14, so
  // 1.4 is shown.
  return AmountText(std::round(static_cast<double>(bytes) / (1024.0 * 1024.0) * 10.0) / 10.0) + " MB";
}

} // namespace

MailFailure ClassifyMailFailure(int curlCode, int refusalCode, bool refusalOfAuth) {
  // The order of the tests matters. Size comes first because 552 names the cause exactly, whatever
  // libcurl reports; a refused login comes next, before the connection codes could hide it.
  if (refusalCode == 552)
    return MailFailure::TooLarge;
  if (refusalOfAuth && refusalCode >= 400)
    return MailFailure::StudioSettings;
  switch (curlCode) {
  case CURLE_LOGIN_DENIED: return MailFailure::StudioSettings;
  case CURLE_PEER_FAILED_VERIFICATION:
  case CURLE_SSL_CONNECT_ERROR:
  case CURLE_SSL_CERTPROBLEM:
  case CURLE_SSL_CACERT_BADFILE:
  case CURLE_SSL_ISSUER_ERROR: return MailFailure::Insecure;
  case CURLE_COULDNT_RESOLVE_HOST:
  case CURLE_COULDNT_CONNECT:
  case CURLE_OPERATION_TIMEDOUT:
  case CURLE_GOT_NOTHING:
  case CURLE_SEND_ERROR:
  // A permanent refusal outweighs the lost connection that followed it: a receive error after 554
  // is Refused, but after 421, or with no reply at all, it is Unreachable.
  case CURLE_RECV_ERROR: return refusalCode >= 500 ? MailFailure::Refused : MailFailure::Unreachable;
  default: break;
  }
  if (refusalCode == 535 || refusalCode == 534 || refusalCode == 530)
    return MailFailure::StudioSettings;
  return refusalCode >= 400 ? MailFailure::Refused : MailFailure::Unreachable;
}

const char* MailFailureName(MailFailure failure) {
  switch (failure) {
  case MailFailure::None: return "none";
  case MailFailure::StudioSettings: return "studio-settings";
  case MailFailure::Insecure: return "insecure";
  case MailFailure::TooLarge: return "too-large";
  case MailFailure::Unreachable: return "unreachable";
  case MailFailure::Refused: return "refused";
  }
  // Reached only by a value outside the enumeration, since each enumerator has its case above.
  return "none";
}

std::string MailFailureAdvice(const MailFailureDetail& failure) {
  switch (failure.Class) {
  case MailFailure::None: return {};
  case MailFailure::StudioSettings:
    return QUORVI_TR_NOOP("Core",
                          "Il server di posta dello studio non ha accettato le impostazioni di posta di Quorvi. "
                          "Contatti lo studio fotografico: solo lo studio può correggerle.");
  case MailFailure::Insecure:
    return QUORVI_TR_NOOP("Core",
                          "La connessione al server di posta non è sicura (il certificato del server non è valido), "
                          "quindi Quorvi non ha inviato nulla. Contatti lo studio fotografico.");
  case MailFailure::TooLarge:
    // Both sizes are optional and zero leaves its phrase out. With 15728640 bytes against a limit
    // of 10485760 the sentence names 15 MB and at most 10 MB.
    return "Il messaggio" + (failure.MessageBytes > 0 ? " (" + Megabytes(failure.MessageBytes) + ")" : std::string()) +
           " è troppo grande per il server di posta dello studio" +
           (failure.LimitBytes > 0 ? ", che accetta al massimo " + Megabytes(failure.LimitBytes) : std::string()) +
           ". Scelga un'immagine più piccola (per esempio una foto della ricevuta a risoluzione più bassa) e "
           "riprovi.";
  case MailFailure::Unreachable:
    return QUORVI_TR_NOOP(
        "Core",
        "Il server di posta dello studio non risponde. Verifichi la connessione a internet e riprovi più tardi.");
  case MailFailure::Refused:
    return QUORVI_TR_NOOP(
        "Core", "Il server di posta dello studio ha rifiutato il messaggio. Riprovi più tardi; se l'errore si ripete, "
                "contatti lo studio fotografico.");
  }
  return {};
}

std::string WithAdvice(const std::string& message, const std::string& advice) {
  return advice.empty() ? message : message + "\n\n" + advice;
}

} // namespace quorvi::net
