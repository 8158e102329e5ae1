// Secrets kept in memory for the length of the run.
#include "core/credential_store.h"

namespace spectra {

std::optional<std::string> MemoryCredentialStore::get(std::string_view name) const {
    const auto it = secrets_.find(name);
    if (it == secrets_.end()) return std::nullopt;
    return it->second;
}

bool MemoryCredentialStore::set(std::string_view name, std::string_view secret) {
    secrets_.insert_or_assign(std::string(name), std::string(secret));
    return true;
}

bool MemoryCredentialStore::erase(std::string_view name) {
    const auto it = secrets_.find(name);
    if (it != secrets_.end()) secrets_.erase(it);
    return true;
}

}  // namespace spectra
