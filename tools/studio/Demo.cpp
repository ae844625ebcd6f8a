/*
 * Builds a complete sample studio from two made-up identities, their services and four small
 * product lists. The tables at the top hold the fixed content, and helper functions turn them into
 * the price items and painted proofs that the publishing functions take. BuildDemoStudio drives it
 * all inside a staged folder: settings first, then for each identity its data file, price lists
 * and services, then the shared files, and the commit last. One running seed feeds every picture,
 * so inserting a service or changing the order of the steps changes the pictures that come after
 * it.
 */
#include "studio/Demo.h"

#include "core/app/StudioSettings.h"
#include "core/app/Version.h"
#include "studio/Checks.h"
#include "studio/Descriptor.h"
#include "studio/Identity.h"
#include "studio/PriceList.h"
#include "studio/ProofPainter.h"
#include "studio/Secrets.h"
#include "studio/Service.h"
#include "studio/Staging.h"
#include "studio/StudioIni.h"

#include <cstdio>
#include <fstream>

namespace quorvi::studio {
namespace fs = std::filesystem;

namespace {

constexpr int kProofQuality = 90;

// What PublishService needs, plus how to paint it: Proofs is the number of pictures, which are
// numbered from 00001 upwards.
struct DemoService {
  ServiceDefinition Definition;
  SceneStyle Style;
  int Proofs;
};

// PriceFactor scales the common DemoItems prices, so both identities sell the same articles at
// different prices: a 25.00 poster costs 20.00 with factor 0.8.
struct DemoIdentity {
  IdentityDefinition Definition;
  std::vector<DemoService> Services;
  double PriceFactor;
};

// Host, Port and Password stay at their defaults here and are filled in by BuildDemoStudio. The
// codes have to keep the lengths set in Checks.h: 11 characters for an identity, 8 for a service
// and 5 digits for a service number.
std::vector<DemoIdentity> Identities() {
  DemoIdentity school;
  school.Definition.Code = "SCUOLAVERDI";
  school.Definition.Title = "Scuola Primaria G. Verdi";
  school.Definition.ServerFolder = "scuolaverdi";
  school.Definition.OrderMode = false;
  school.Definition.PhotoBooks = false;
  school.Definition.BankFirstText = "IBAN IT60X0542811101000000123456 - Studio Fotografico Quorvi";
  school.Definition.BankSecondText = "Causale: numero d'ordine";
  school.PriceFactor = 0.8;
  // The inner braces fill ServiceDefinition by position, so a field inserted or moved in that
  // struct shifts these values without necessarily failing to compile.
  school.Services = {
      {{"RITRATTI", "10001", "Ritratti di classe 2026",
        "Ritratti di classe 2026: ordini entro il 30 giugno. Liste foto da 10 scatti disponibili.", "ritratti2026",
        true, 10, false, 0.0},
       SceneStyle::Portrait,
       24},
      {{"RECITA26", "10002", "Recita di Natale", "Recita di Natale: disponibile il video completo dello spettacolo.",
        "recita2026", false, 0, true, 15.0},
       SceneStyle::Stage,
       20},
  };

  DemoIdentity events;
  events.Definition.Code = "STUDIOLUMEN";
  events.Definition.Title = "Studio Lumen - Cerimonie ed eventi";
  events.Definition.ServerFolder = "studiolumen";
  events.Definition.OrderMode = true;
  events.Definition.PhotoBooks = true;
  events.Definition.BankFirstText = "IBAN IT02L1234512345123456789012 - Studio Lumen";
  events.Definition.BankSecondText = "Causale: numero d'ordine e cognome";
  events.PriceFactor = 1.0;
  events.Services = {
      {{"CERIMO26", "20001", "Matrimonio al lago", "Matrimonio al lago: scegliete le foto per il vostro fotolibro.",
        "cerimonia_lago", false, 0, true, 25.0},
       SceneStyle::Landscape,
       24},
  };
  return {school, events};
}

// Entries that leave out the last two values get 0 x 0 mm, which stands for an article without a
// print size.
struct DemoItem {
  const char* Code;
  const char* Name;
  const char* Description;
  int Pages, Photos;
  double Price;
  int WidthMm = 0, HeightMm = 0;
};

// The index must be 0 to 3 and is not checked. It follows the order ST, SP, FL, AC, and the same
// number selects the product kind in PriceItems and the list in PublishPriceList, so the three
// have to stay in step. The lists are built once and live until the program ends, which keeps the
// returned reference valid.
const std::vector<DemoItem>& DemoItems(int index) {
  static const std::vector<DemoItem> lists[4] = {
      {{"S1015", "Stampa 10x15", "Stampa fotografica lucida 10x15 cm", 0, 0, 1.50, 100, 150},
       {"S1318", "Stampa 13x18", "Stampa fotografica lucida 13x18 cm", 0, 0, 2.50, 130, 180},
       {"S2030", "Stampa 20x30", "Stampa fotografica opaca 20x30 cm", 0, 0, 6.00, 200, 300},
       {"S3040", "Stampa 30x40", "Stampa fotografica opaca 30x40 cm", 0, 0, 12.00, 300, 400}},
      {{"P5070", "Poster 50x70", "Poster su carta fotografica 50x70 cm", 0, 0, 25.00, 500, 700},
       {"T3040", "Tela 30x40", "Stampa su tela con telaio in legno", 0, 0, 39.00, 300, 400},
       {"CAL12", "Calendario", "Calendario da parete con 12 foto", 0, 0, 15.00, 297, 420}},
      // A model the 24 proofs of the events' service can fill, and two that need more.
      {{"FB15", "Fotolibro 15x15", "Copertina morbida, carta lucida", 20, 20, 29.00},
       {"FB20", "Fotolibro 20x20", "Copertina rigida, carta lucida", 24, 30, 45.00},
       {"FB30", "Fotolibro 30x30", "Copertina in tessuto, carta opaca", 40, 60, 89.00}},
      {{"AC01", "Cornice legno 13x18", "Cornice in legno naturale", 0, 0, 12.00},
       {"AC02", "Portachiavi", "Portachiavi in plexiglass con foto", 0, 0, 6.50},
       {"AC03", "Chiavetta USB", "Chiavetta USB con tutte le foto acquistate", 0, 0, 10.00}},
  };
  return lists[index];
}

// Copies the table entries of one list into PriceItem records, with the price scaled by `factor`
// and a preview painted for each article.
std::vector<PriceItem> PriceItems(int index, double factor, unsigned seed) {
  static const ProductKind kinds[4] = {ProductKind::Print, ProductKind::Print, ProductKind::Book,
                                       ProductKind::Accessory};
  std::vector<PriceItem> items;
  unsigned n = 0;
  for (const DemoItem& d : DemoItems(index)) {
    PriceItem item;
    item.Code = d.Code;
    item.Name = d.Name;
    item.Description = d.Description;
    item.Pages = d.Pages;
    item.Photos = d.Photos;
    item.WidthMm = d.WidthMm;
    item.HeightMm = d.HeightMm;
    // Scaling by ten before rounding keeps one decimal: 39.00 at factor 0.8 gives 312 and then
    // 31.20, while 1.50 at a factor of 0.75 would give 11.25 and then 1.10.
    item.Price = std::round(d.Price * factor * 10) / 10; // whole ten cents
    // n counts the articles and 100 * index separates the lists. With demo seed 1 the first
    // identity's lists arrive with seeds 1 to 4, so their pictures start at 7, 114, 221 and 328
    // and no two articles share a seed.
    item.PreviewJpeg =
        MakePreviewJpeg(PaintProduct(kinds[index], d.Name, seed * 7u + 100u * index + n++), kPriceListPreviewSide);
    items.push_back(std::move(item));
  }
  return items;
}

// Paints and encodes the proofs of one service in memory. `seed` is a copy, so stepping it here
// does not disturb the caller's own sequence.
std::vector<ProofInput> Proofs(const DemoService& service, unsigned seed, const DemoOptions& options) {
  std::vector<ProofInput> proofs;
  for (int i = 1; i <= service.Proofs; ++i) {
    // Five digits with leading zeros, as in 00001, match kPhotoNumberLength. Twelve bytes would
    // hold any positive int with its terminator.
    char number[12];
    std::snprintf(number, sizeof number, "%05d", i);
    ProofScene scene;
    scene.Style = service.Style;
    scene.Seed = seed;
    scene.Label = number;
    scene.Width = options.ProofWidth;
    scene.Height = options.ProofHeight;
    proofs.push_back({number, EncodeJpeg(PaintProof(scene), kProofQuality), service.Definition.Code + "/" + number});
    // Unsigned arithmetic wraps by definition, so this step is well defined for any seed and gives
    // the next proof a different one.
    seed = seed * 2654435761u + 97u;
  }
  return proofs;
}

// Lists what a tester has to type, taken from the same definitions that are published, so the text
// follows any change to them. It names the client account but contains no password.
void WriteCodes(const fs::path& file, const std::vector<DemoIdentity>& identities) {
  std::ofstream out(file, std::ios::trunc);
  out << "Demo studio: codes to type in Quorvi\n"
         "====================================\n\n"
         "Identity codes (first-run dialog, identity window):\n";
  for (const DemoIdentity& id : identities)
    out << "  " << id.Definition.Code << "  " << id.Definition.Title << " ("
        << (id.Definition.OrderMode ? "delivery and payment modes" : "school mode")
        << (id.Definition.PhotoBooks ? ", photo books" : ", no photo books") << ")\n";
  out << "\nService codes (\"Seleziona servizio\", field \"Codice servizio:\"):\n";
  for (const DemoIdentity& id : identities)
    for (const DemoService& s : id.Services)
      out << "  " << s.Definition.Code << "  identity " << id.Definition.Code << ", service " << s.Definition.Number
          << ", " << s.Proofs << " proofs, " << s.Definition.Description
          << (s.Definition.PhotoLists ? " (photo lists)" : "") << (s.Definition.Videos ? " (video)" : "") << "\n";
  out << "\nServer accounts and passwords are in studio.ini and in the identity files; every identity\n"
         "names the one client account \""
      << kClientAccountUser << "\", which reads all identity folders.\n";
  // Closing first pushes the buffered text to the disk, so a write that fails only at that point
  // still shows in the stream state tested next.
  out.close();
  if (!out)
    throw std::system_error(errno, std::generic_category(), "cannot write " + file.string());
}

} // namespace

// The size limits are tested here as well as in DemoCommand, so a direct caller is held to them
// too.
void BuildDemoStudio(const fs::path& dir, const DemoOptions& options, std::ostream& log) {
  if (options.ProofWidth < 64 || options.ProofHeight < 48 || options.ProofWidth > 8000 || options.ProofHeight > 8000)
    throw ToolError("proof size must be 64x48 .. 8000x8000");
  std::error_code ec;
  // A missing or empty folder is accepted as it is. A folder with content, or a plain file of that
  // name, stops the build unless Replace is set.
  if (fs::exists(dir, ec) && !(fs::is_directory(dir, ec) && fs::is_empty(dir, ec)) && !options.Replace)
    throw ToolError(dir.string() + " exists and is not empty (use --replace to rebuild it)");
  // A bare name such as "demo" has an empty parent path, and there is then no folder to create.
  if (!dir.parent_path().empty())
    fs::create_directories(dir.parent_path());

  // Everything below is written under root, not under dir. An exception on the way skips Commit,
  // so a half-built studio never takes the place of dir.
  StagedFolder staged(dir);
  const fs::path root = staged.Temp();
  const fs::path quorvi = root / "quorvi";
  const std::vector<DemoIdentity> identities = Identities();

  app::StudioSettings settings;
  settings.DefaultServerHost = "127.0.0.1";
  settings.ServicePort = "21";
  settings.ServiceUser = "quorvi";
  settings.ServicePassword = RandomPassword();
  settings.SmtpHost = "127.0.0.1";
  settings.SmtpPort = "465";
  settings.MainUser = "studio@quorvi.example";
  settings.MainPassword = RandomPassword();
  settings.NoReplyUser = "noreply@quorvi.example";
  settings.NoReplyPassword = RandomPassword();
  // The account of the bank-transfer payment code: the test IBAN of the receipt's bank
  // details, written in groups as a studio types it, and a made-up BIC.
  settings.Beneficiary = settings.StudioName;
  settings.Iban = "IT60 X054 2811 1010 0000 0123 456";
  settings.Bic = "QRVIITMMXXX";

  // One client account for every identity, as a studio publishes them.
  const std::string clientPassword = RandomPassword();
  // Starts at the user's seed and is stepped once per service. The lists of the second identity
  // therefore use the value left by the first identity's services and get other pictures.
  unsigned seed = options.Seed;
  for (const DemoIdentity& id : identities) {
    IdentityDefinition definition = id.Definition;
    definition.Host = "127.0.0.1";
    definition.Port = "21";
    // Both identities use the default user, and PublishIdentity refuses a second password for a
    // user already named in the folder. Drawing a password inside the loop would make the second
    // identity fail.
    definition.Password = clientPassword;
    PublishIdentity(definition, quorvi);
    for (int index = 0; index < 4; ++index)
      PublishPriceList(index, definition.Code, PriceItems(index, id.PriceFactor, seed + index), quorvi);
    const fs::path identityFolder = root / definition.ServerFolder;
    fs::create_directories(identityFolder);
    for (const DemoService& service : id.Services) {
      // The added constant moves even seed 0 on, to 12345. Seed 1 becomes 1103527590 for the first
      // service.
      seed = seed * 1103515245u + 12345u;
      log << "service " << service.Definition.Code << ": painting " << service.Proofs << " proofs\n" << std::flush;
      PublishService(service.Definition, identityFolder, Proofs(service, seed, options), {options.PreviewSide});
    }
  }
  PublishSharedList(7.90, 0.0, quorvi);
  // Announces number 1 for each of the five lists: the four kinds written per identity and the
  // shared one.
  PublishDescriptor(QUORVI_PROGRAM_VERSION, {1, 1, 1, 1, 1}, quorvi);
  WriteStudioIni(root / app::kStudioSettingsFileName, settings);
  WriteCodes(root / "CODES.txt", identities);
  // Has to follow the last write, since this puts the finished tree in place; the closing log line
  // is true only after it.
  staged.Commit();
  log << "demo studio written to " << dir.string() << "\n";
}

} // namespace quorvi::studio
