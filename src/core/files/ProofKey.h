#pragma once
// A proof's key (CHIAVE) as favourites, order lines and packages store it: the service
// number followed by the proof number, five characters each ("0001200345").
#include <cstddef>
#include <string>
#include <string_view>

namespace quorvi::files {

class ProofKey {
public:
  static constexpr std::size_t kServiceLength = 5;

  ProofKey(std::string service, std::string proof) : Service_(std::move(service)), Proof_(std::move(proof)) {}
  // A key shorter than a service number is all service and no proof.
  static ProofKey Parse(std::string_view key) {
    const std::size_t split = key.size() < kServiceLength ? key.size() : kServiceLength;
    return {std::string(key.substr(0, split)), std::string(key.substr(split))};
  }

  const std::string& Service() const { return Service_; }
  const std::string& Proof() const { return Proof_; }
  std::string Text() const { return Service_ + Proof_; }

private:
  std::string Service_, Proof_;
};

} // namespace quorvi::files
