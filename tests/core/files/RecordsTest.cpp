/*
 * Pins the binary layout of the fixed-size records byte by byte. AllFields builds a table of
 * checks through Text, Number and Short, one factory for each way a field is stored, and a single
 * test runs them all. Each check encodes a record with one field set, uses ChangedBytes to see
 * which bytes differ from a default record, and decodes the bytes again. The remaining tests cover
 * total sizes, bytes that belong to no named field, a length byte that is too large, and the
 * joined path of a proof.
 */
#include "core/files/Records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace quorvi::files;

namespace {

// One row per field: encodes a record with only that field set, checks the bytes at the
// field's offset and that nothing else changed, then decodes the record back.
struct FieldCase {
  // Shown in the trace when a check fails; the record's type is not part of it.
  std::string Name;
  // Holds copies of the offset, the member pointer and the rest, so it can run after the factory
  // has returned.
  std::function<void()> Check;
};

// Compares with an encoded default record instead of zeros, because a default may itself have
// bytes set, such as the date in VerInfo. The indexes come out in ascending order, so front() and
// back() are the limits of the changed area.
template <class R> std::vector<size_t> ChangedBytes(const std::array<uint8_t, R::Size>& bytes) {
  const auto blank = R{}.ToBytes();
  std::vector<size_t> changed;
  for (size_t i = 0; i < R::Size; ++i)
    if (bytes[i] != blank[i])
      changed.push_back(i);
  return changed;
}

// Checks a zero-terminated text field that takes size bytes. For offset 9 and size 6, the accented
// letter becomes the single byte 0xE0 at 9, x fills 10 to 13 and the terminator stays at 14, so
// four x come back after the letter.
template <class R> FieldCase Text(const char* name, std::string R::*member, size_t offset, size_t size) {
  return {name, [=] {
            R r;
            // Longer than the field, starting with a letter outside ASCII.
            r.*member = "à" + std::string(size + 3, 'x');
            const auto bytes = r.ToBytes();
            EXPECT_EQ(bytes[offset], 0xE0) << name;
            EXPECT_EQ(bytes[offset + size - 2], 'x') << name;
            EXPECT_EQ(bytes[offset + size - 1], 0) << name << ": char[n] holds n - 1 characters";
            const auto changed = ChangedBytes<R>(bytes);
            EXPECT_EQ(changed.front(), offset) << name;
            // The last changed byte lies before the terminator, which is zero in the blank record
            // too.
            EXPECT_EQ(changed.back(), offset + size - 2) << name;
            EXPECT_EQ(R::FromBytes(bytes).*member, "à" + std::string(size - 2, 'x')) << name;
          }};
}

// Checks a number stored in the machine's own byte order. The value has to differ from the field's
// default, or no byte changes and the check stops.
template <class R, class T> FieldCase Number(const char* name, T R::*member, size_t offset, T value) {
  return {name, [=] {
            R r;
            r.*member = value;
            const auto bytes = r.ToBytes();
            // Compares raw bytes because fields are packed without alignment, for instance a
            // double at offset 62.
            EXPECT_EQ(std::memcmp(bytes.data() + offset, &value, sizeof(T)), 0) << name;
            const auto changed = ChangedBytes<R>(bytes);
            ASSERT_FALSE(changed.empty()) << name;
            // Tests a range rather than exact ends, since some bytes of the value may equal the
            // blank ones. The size 3,000,000,000 is 0xB2D05E00, so on a little-endian machine its
            // first byte at 203 stays zero and the first change is at 204.
            EXPECT_GE(changed.front(), offset) << name;
            EXPECT_LT(changed.back(), offset + sizeof(T)) << name;
            EXPECT_EQ(R::FromBytes(bytes).*member, value) << name;
          }};
}

// Checks a string stored as a length byte followed by up to capacity characters, with no
// terminator. For offset 162 and capacity 40, byte 162 holds 40, the text fills 163 to 202, and
// the next field can start at 203.
template <class R> FieldCase Short(const char* name, std::string R::*member, size_t offset, size_t capacity) {
  return {name, [=] {
            R r;
            r.*member = "è" + std::string(capacity + 4, 'y');
            const auto bytes = r.ToBytes();
            EXPECT_EQ(bytes[offset], capacity) << name;
            EXPECT_EQ(bytes[offset + 1], 0xE8) << name;
            EXPECT_EQ(bytes[offset + capacity], 'y') << name;
            const auto changed = ChangedBytes<R>(bytes);
            EXPECT_EQ(changed.back(), offset + capacity) << name;
            // The accented letter counts as one stored character, so capacity - 1 of the y remain.
            EXPECT_EQ(R::FromBytes(bytes).*member, "è" + std::string(capacity - 1, 'y')) << name;
          }};
}

std::vector<FieldCase> AllFields() {
  using U = UserReference;
  using C = Config;
  using I = IdentityRecord;
  using S = ServiceRecord;
  using P = ProofDescriptor;
  using L = PriceListRecord;
  // The offsets are written out as numbers on purpose: taken from the record code, they would move
  // along with a mistake there. A new field needs a row here, with its offset, its full size
  // including the terminator, and a value that differs from the default.
  return {
      Text<CodeRecord>("Code", &CodeRecord::Code, 0, 26),
      Text<U>("FirstName", &U::FirstName, 0, 81),
      Text<U>("LastName", &U::LastName, 81, 81),
      Text<U>("Phone", &U::Phone, 162, 41),
      Text<U>("Mobile", &U::Mobile, 203, 41),
      Text<U>("Email", &U::Email, 244, 81),
      Text<U>("ServiceReference", &U::ServiceReference, 325, 161),
      Text<U>("IdentityName", &U::IdentityName, 486, 161),
      Number<VerInfo, int32_t>("Version", &VerInfo::Version, 0, -123456),
      Text<C>("Host", &C::Host, 0, 81),
      Text<C>("Port", &C::Port, 162, 6),
      Text<C>("User", &C::User, 168, 41),
      Text<C>("Password", &C::Password, 209, 31),
      Number<C, uint8_t>("Passive", &C::Passive, 241, 1),
      Text<I>("Title", &I::Title, 0, 81),
      Text<I>("ServerFolder", &I::ServerFolder, 81, 81),
      Text<I>("Code", &I::Code, 162, 21),
      Number<I, uint8_t>("OrdersSuspended", &I::OrdersSuspended, 183, 1),
      Number<I, uint8_t>("OrderMode", &I::OrderMode, 184, 1),
      Number<I, uint8_t>("PhotoBooks", &I::PhotoBooks, 185, 1),
      Number<I, int32_t>("Revision", &I::Revision, 186, 77),
      Text<BankInfo>("FirstText", &BankInfo::FirstText, 4, 102),
      Text<BankInfo>("SecondText", &BankInfo::SecondText, 106, 62),
      Number<UpdateRecord, int32_t>("Number", &UpdateRecord::Number, 0, 12),
      Text<UpdateRecord>("VersionText", &UpdateRecord::VersionText, 4, 9),
      Text<S>("Key", &S::Key, 0, 9),
      Text<S>("Number", &S::Number, 9, 6),
      Text<S>("Description", &S::Description, 15, 41),
      Number<S, uint8_t>("PhotoLists", &S::PhotoLists, 56, 1),
      Number<S, int32_t>("PhotoListCount", &S::PhotoListCount, 57, 25),
      Number<S, uint8_t>("Videos", &S::Videos, 61, 1),
      Number<S, double>("VideoPrice", &S::VideoPrice, 62, 19.9),
      Text<S>("TickerText", &S::TickerText, 70, 256),
      Text<S>("ServerFolder", &S::ServerFolder, 326, 81),
      Number<S, uint8_t>("PreviewDownloaded", &S::PreviewDownloaded, 407, 1),
      Text<S>("ThumbPackage", &S::ThumbPackage, 408, 21),
      Text<S>("PhotoPackage", &S::PhotoPackage, 429, 21),
      Short<P>("Root", &P::Root, 0, 80),
      Short<P>("Nome", &P::Nome, 81, 80),
      Short<P>("Numero", &P::Numero, 162, 40),
      Number<P, int64_t>("Size", &P::Size64, 203, 3'000'000'000LL),
      Number<P, uint8_t>("ImageOn", &P::ImageOn, 211, 1),
      Text<L>("CODFORMATO", &L::CODFORMATO, 0, 6),
      Text<L>("FORMATO", &L::FORMATO, 6, 51),
      Text<L>("DESCRIZIONE", &L::DESCRIZIONE, 57, 256),
      Number<L, int32_t>("PAGINE", &L::PAGINE, 313, 12),
      Number<L, int32_t>("FOTO", &L::FOTO, 317, 30),
      Number<L, uint8_t>("PREVIEW", &L::PREVIEW, 482, 1),
      Number<L, double>("PREZZO", &L::PREZZO, 483, 12.5),
      Number<ShippingCostRecord, double>("ShipCost", &ShippingCostRecord::ShipCost, 0, 7.5),
      Number<ShippingCostRecord, double>("SecondValue", &ShippingCostRecord::SecondValue, 8, 2.0),
  };
}

} // namespace

TEST(RecordLayouts, EveryFieldAtItsOffset) {
  for (const FieldCase& c : AllFields()) {
    SCOPED_TRACE(c.Name);
    c.Check();
  }
}

TEST(RecordLayouts, Sizes) {
  // The sizes leave no room for padding: IdentityRecord ends with a four-byte number at 186, which
  // gives 190, although that is not a multiple of four.
  EXPECT_EQ(CodeRecord::Size, 26u);
  EXPECT_EQ(UserReference::Size, 647u);
  EXPECT_EQ(VerInfo::Size, 12u);
  EXPECT_EQ(Config::Size, 476u);
  EXPECT_EQ(IdentityRecord::Size, 190u);
  EXPECT_EQ(BankInfo::Size, 168u);
  EXPECT_EQ(UpdateRecord::Size, 21u);
  EXPECT_EQ(ServiceRecord::Size, 450u);
  EXPECT_EQ(ProofDescriptor::Size, 212u);
  EXPECT_EQ(PriceListRecord::Size, 491u);
}

TEST(RecordLayouts, CarriedBytesSurviveARoundTrip) {
  std::array<uint8_t, Config::Size> raw{};
  for (size_t i = 0; i < raw.size(); ++i)
    raw[i] = static_cast<uint8_t>(0x41 + i % 26);
  raw[80] = raw[167] = raw[208] = raw[239] = 0; // terminators of the text fields
  Config c = Config::FromBytes(raw);
  c.Passive = 0;
  auto out = c.ToBytes();
  // Passive was changed on purpose, so its byte is put back before comparing. All other bytes must
  // return as read, including those between Host and Port that no row of the table covers.
  out[241] = raw[241];
  EXPECT_EQ(out, raw);

  std::array<uint8_t, UpdateRecord::Size> upd{};
  // Fills the eight bytes behind VersionText, which ends at offset 12.
  for (size_t i = 13; i < upd.size(); ++i)
    upd[i] = static_cast<uint8_t>(0xA0 + i);
  EXPECT_EQ(UpdateRecord::FromBytes(upd).ToBytes(), upd);
}

TEST(RecordLayouts, ShortStringLengthAboveCapacityIsClamped) {
  std::array<uint8_t, ProofDescriptor::Size> raw{};
  raw[162] = 255; // Numero claims 255 characters in a 40-character area
  std::memset(raw.data() + 163, 'n', 40);
  EXPECT_EQ(ProofDescriptor::FromBytes(raw).Numero, std::string(40, 'n'));
}

TEST(RecordLayouts, OrigineJoinsRootAndName) {
  ProofDescriptor d;
  d.Root = "scuola/2024";
  d.Nome = "00123.JPG";
  EXPECT_EQ(d.Origine(), "scuola/2024/00123.JPG");
}
