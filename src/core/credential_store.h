// Protected storage for secrets such as the social-network access token. The engine supplies the
// keyring-backed one; the in-memory one serves where no keyring is reachable, and in tests.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace spectra {

class CredentialStore {
  public:
    virtual ~CredentialStore() = default;
    virtual std::optional<std::string> get(std::string_view name) const = 0;
    // False when the secret could not be stored.
    virtual bool set(std::string_view name, std::string_view secret) = 0;
    // Removing a secret that is not there is not a failure.
    virtual bool erase(std::string_view name) = 0;
};

class MemoryCredentialStore final : public CredentialStore {
  public:
    std::optional<std::string> get(std::string_view name) const override;
    bool set(std::string_view name, std::string_view secret) override;
    bool erase(std::string_view name) override;

  private:
    std::map<std::string, std::string, std::less<>> secrets_;
};

}  // namespace spectra
