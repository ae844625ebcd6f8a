#pragma once
// Requests for an identity or service code, mailed to the studio's code-request mailbox
// with the code-request template. The first-run dialog keeps the customer's data in
// the settings file before sending; the request window only reads them.
#include "core/files/Records.h"
#include "core/files/Translatable.h"

#include <string>

namespace quorvi::app {
struct AppContext;
}

namespace quorvi::customer {

enum class CodeRequestKind { Identity = 0, Service = 1 };

inline constexpr const char* kCodeRequestFailedText = QUORVI_TR_NOOP(
    "Core", "Si è verificato un errore durante la trasmissione della richiesta del codice di attivazione!\r\n\r\n\r\n"
            "È necessario disporre di una connessione ad internet per poter inviare la richiesta.\r\n\r\n"
            "Verifica il corretto funzionamento della connessione e riprova!");

const char* CodeRequestSubject(CodeRequestKind kind);

// "Invia richiesta" is enabled only when all seven fields hold something.
bool IsCodeRequestComplete(const files::UserReference& fields);

// The first-run request: stores the fields as the customer's data (creating the settings
// file when missing), then mails them without an active code. True when the server
// accepted the mail. Throws std::system_error when the settings file cannot be written.
// A refusal fills `advice`, when given, with what the customer can do beyond checking
// the connection (empty when that is all).
bool SendFirstCodeRequest(const app::AppContext& context, const files::UserReference& fields,
                          std::string* advice = nullptr);

// A request from the identity or service window, carrying the active identity's code.
bool SendCodeRequest(const app::AppContext& context, CodeRequestKind kind, const files::UserReference& fields,
                     std::string* advice = nullptr);

// The text of the "sent" page, "%s" standing for the customer's address; the first-run
// dialog's differs from the request window's.
const char* CodeRequestSentText(bool firstRun);

} // namespace quorvi::customer
