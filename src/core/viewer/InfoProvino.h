#pragma once
// One proof of a proof package: its 212-byte descriptor under "DATA"/<Numero>.
#include "core/files/Records.h"

#include <cstdint>
#include <string>

namespace quorvi::viewer {

class TInfoProvino {
public:
  TInfoProvino() = default;
  explicit TInfoProvino(files::ProofDescriptor descriptor) : D_(std::move(descriptor)) {}

  // Texts longer than their area (80, 80 and 40 characters) keep what fits.
  const std::string& Root() const { return D_.Root; }
  void SetRoot(const std::string& value);
  const std::string& Nome() const { return D_.Nome; }
  void SetNome(const std::string& value);
  const std::string& Numero() const { return D_.Numero; }
  void SetNumero(const std::string& value);
  int64_t Size() const { return D_.Size64; }
  void SetSize(int64_t value) { D_.Size64 = value; }
  bool ImageOn() const { return D_.ImageOn != 0; }
  void SetImageOn(bool value) { D_.ImageOn = value ? 1 : 0; }
  // The server path of the full image: Root, "/" and Nome.
  std::string Origine() const { return D_.Origine(); }

  const files::ProofDescriptor& Descriptor() const { return D_; }

private:
  // Stores the text as the record would hold it.
  void Normalise();

  files::ProofDescriptor D_;
};

} // namespace quorvi::viewer
