/*
 * Turns a keyed record file into one JSON document meant for reading. DumpRecordFile walks the
 * record list, reads each payload and asks LayoutFor for a decoder that fits its section, key and
 * size. A match gives named fields; anything else gives a short hex preview. The decoders mostly
 * hand the bytes to the FromBytes parsers, so the binary formats stay with the record types. The
 * JSON type keeps insertion order, so members come out in the order they are written here.
 */
#include "studio/RecordDump.h"

#include "core/files/DataFile.h"
#include "core/files/Records.h"
#include "core/files/Win1252.h"

#include <cstdio>
#include <functional>
#include <string>

namespace quorvi::studio {
namespace {

using files::Bytes;
using json = nlohmann::ordered_json;

// Takes the detour through Windows-1252 because the case mapping works on that code page, then
// returns to UTF-8 for comparison with the literals in LayoutFor.
std::string Upper(const std::string& s) {
  return files::Win1252ToUtf8(files::UpperWin1252(files::Utf8ToWin1252(s)));
}

// Parts are zero-padded, as in 2024-03-07 09:05:00. snprintf cuts an overlong text at the end of
// the buffer instead of running past it.
std::string DateText(files::TDateTime d) {
  const auto t = files::DecodeDateTime(d);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second);
  return buf;
}

// Shows at most max bytes, two lowercase digits for each.
std::string Hex(Bytes b, size_t max) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < b.size() && i < max; ++i) {
    // The high four bits come first: byte 0x3f picks digits[3] and digits[15], giving "3f".
    out += digits[b[i] >> 4];
    out += digits[b[i] & 15];
  }
  // The dots mean that bytes were left out, so a payload of exactly max bytes gets none.
  if (b.size() > max)
    out += "...";
  return out;
}

// Pairs the name shown in the output with its decoder. LayoutFor compares the size before it hands
// out a layout, so the decoders do no length check of their own.
struct Layout {
  const char* Name;
  std::function<json(Bytes)> Decode;
};

// Picks the layout of a record from its section, key and size.
const Layout* LayoutFor(const std::string& section, const std::string& key, size_t size, const DumpOptions& opt) {
  // These statics are built once, on the first call, so the pointers returned stay valid between
  // calls. The double braces matter: a list of pairs that each start with a string becomes a JSON
  // object, even when there is just one pair.
  static const Layout code{"Code", [](Bytes b) { return json{{"Code", files::CodeRecord::FromBytes(b).Code}}; }};
  static const Layout user{"RifUser", [](Bytes b) {
                             const auto r = files::UserReference::FromBytes(b);
                             return json{{"FirstName", r.FirstName},
                                         {"LastName", r.LastName},
                                         {"Phone", r.Phone},
                                         {"Mobile", r.Mobile},
                                         {"Email", r.Email},
                                         {"ServiceReference", r.ServiceReference},
                                         {"IdentityName", r.IdentityName}};
                           }};
  static const Layout verInfo{"VerInfo", [](Bytes b) {
                                const auto r = files::VerInfo::FromBytes(b);
                                return json{{"Version", r.Version}, {"Date", r.Date}, {"DateText", DateText(r.Date)}};
                              }};
  static const Layout identity{"Identity", [](Bytes b) {
                                 const auto r = files::IdentityRecord::FromBytes(b);
                                 return json{{"Title", r.Title},         {"ServerFolder", r.ServerFolder},
                                             {"Code", r.Code},           {"OrdersSuspended", r.OrdersSuspended},
                                             {"OrderMode", r.OrderMode}, {"PhotoBooks", r.PhotoBooks},
                                             {"Revision", r.Revision}};
                               }};
  static const Layout bank{"InfoBonifico", [](Bytes b) {
                             const auto r = files::BankInfo::FromBytes(b);
                             return json{{"FirstText", r.FirstText}, {"SecondText", r.SecondText}};
                           }};
  // The payload is a bare double. The raw number is shown beside the text because DateText prints
  // whole seconds only.
  static const Layout date{"Date", [](Bytes b) {
                             const double d = files::GetDouble(b, 0);
                             return json{{"Date", d}, {"DateText", DateText(d)}};
                           }};
  // Reading b[0] relies on the test below that lets only one-byte payloads through.
  static const Layout flag{"Byte", [](Bytes b) { return json{{"Value", b[0]}}; }};
  // Widened to int so the JSON holds an array of plain numbers, one per byte in file order.
  static const Layout flags{"UpdatePrice", [](Bytes b) {
                              return json{{"Flags", std::vector<int>(b.begin(), b.end())}};
                            }};
  static const Layout update{"UpdateRecord", [](Bytes b) {
                               const auto r = files::UpdateRecord::FromBytes(b);
                               return json{{"Number", r.Number}, {"VersionText", r.VersionText}};
                             }};
  static const Layout service{"Service", [](Bytes b) {
                                const auto r = files::ServiceRecord::FromBytes(b);
                                return json{{"Key", r.Key},
                                            {"Number", r.Number},
                                            {"Description", r.Description},
                                            {"PhotoLists", r.PhotoLists},
                                            {"PhotoListCount", r.PhotoListCount},
                                            {"Videos", r.Videos},
                                            {"VideoPrice", r.VideoPrice},
                                            {"TickerText", r.TickerText},
                                            {"ServerFolder", r.ServerFolder},
                                            {"PreviewDownloaded", r.PreviewDownloaded},
                                            {"ThumbPackage", r.ThumbPackage},
                                            {"PhotoPackage", r.PhotoPackage}};
                              }};
  // "Size" is filled from Size64, and "Origine" from a method call rather than a field.
  static const Layout proof{"ProofDescriptor", [](Bytes b) {
                              const auto r = files::ProofDescriptor::FromBytes(b);
                              return json{{"Root", r.Root},   {"Nome", r.Nome},       {"Numero", r.Numero},
                                          {"Size", r.Size64}, {"ImageOn", r.ImageOn}, {"Origine", r.Origine()}};
                            }};
  static const Layout price{"PriceListRecord", [](Bytes b) {
                              const auto r = files::PriceListRecord::FromBytes(b);
                              return json{
                                  {"CODFORMATO", r.CODFORMATO}, {"FORMATO", r.FORMATO}, {"DESCRIZIONE", r.DESCRIZIONE},
                                  {"PAGINE", r.PAGINE},         {"FOTO", r.FOTO},       {"PREVIEW", r.PREVIEW},
                                  {"PREZZO", r.PREZZO}};
                            }};
  static const Layout shipping{"ShippingCost", [](Bytes b) {
                                 const auto r = files::ShippingCostRecord::FromBytes(b);
                                 return json{{"ShipCost", r.ShipCost}, {"SecondValue", r.SecondValue}};
                               }};
  // The image is not unpacked; the number shown is the payload length as stored.
  static const Layout image{"CompressedImage", [](Bytes b) { return json{{"Compressed", b.size()}}; }};
  // Shares its name and members with the masked variant below, so a field added to one belongs in
  // the other too.
  static const Layout configShown{
      "Config", [](Bytes b) {
        const auto r = files::Config::FromBytes(b);
        return json{
            {"Host", r.Host}, {"Port", r.Port}, {"User", r.User}, {"Password", r.Password}, {"Passive", r.Passive}};
      }};
  // The mask is eight asterisks whatever the password's length, so the length does not show
  // either. An empty password stays empty, which lets a reader see that none is set. Host and user
  // are shown unchanged.
  static const Layout configMasked{"Config", [](Bytes b) {
                                     const auto r = files::Config::FromBytes(b);
                                     return json{{"Host", r.Host},
                                                 {"Port", r.Port},
                                                 {"User", r.User},
                                                 {"Password", r.Password.empty() ? "" : "********"},
                                                 {"Passive", r.Passive}};
                                   }};

  // Both texts are upper-cased first, so "Data"/"Code" matches too; literals in the tests below
  // must therefore be written in capitals.
  const std::string s = Upper(section), k = Upper(key);
  if (s == "DATA" && k == "CODE" && size == files::CodeRecord::Size)
    return &code;
  if (s == "DATA" && k == "RIFUSER" && size == files::UserReference::Size)
    return &user;
  // Takes DATA records under any key, so it stands after the tests for named keys, which must get
  // the first choice.
  if (s == "DATA" && size == files::ProofDescriptor::Size)
    return &proof;
  if (s == "VERSIONE" && k == "VERINFO" && size == files::VerInfo::Size)
    return &verInfo;
  if (s == "VERSIONE" && size == files::UpdateRecord::Size)
    return &update;
  if (s == "SERVER" && k == "CONFIG" && size == files::Config::Size)
    return opt.ShowSecrets ? &configShown : &configMasked;
  if (s == "IDENTITA" && size == files::IdentityRecord::Size)
    return &identity;
  if (s == "BANCA" && size == files::BankInfo::Size)
    return &bank;
  // Eight bytes is the one double that the date decoder reads.
  if (s == "UPDATE" && k == "LASTUPDATE" && size == 8)
    return &date;
  if (s == "UPDATE" && k == "LISTINIOK" && size == 1)
    return &flag;
  if (s == "UPDATE" && k == "UPDATEPRICE" && size == 5)
    return &flags;
  // Also reached by the named UPDATE keys above when their size did not fit; they are then judged
  // by size alone.
  if (s == "UPDATE" && size == files::UpdateRecord::Size)
    return &update;
  if (s == "SERVIZI" && size == files::ServiceRecord::Size)
    return &service;
  // Must come before the general DATI test, or this key would be taken for a price list entry if
  // the two sizes were equal.
  if (s == "DATI" && k == "CS001" && size == files::ShippingCostRecord::Size)
    return &shipping;
  if (s == "DATI" && size == files::PriceListRecord::Size)
    return &price;
  // An empty payload gets no layout and ends up as an empty hex text.
  if ((s == "PROVINI" || s == "IMAGE") && size > 0)
    return &image;
  // Null is a normal answer: it makes DumpRecordFile fall back to hex.
  return nullptr;
}

} // namespace

json DumpRecordFile(const std::filesystem::path& file, const DumpOptions& options) {
  // A missing path or a folder stops here, before TDataFile tries to open it.
  if (!std::filesystem::is_regular_file(file))
    throw std::runtime_error(file.string() + ": no such file");
  files::TDataFile data(file, true);
  json records = json::array();
  for (const files::RecordInfo& info : data.Records()) {
    json r;
    r["section"] = info.Section;
    r["key"] = info.Key;
    r["size"] = info.DataLength;
    r["offset"] = info.Offset;
    // The member is present only for truncated records; its absence means the record is whole.
    if (info.Truncated)
      r["truncated"] = true;
    const std::vector<uint8_t> bytes = data.ReadData(info);
    // A truncated record goes straight to hex, since the decoders expect complete data. Matching
    // uses the number of bytes actually read, while "size" above reports DataLength.
    const Layout* layout = info.Truncated ? nullptr : LayoutFor(info.Section, info.Key, bytes.size(), options);
    if (layout) {
      r["layout"] = layout->Name;
      r["fields"] = layout->Decode(bytes);
    } else {
      // 32 bytes make at most 64 hex digits, plus the dots for a longer payload.
      r["data"] = Hex(bytes, 32);
    }
    records.push_back(std::move(r));
  }
  json out;
  out["file"] = file.string();
  // The count has to be taken before the next line moves the array away.
  out["count"] = records.size();
  out["records"] = std::move(records);
  return out;
}

} // namespace quorvi::studio
