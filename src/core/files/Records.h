#pragma once
// Fixed-layout records stored in keyed record files. Each keeps the bytes it was read
// from, so fields the program only carries along are written back unchanged.
#include "core/files/DateTime.h"
#include "core/files/RecordBytes.h"

#include <array>
#include <cstdint>
#include <string>

namespace quorvi::files {

template <size_t N> struct RecordBase {
  static constexpr size_t Size = N;
  std::array<uint8_t, N> Raw{};
};

// "DATA"/"Code": the active identity code (at most 25 characters).
struct CodeRecord : RecordBase<26> {
  std::string Code;
  static CodeRecord FromBytes(Bytes b);
  std::array<uint8_t, Size> ToBytes() const;
};

// "DATA"/"RifUser"
struct UserReference : RecordBase<647> {
  std::string FirstName, LastName, Phone, Mobile, Email, ServiceReference, IdentityName;
  static UserReference FromBytes(Bytes b);
  std::array<uint8_t, Size> ToBytes() const;
};

// "VERSIONE"/"VerInfo"; the defaults apply when the record is missing.
struct VerInfo : RecordBase<12> {
  static constexpr TDateTime DefaultDate = 42797.0; // 3 March 2017
  int32_t Version = 0;
  TDateTime Date = DefaultDate;
  static VerInfo FromBytes(Bytes b);
  std::array<uint8_t, Size> ToBytes() const;
};

// "SERVER"/"Config": the identity account on the studio's server.
struct Config : RecordBase<476> {
  std::string Host, Port, User, Password;
  uint8_t Passive = 0;
  static Config FromBytes(Bytes b);
  std::array<uint8_t, Size> ToBytes() const;
};

// "IDENTITA"/<code>
struct IdentityRecord : RecordBase<190> {
  std::string Title, ServerFolder, Code;
  uint8_t OrdersSuspended = 0, OrderMode = 0, PhotoBooks = 0;
  int32_t Revision = 0;
  static IdentityRecord FromBytes(Bytes b);
  std::array<uint8_t, Size> ToBytes() const;
};

// "BANCA"/"InfoBonifico"
struct BankInfo : RecordBase<168> {
  std::string FirstText, SecondText;
  static BankInfo FromBytes(Bytes b);
  std::array<uint8_t, Size> ToBytes() const;
};

// Price-list versions in "quorvi.dat" (section "UPDATE") and "quorvi.upd" ("VERSIONE").
struct UpdateRecord : RecordBase<21> {
  int32_t Number = 0;
  std::string VersionText;
  static UpdateRecord FromBytes(Bytes b);
  std::array<uint8_t, Size> ToBytes() const;
};

// "SERVIZI"/<key> of the services file.
struct ServiceRecord : RecordBase<450> {
  std::string Key, Number, Description;
  uint8_t PhotoLists = 0;
  int32_t PhotoListCount = 0;
  uint8_t Videos = 0;
  double VideoPrice = 0.0;
  std::string TickerText, ServerFolder;
  uint8_t PreviewDownloaded = 0;
  std::string ThumbPackage, PhotoPackage;
  static ServiceRecord FromBytes(Bytes b);
  std::array<uint8_t, Size> ToBytes() const;
};

// "DATA"/<photo number> of a proof package.
struct ProofDescriptor : RecordBase<212> {
  std::string Root, Nome, Numero;
  int64_t Size64 = 0; // the image file's size on the server
  uint8_t ImageOn = 0;
  std::string Origine() const { return Root + "/" + Nome; }
  static ProofDescriptor FromBytes(Bytes b);
  std::array<uint8_t, Size> ToBytes() const;
};

// "DATI"/<code> of a price list.
struct PriceListRecord : RecordBase<491> {
  std::string CODFORMATO, FORMATO, DESCRIZIONE;
  int32_t PAGINE = 0, FOTO = 0;
  // Prints and special formats: the print's sides in millimetres at 321 and 325, in
  // bytes older programs never read; zeros in older lists.
  int32_t LARGHEZZAMM = 0, ALTEZZAMM = 0;
  uint8_t PREVIEW = 0;
  double PREZZO = 0.0;
  static PriceListRecord FromBytes(Bytes b);
  std::array<uint8_t, Size> ToBytes() const;
};

// "DATI"/"CS001" of the shared list.
struct ShippingCostRecord : RecordBase<16> {
  double ShipCost = 0.0, SecondValue = 0.0;
  static ShippingCostRecord FromBytes(Bytes b);
  std::array<uint8_t, Size> ToBytes() const;
};

} // namespace quorvi::files
