// A customer's data folder made ready on one identity, as the first-run window leaves
// it: for a demo machine or a shop counter, and for checking an installed program.
#include "core/app/AppContext.h"
#include "core/app/PrivateFiles.h"
#include "core/app/StudioSettings.h"
#include "core/customer/IdentityActivation.h"
#include "core/files/IdentityCode.h"
#include "studio/Commands.h"
#include "studio/Options.h"

namespace quorvi::studio {

// The arguments are checked and the settings loaded before the data folder is made, so a mistyped
// code fails without creating it. Failures are reported by exceptions; `out` gets its line only
// after a successful activation.
void ActivateCommand(const Args& args, std::ostream& out) {
  const Options o(args, {"first-name", "last-name", "email"});
  if (o.Positional().size() != 2)
    throw ToolError("activate takes a DATA_DIR and an identity CODE");
  const std::filesystem::path data = o.Positional()[0];
  const std::string& code = o.Positional()[1];
  if (!files::IsIdentityCode(code))
    throw ToolError("'" + code + "' is not an identity code (11 letters and digits)");
  app::StudioSettings settings;
  try {
    settings = app::LoadStudioSettings(data, app::ConfigSettingsFiles());
  } catch (const app::SettingsError& error) {
    throw ToolError(error.what());
  }
  // Comes before the folder is made, so that it covers the folder and whatever is written in it
  // afterwards.
  app::KeepNewFilesPrivate();
  std::error_code ec;
  if (!app::MakePrivateFolder(data, ec))
    throw std::filesystem::filesystem_error("cannot create the data folder", data, ec);
  app::AppContext context;
  app::InitContext(context, data, std::move(settings));
  // The code is copied, not referenced, because the message below still needs it after the context
  // has been released.
  if (const std::string active = context.ActiveIdentityCode; !active.empty()) {
    app::ReleaseContext(context);
    throw ToolError(data.string() + " has an active identity already (" + active + ")");
  }
  files::UserReference customer;
  customer.FirstName = o.Get("first-name", "Cliente");
  customer.LastName = o.Get("last-name", "Demo");
  customer.Email = o.Get("email");
  // The result is kept instead of being tested at once, so that the context is released on success
  // and on failure alike before the error is thrown.
  const bool activated = customer::ActivateFirstIdentity(context, code, customer, true);
  app::ReleaseContext(context);
  if (!activated)
    throw ToolError(customer::kActivationFailed);
  out << "activated " << code << " in " << data.string() << "\n";
}

} // namespace quorvi::studio
