/*
 * Each text setter passes the whole descriptor through its byte form and back, so a shortened text
 * shows at once, before any save.
 */
#include "core/viewer/InfoProvino.h"

namespace quorvi::viewer {

void TInfoProvino::Normalise() {
  const auto bytes = D_.ToBytes();
  D_ = files::ProofDescriptor::FromBytes(bytes);
}

void TInfoProvino::SetRoot(const std::string& value) {
  D_.Root = value;
  Normalise();
}

void TInfoProvino::SetNome(const std::string& value) {
  D_.Nome = value;
  Normalise();
}

void TInfoProvino::SetNumero(const std::string& value) {
  D_.Numero = value;
  Normalise();
}

} // namespace quorvi::viewer
