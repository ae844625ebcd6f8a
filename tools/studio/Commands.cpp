/*
 * Turns the command line of quorvi-studio into one call of a command function and its outcome into
 * the process exit code. RunStudioCommand answers help and version requests itself, looks any
 * other name up in a table and passes the chosen function the arguments that follow the name.
 * Reports go to `out`. Errors go to `err`, prefixed with the command's name, because the commands
 * signal failure by throwing and not by a return value. The usage text and the table are kept by
 * hand side by side, so a command added to one needs its entry in the other.
 */
#include "studio/Commands.h"

#include "core/app/AppContext.h"
#include "studio/Options.h"
#include "studio/Release.h"
#include "studio/SignCommand.h"

#include <exception>
#include <map>

namespace quorvi::studio {
namespace {

// Printed exactly as laid out here, spaces and line breaks included. Quotes and single brackets
// may stand in the text, but a closing bracket directly followed by a double quote would end the
// raw string early.
constexpr const char* kUsage =
    R"(usage: quorvi-studio COMMAND [ARGS]
       quorvi-studio --version

commands:
  identity --out QUORVI_DIR --code CODE --title TEXT --server-folder PATH [--user NAME]
           [--password-file FILE|-] [--host H] [--port P] [--active] [--order-mode 0|1]
           [--photo-books 0|1] [--orders-suspended 0|1] [--revision N] [--version N]
           [--bank-text1 TEXT] [--bank-text2 TEXT]
      writes QUORVI_DIR/CODE.dat (revision and version default to the published + 1)
      Accounts: the file names the FTP account clients log in with (--user, default
      "clienti"). A client keeps the account of its first identity for all the others,
      so give every identity one client account: the server lets an account read the
      server folder of every identity file that names it. Without --password-file the
      password is the one the other identity files give that user, else the one this
      file was published with; a different password for the same user is refused.
  service --identity-dir DIR --code CODE --number NNNNN --description TEXT --folder PATH
          (--images-dir DIR | --image FILE...) [--photo-lists N] [--video-price EUR]
          [--ticker TEXT] [--preview-size PX] [--quality Q]
      writes DIR/CODE.qrs and DIR/PATH/ with the proofs NNNNN.JPG and Preview.qrv
  pricelist --out QUORVI_DIR --identity CODE --kind ST|SP|FL|AC --items FILE.csv|FILE.json
  pricelist --out QUORVI_DIR --shipping EUR [--second-value N]
      writes QUORVI_DIR/CODE<kind>.lst, or the shared list qrvlstcs.lst
      Items: CSV columns code,name,description,pages,photos,price,image and, for ST
      and SP, optionally width_mm,height_mm (or a JSON array with those names). The
      size (1..2000 mm each, both or neither) goes into the record's spare bytes as
      two int32 little-endian at offsets 321 (width) and 325 (height); zeros mean no
      size. The customer's program then shows the frame the print cuts; older ones
      never read those bytes.
  descriptor --out QUORVI_DIR --program-version A.B.C.D --lists ST,SP,FL,AC,CS
      writes QUORVI_DIR/quorvi.upd
  demo DIR [--proof-size WxH] [--preview-size PX] [--seed N] [--replace]
      writes a complete demo studio into DIR
  set-server DIR --host H --port P [--mail-host H] [--mail-port P]
      points every identity file of a studio tree, and its studio.ini, at a server
  dump [--show-secrets] FILE
      prints every record of a keyed record file as JSON
  order FILE
      prints an order file (NUMORDINE.epo) as JSON, its rows named by their columns;
      RITAGLI/<line key> (ST_nnn, SP_nnn) tells how a print of a sized format is
      framed: MODO 0 crop (Riempi) or 1 whole photo with white borders (Adatta), the
      crop X, Y, LARGHEZZA, ALTEZZA in the pixels of the proof, and that proof's
      LARGHEZZAFOTO, ALTEZZAFOTO
  sign --key PRIVATE.pem FILE | sign --generate-key DIR
      writes FILE.sig, the signature the program checks before starting a setup;
      or makes the studio's signing key pair in DIR
  activate DATA_DIR CODE [--first-name N] [--last-name N] [--email A]
      activates identity CODE in a customer's data folder, as the first-run window
      does, with the servers of DATA_DIR/studio.ini (and the XDG configuration)
  release PACKAGE.deb --key PRIVATE.pem [--studio DIR] [--as NAME.deb]
      publishes a program update in the studio tree DIR (default: the current folder):
      DIR/quorvi/NAME.deb (default quorvi.deb) with its signature, and quorvi.upd
      offering the package's version (the price-list numbers stay as published)
)";

} // namespace

// argv[0] is the program's own name, so the command is argv[1] and a bare call has size 1. Help
// and version are tested before the table, which makes them work without an entry there.
int RunStudioCommand(const Args& argv, std::ostream& out, std::ostream& err) {
  // Built on the first call and kept for later ones. All handlers share one signature, so a new
  // command must take its arguments and the report stream in this form.
  static const std::map<std::string, void (*)(const Args&, std::ostream&)> commands = {
      {"identity", IdentityCommand},   {"service", ServiceCommand},
      {"pricelist", PriceListCommand}, {"descriptor", DescriptorCommand},
      {"demo", DemoCommand},           {"set-server", SetServerCommand},
      {"dump", DumpCommand},           {"sign", SignCommand},
      {"order", OrderCommand},         {"release", ReleaseCommand},
      {"activate", ActivateCommand},
  };
  // A call without a command is a usage error, so the text goes to `err` with code 2; an explicit
  // help request prints the same text to `out` with code 0.
  if (argv.size() < 2) {
    err << kUsage;
    return 2;
  }
  const std::string& name = argv[1];
  if (name == "help" || name == "--help" || name == "-h") {
    out << kUsage;
    return 0;
  }
  if (name == "--version" || name == "-v") {
    out << "quorvi-studio " << app::ProgramVersionText() << "\n";
    return 0;
  }
  const auto it = commands.find(name);
  if (it == commands.end()) {
    err << "quorvi-studio: unknown command '" << name << "'\n" << kUsage;
    return 2;
  }
  try {
    // The size test above guarantees that begin() + 2 is at most end(). With {quorvi-studio, dump,
    // x.dat} the command gets {x.dat}, and with no further arguments it gets an empty list.
    it->second(Args(argv.begin() + 2, argv.end()), out);
    return 0;
  } catch (const ToolError& e) {
    // Handlers are tried in order, so ToolError has to stand before the general one. Only this
    // branch adds that nothing was written; for other exceptions the message stands alone.
    err << "quorvi-studio " << name << ": " << e.what() << "\nnothing was written\n";
  } catch (const std::exception& e) {
    err << "quorvi-studio " << name << ": " << e.what() << "\n";
  }
  return 1;
}

} // namespace quorvi::studio
