#pragma once
// Activating identities by code, choosing the active one and erasing one with all its
// local data. The first-run dialog and the identity window call these; they run on the
// GUI thread and the downloads block.
#include "core/customer/Transfers.h"
#include "core/files/Records.h"
#include "core/files/Translatable.h"

#include <functional>
#include <string>

namespace quorvi::app {
struct AppContext;
}

namespace quorvi::customer {

inline constexpr const char* kActivationFailed =
    QUORVI_TR_NOOP("Core", "ERRORE! Codice non valido o connessione assente.");

// The first identity, from the first-run dialog: downloads its data file, stores the
// customer's data in it and makes it the settings file, then fetches the shared and
// the identity's price lists and records the published list versions. False for a code
// that is not 11 letters and digits, one the server does not know or a dead server;
// then nothing is written. `advice`, when given, receives what the customer can do when
// the cause is known (the server takes only secure connections), else stays empty.
bool ActivateFirstIdentity(app::AppContext& context, const std::string& code, const files::UserReference& user,
                           bool passive, const TransferHooks& hooks = {}, std::string* advice = nullptr);

// A further identity, from the identity window: its record goes into the settings file
// and its price lists are fetched. False, with nothing changed, when the code is
// already active, malformed, unknown or the server cannot be reached.
bool ActivateIdentity(app::AppContext& context, const std::string& code, const TransferHooks& hooks = {});

// Removes the identity with its database, price lists, services file and packages.
// `closeActive` runs first when it is the active identity (the window closes the
// database and empties the grid). True when that was the active identity and others
// remain.
bool EraseIdentity(app::AppContext& context, const std::string& code, const std::function<void()>& closeActive = {});

// Stores the active identity's code as the one the next start opens, so the program
// comes back where the customer left it. False when the settings file is read-only or
// cannot be written; the switch itself stands either way.
bool RememberActiveIdentity(const app::AppContext& context);

// The identity window's result as SelectIdentita gives it: 1 with a different code
// stored into `activeCode`, 2 for the same one, any other result unchanged.
int SelectIdentitaResult(int modalResult, const std::string& chosenCode, std::string& activeCode);

} // namespace quorvi::customer
