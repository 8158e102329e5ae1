// Secrets in the desktop keyring (the Secret Service, through libsecret), or in memory for the run
// where no keyring answers. Never in a plain file.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/credential_store.h"
#include "core/debug_log.h"

namespace spectra::engine {

class KeyringCredentialStore final : public CredentialStore {
  public:
    // Null when no Secret Service answers on the session bus.
    static std::unique_ptr<KeyringCredentialStore> connect(DebugLog& log);

    std::optional<std::string> get(std::string_view name) const override;
    bool set(std::string_view name, std::string_view secret) override;
    bool erase(std::string_view name) override;

  private:
    explicit KeyringCredentialStore(DebugLog& log) : log_(log) {}

    DebugLog& log_;
    // A secret the keyring would not take (a locked keyring, a refused prompt) lives here for the run.
    MemoryCredentialStore refused_;
};

// The keyring where one answers, else memory only; says which in the debug log when it is memory.
std::unique_ptr<CredentialStore> openCredentialStore(DebugLog& log);
// The same, opened at its first use: reaching the keyring starts a session bus, which a launch
// need not wait for.
std::unique_ptr<CredentialStore> openCredentialStoreOnFirstUse(DebugLog& log);

}  // namespace spectra::engine
