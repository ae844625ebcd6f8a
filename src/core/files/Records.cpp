/*
 * Maps each record type between its fixed byte layout and its fields. FromBytes copies the input
 * into Raw and decodes the fields from there; ToBytes starts from a copy of Raw and writes the
 * fields over it. Bytes that no field covers therefore survive a read and write, while a changed
 * field wins over its old bytes. The offsets in the two methods of a type must stay in step,
 * because they are the stored format.
 */
#include "core/files/Records.h"

#include <algorithm>

namespace quorvi::files {
namespace {

// Starts a record from the caller's bytes (shorter input is zero-padded).
template <class R> R Begin(Bytes b) {
  // Raw starts zeroed, so missing bytes read as empty texts and zero numbers, not as the defaults
  // of the fields. Input beyond R::Size is ignored.
  R r;
  std::copy_n(b.begin(), std::min(b.size(), R::Size), r.Raw.begin());
  return r;
}

} // namespace

CodeRecord CodeRecord::FromBytes(Bytes b) {
  auto r = Begin<CodeRecord>(b);
  r.Code = GetText(r.Raw, 0, 26);
  return r;
}
std::array<uint8_t, CodeRecord::Size> CodeRecord::ToBytes() const {
  // Works on a copy, so Raw keeps the bytes as read and does not follow later changes to the
  // fields.
  auto out = Raw;
  PutText(out, 0, 26, Code);
  return out;
}

UserReference UserReference::FromBytes(Bytes b) {
  // The seven texts lie end to end and fill the record: the last starts at 486 and 486 + 161 =
  // 647. Widening one would move all that follow it.
  auto r = Begin<UserReference>(b);
  r.FirstName = GetText(r.Raw, 0, 81);
  r.LastName = GetText(r.Raw, 81, 81);
  r.Phone = GetText(r.Raw, 162, 41);
  r.Mobile = GetText(r.Raw, 203, 41);
  r.Email = GetText(r.Raw, 244, 81);
  r.ServiceReference = GetText(r.Raw, 325, 161);
  r.IdentityName = GetText(r.Raw, 486, 161);
  return r;
}
std::array<uint8_t, UserReference::Size> UserReference::ToBytes() const {
  auto out = Raw;
  // Each text area is zero-filled before it is written, so old bytes behind a terminator are not
  // carried along. Names keep at most 80 bytes, phone numbers 40.
  PutText(out, 0, 81, FirstName);
  PutText(out, 81, 81, LastName);
  PutText(out, 162, 41, Phone);
  PutText(out, 203, 41, Mobile);
  PutText(out, 244, 81, Email);
  PutText(out, 325, 161, ServiceReference);
  PutText(out, 486, 161, IdentityName);
  return out;
}

VerInfo VerInfo::FromBytes(Bytes b) {
  auto r = Begin<VerInfo>(b);
  r.Version = GetInt32(r.Raw, 0);
  // The date starts at offset 4, straight after the 32-bit version, with no padding; a plain
  // struct could place it at 8.
  r.Date = GetDouble(r.Raw, 4);
  return r;
}
std::array<uint8_t, VerInfo::Size> VerInfo::ToBytes() const {
  auto out = Raw;
  PutInt32(out, 0, Version);
  PutDouble(out, 4, Date);
  return out;
}

Config Config::FromBytes(Bytes b) {
  auto r = Begin<Config>(b);
  r.Host = GetText(r.Raw, 0, 81);
  // Bytes 81 to 161, byte 240 and everything from 242 on have no field; they pass through Raw
  // only.
  r.Port = GetText(r.Raw, 162, 6);
  r.User = GetText(r.Raw, 168, 41);
  r.Password = GetText(r.Raw, 209, 31);
  r.Passive = r.Raw[241];
  return r;
}
std::array<uint8_t, Config::Size> Config::ToBytes() const {
  auto out = Raw;
  PutText(out, 0, 81, Host);
  PutText(out, 162, 6, Port);
  PutText(out, 168, 41, User);
  PutText(out, 209, 31, Password);
  out[241] = Passive;
  return out;
}

IdentityRecord IdentityRecord::FromBytes(Bytes b) {
  auto r = Begin<IdentityRecord>(b);
  r.Title = GetText(r.Raw, 0, 81);
  r.ServerFolder = GetText(r.Raw, 81, 81);
  r.Code = GetText(r.Raw, 162, 21);
  // The flags are kept as raw bytes, not turned into bool, so a value other than 0 or 1 is written
  // back as it was.
  r.OrdersSuspended = r.Raw[183];
  r.OrderMode = r.Raw[184];
  r.PhotoBooks = r.Raw[185];
  r.Revision = GetInt32(r.Raw, 186);
  return r;
}
std::array<uint8_t, IdentityRecord::Size> IdentityRecord::ToBytes() const {
  auto out = Raw;
  PutText(out, 0, 81, Title);
  PutText(out, 81, 81, ServerFolder);
  PutText(out, 162, 21, Code);
  out[183] = OrdersSuspended;
  out[184] = OrderMode;
  out[185] = PhotoBooks;
  PutInt32(out, 186, Revision);
  return out;
}

BankInfo BankInfo::FromBytes(Bytes b) {
  auto r = Begin<BankInfo>(b);
  // The first four bytes have no field and stay in Raw. The texts then fill the record: 4 + 102 =
  // 106 and 106 + 62 = 168.
  r.FirstText = GetText(r.Raw, 4, 102);
  r.SecondText = GetText(r.Raw, 106, 62);
  return r;
}
std::array<uint8_t, BankInfo::Size> BankInfo::ToBytes() const {
  auto out = Raw;
  PutText(out, 4, 102, FirstText);
  PutText(out, 106, 62, SecondText);
  return out;
}

UpdateRecord UpdateRecord::FromBytes(Bytes b) {
  auto r = Begin<UpdateRecord>(b);
  r.Number = GetInt32(r.Raw, 0);
  // The text ends at byte 12, with at most 8 characters; bytes 13 to 20 are only carried along.
  r.VersionText = GetText(r.Raw, 4, 9);
  return r;
}
std::array<uint8_t, UpdateRecord::Size> UpdateRecord::ToBytes() const {
  auto out = Raw;
  PutInt32(out, 0, Number);
  PutText(out, 4, 9, VersionText);
  return out;
}

// The fields follow each other without gaps up to byte 449, so the number after a single flag byte
// sits at an odd offset (57) and has to be read bytewise.
ServiceRecord ServiceRecord::FromBytes(Bytes b) {
  auto r = Begin<ServiceRecord>(b);
  r.Key = GetText(r.Raw, 0, 9);
  r.Number = GetText(r.Raw, 9, 6);
  r.Description = GetText(r.Raw, 15, 41);
  r.PhotoLists = r.Raw[56];
  r.PhotoListCount = GetInt32(r.Raw, 57);
  r.Videos = r.Raw[61];
  r.VideoPrice = GetDouble(r.Raw, 62);
  r.TickerText = GetText(r.Raw, 70, 256);
  r.ServerFolder = GetText(r.Raw, 326, 81);
  r.PreviewDownloaded = r.Raw[407];
  r.ThumbPackage = GetText(r.Raw, 408, 21);
  r.PhotoPackage = GetText(r.Raw, 429, 21);
  return r;
}
std::array<uint8_t, ServiceRecord::Size> ServiceRecord::ToBytes() const {
  auto out = Raw;
  PutText(out, 0, 9, Key);
  PutText(out, 9, 6, Number);
  PutText(out, 15, 41, Description);
  out[56] = PhotoLists;
  PutInt32(out, 57, PhotoListCount);
  out[61] = Videos;
  PutDouble(out, 62, VideoPrice);
  PutText(out, 70, 256, TickerText);
  PutText(out, 326, 81, ServerFolder);
  out[407] = PreviewDownloaded;
  PutText(out, 408, 21, ThumbPackage);
  PutText(out, 429, 21, PhotoPackage);
  return out;
}

ProofDescriptor ProofDescriptor::FromBytes(Bytes b) {
  auto r = Begin<ProofDescriptor>(b);
  // These texts carry a length byte, so each takes one byte more than its capacity: 0 to 80, 81 to
  // 161 and 162 to 202, which puts the size at 203.
  r.Root = GetShortString(r.Raw, 0, 80);
  r.Nome = GetShortString(r.Raw, 81, 80);
  r.Numero = GetShortString(r.Raw, 162, 40);
  r.Size64 = GetInt64(r.Raw, 203);
  r.ImageOn = r.Raw[211];
  return r;
}
std::array<uint8_t, ProofDescriptor::Size> ProofDescriptor::ToBytes() const {
  auto out = Raw;
  PutShortString(out, 0, 80, Root);
  PutShortString(out, 81, 80, Nome);
  PutShortString(out, 162, 40, Numero);
  PutInt64(out, 203, Size64);
  out[211] = ImageOn;
  return out;
}

PriceListRecord PriceListRecord::FromBytes(Bytes b) {
  auto r = Begin<PriceListRecord>(b);
  r.CODFORMATO = GetText(r.Raw, 0, 6);
  r.FORMATO = GetText(r.Raw, 6, 51);
  r.DESCRIZIONE = GetText(r.Raw, 57, 256);
  r.PAGINE = GetInt32(r.Raw, 313);
  r.FOTO = GetInt32(r.Raw, 317);
  r.LARGHEZZAMM = GetInt32(r.Raw, 321);
  r.ALTEZZAMM = GetInt32(r.Raw, 325);
  // Bytes 329 to 481 have no field and are kept through Raw; the price then ends the record at 483
  // + 8 = 491.
  r.PREVIEW = r.Raw[482];
  r.PREZZO = GetDouble(r.Raw, 483);
  return r;
}
std::array<uint8_t, PriceListRecord::Size> PriceListRecord::ToBytes() const {
  auto out = Raw;
  PutText(out, 0, 6, CODFORMATO);
  PutText(out, 6, 51, FORMATO);
  PutText(out, 57, 256, DESCRIZIONE);
  // Writes the sides even when they are zero, which leaves a list without them unchanged.
  PutInt32(out, 313, PAGINE);
  PutInt32(out, 317, FOTO);
  PutInt32(out, 321, LARGHEZZAMM);
  PutInt32(out, 325, ALTEZZAMM);
  out[482] = PREVIEW;
  PutDouble(out, 483, PREZZO);
  return out;
}

ShippingCostRecord ShippingCostRecord::FromBytes(Bytes b) {
  auto r = Begin<ShippingCostRecord>(b);
  r.ShipCost = GetDouble(r.Raw, 0);
  r.SecondValue = GetDouble(r.Raw, 8);
  return r;
}
std::array<uint8_t, ShippingCostRecord::Size> ShippingCostRecord::ToBytes() const {
  auto out = Raw;
  PutDouble(out, 0, ShipCost);
  PutDouble(out, 8, SecondValue);
  return out;
}

} // namespace quorvi::files
