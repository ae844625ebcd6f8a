#pragma once
// The record layouts of the order file (NUMORDINE.epo), the file the studio's processing
// reads: one packed, fixed-size record per database row, fields named as the columns.
// The writer and the reader share these tables, so the two cannot drift apart.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quorvi::orders {

// int32 and double are little-endian; a date is a double of days since 30 December 1899;
// bool is one byte; a text is a length byte and at most Capacity bytes of UTF-8.
enum class FieldType { Int32, Double, Date, Bool, Text };

struct FieldLayout {
  const char* Name;
  size_t Offset;
  FieldType Type;
  size_t Capacity = 0; // texts only
};

struct RecordLayout {
  const char* Name; // what the record is, for readers ("order", "print", ...)
  size_t Size;
  std::span<const FieldLayout> Fields;
};

extern const RecordLayout kOrderRecord;     // "ORDINE"/"Data"
extern const RecordLayout kPrintRecord;     // "STAMPE"/"ST_nnn"
extern const RecordLayout kBookRecord;      // "FOTOLIBRI"/"FL_001"
extern const RecordLayout kBookPhotoRecord; // "FOTOL_FL_001"/"FO_nnn"
extern const RecordLayout kListPhotoRecord; // "LISTAFOTO"/"LF_nnn"
extern const RecordLayout kSpecialRecord;   // "SPECIAL"/"SP_nnn"
extern const RecordLayout kVideoRecord;     // "VIDEO"/"VI_nnn"
extern const RecordLayout kAccessoryRecord; // "ACCESSORI"/"AC_nnn"
extern const RecordLayout kCustomerRecord;  // "ANAGRAFICA"/"Data"
// "RITAGLI"/the line's key ("ST_nnn", "SP_nnn"): how a print of a sized format is framed,
// the crop in the pixels of the proof the customer framed on and that proof's size.
// Records are found by key, so a reader that does not know the section passes it by.
extern const RecordLayout kFrameRecord;
inline constexpr const char* kFrameSection = "RITAGLI";

inline constexpr const char* kBookKey = "FL_001";
inline constexpr const char* kBookPhotoSection = "FOTOL_FL_001";

// The layout of a section of the file; nullptr for a section the file never holds.
const RecordLayout* LayoutOfSection(std::string_view section);

// The key of the n-th row of a kind (from 1): the prefix and n with at least three
// digits ("ST_001", "ST_1000").
std::string RowKey(std::string_view prefix, int n);

// At most `capacity` bytes of a UTF-8 text, never ending inside a character.
std::string_view CutUtf8(std::string_view text, size_t capacity);

} // namespace quorvi::orders
