/*
 * Keeps one process-wide set of the proofs being fetched, guarded by a mutex. TryTake and Take add
 * a key to it, the ProofClaim they return owns that entry, and ending or overwriting the claim
 * erases it and wakes the waiters. The package write lock is separate from this set.
 */
#include "core/viewer/ProofClaims.h"

#include "core/files/DataFile.h"
#include "core/files/Records.h"
#include "core/viewer/ProofImage.h"
#include "core/viewer/ProviniManager.h"

#include <array>
#include <condition_variable>
#include <set>

namespace quorvi::viewer {
namespace {

constexpr auto kClaimPoll = std::chrono::milliseconds(40);

struct Claims {
  std::mutex Lock;
  std::condition_variable Released;
  std::set<std::string> Held;
};

// Never freed: a claim may end while the process winds down.
Claims& AllClaims() {
  static auto* const claims = new Claims;
  return *claims;
}

std::string ClaimKey(const std::filesystem::path& package, const std::string& numero) {
  // Normalised as text only: a/./b and a/b give the same claim, a relative and an absolute path do
  // not. The line break keeps path and number apart.
  return package.lexically_normal().string() + '\n' + numero;
}

} // namespace

std::recursive_mutex& PackageWriteLock() {
  // Recursive because TProviniManager::StoreImage holds it while SaveCurrent takes it again.
  static auto* const lock = new std::recursive_mutex;
  return *lock;
}

bool ImageStoredOnDisk(const std::filesystem::path& package, const std::string& numero) {
  try {
    std::array<uint8_t, files::ProofDescriptor::Size> raw{};
    {
      files::TDataFile file(package, true);
      if (file.Read(kDescriptorSection, numero, raw) <= 0)
        return false;
    }
    return files::ProofDescriptor::FromBytes(raw).ImageOn != 0 && ReadProofJpeg(package, numero).has_value();
  } catch (const std::exception&) {
    return false;
  }
}

std::optional<ProofClaim> ProofClaim::TryTake(const std::filesystem::path& package, const std::string& numero) {
  Claims& claims = AllClaims();
  std::string key = ClaimKey(package, numero);
  const std::lock_guard lock(claims.Lock);
  if (!claims.Held.insert(key).second)
    return std::nullopt;
  return ProofClaim(std::move(key));
}

std::optional<ProofClaim> ProofClaim::Take(const std::filesystem::path& package, const std::string& numero,
                                           const std::function<bool()>& giveUp) {
  Claims& claims = AllClaims();
  std::string key = ClaimKey(package, numero);
  std::unique_lock lock(claims.Lock);
  while (claims.Held.count(key)) {
    if (giveUp) {
      // Asked without the lock: it may end a claim itself.
      lock.unlock();
      const bool stop = giveUp();
      lock.lock();
      if (stop)
        return std::nullopt;
      // The claim may have ended while the lock was open, its notification missed; without this
      // check the thread would wait for nothing.
      if (!claims.Held.count(key))
        break;
    }
    // The time limit makes sure giveUp is asked again even when no claim ends.
    claims.Released.wait_for(lock, kClaimPoll);
  }
  claims.Held.insert(key);
  return ProofClaim(std::move(key));
}

ProofClaim::ProofClaim(ProofClaim&& other) noexcept : Key_(std::move(other.Key_)) {
  // A moved-from string may hold anything, and only an empty key tells Release that there is
  // nothing to give back.
  other.Key_.clear();
}

ProofClaim& ProofClaim::operator=(ProofClaim&& other) noexcept {
  if (this != &other) {
    Release();
    Key_ = std::move(other.Key_);
    other.Key_.clear();
  }
  return *this;
}

ProofClaim::~ProofClaim() {
  Release();
}

void ProofClaim::Release() noexcept {
  if (Key_.empty())
    return;
  Claims& claims = AllClaims();
  {
    const std::lock_guard lock(claims.Lock);
    claims.Held.erase(Key_);
  }
  Key_.clear();
  // Waiters may want different proofs, so waking just one could wake the wrong one.
  claims.Released.notify_all();
}

} // namespace quorvi::viewer
