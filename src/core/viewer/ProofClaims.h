#pragma once
// Who is fetching which proof: the whole-service download runs beside the single view's
// fetch on demand, and a proof is fetched by one of them at a time. Writes to a proof
// package are also taken one at a time, whoever makes them; reads may run beside them.
//
// Threading: every call may come from any thread.
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace quorvi::viewer {

// Held around every write of a proof package (an image and its descriptor together).
std::recursive_mutex& PackageWriteLock();

// Whether "IMAGE"/numero of the package is stored whole: its descriptor has ImageOn and
// the image inflates. A damaged package or image counts as not stored; never throws.
bool ImageStoredOnDisk(const std::filesystem::path& package, const std::string& numero);

// The right to fetch one proof of one package, until the object ends.
class ProofClaim {
public:
  // Nothing when someone else holds it.
  static std::optional<ProofClaim> TryTake(const std::filesystem::path& package, const std::string& numero);
  // Waits while someone else holds it; nothing when `giveUp` (asked every few tens of
  // milliseconds) says so first.
  static std::optional<ProofClaim> Take(const std::filesystem::path& package, const std::string& numero,
                                        const std::function<bool()>& giveUp = {});
  ProofClaim(ProofClaim&& other) noexcept;
  ProofClaim& operator=(ProofClaim&& other) noexcept;
  ProofClaim(const ProofClaim&) = delete;
  ProofClaim& operator=(const ProofClaim&) = delete;
  ~ProofClaim();

private:
  explicit ProofClaim(std::string key) : Key_(std::move(key)) {}
  void Release() noexcept;
  std::string Key_; // empty once moved from
};

} // namespace quorvi::viewer
