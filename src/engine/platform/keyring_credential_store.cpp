// libsecret calls for the credential store; each secret is one keyring item found by its name.
#include "engine/platform/keyring_credential_store.h"

#include <libsecret/secret.h>

#include "engine/lazy_library.h"

namespace spectra::engine {

namespace {

// libsecret (with GLib and D-Bus behind it) is opened when a secret is first asked for.
#define SPECTRA_KEYRING_FUNCTIONS(X)                                                     \
    X(secret_service_get_sync)                                                           \
    X(secret_password_lookup_sync) X(secret_password_free) X(secret_password_store_sync) \
        X(secret_password_clear_sync) X(g_error_free) X(g_object_unref)

// Each pointer takes its type from the libsecret or GLib declaration, and the one list drives both
// the fields and their binding, so a new function is added only there.
struct Keyring {
#define SPECTRA_KEYRING_POINTER(f) decltype(&::f) f = nullptr;
    SPECTRA_KEYRING_FUNCTIONS(SPECTRA_KEYRING_POINTER)
#undef SPECTRA_KEYRING_POINTER
};

Keyring lib;

bool loadKeyring(DebugLog& log) {
    // One pointer answers for the whole table, since lib is assigned only after every function was
    // found.
    if (lib.secret_service_get_sync != nullptr) return true;
    static LazyLibrary library{"libsecret-1.so.0", "libsecret-1.so"};
    // Bound into a local table first, so a library lacking one function leaves lib untouched. The
    // chain of && stops binding at the first failure.
    Keyring found;
    bool all = library.open();
#define SPECTRA_KEYRING_BIND(f) all = all && library.bind(found.f, #f);
    SPECTRA_KEYRING_FUNCTIONS(SPECTRA_KEYRING_BIND)
#undef SPECTRA_KEYRING_BIND
    if (!all) {
        log.write("No keyring library (" + library.error() + ")");
        return false;
    }
    lib = found;
    return true;
}

const SecretSchema* credentialSchema() {
    // Static because callers get a pointer to it, which has to stay valid.
    static const SecretSchema schema = [] {
        SecretSchema s{};
        s.name = "org.spectratiles.Credential";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0].name = "name";
        s.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
        // A null name ends the attribute list.
        s.attributes[1].name = nullptr;
        return s;
    }();
    return &schema;
}

// Owns a GError so that every early return frees it.
struct ErrorSlot {
    GError* error = nullptr;
    ErrorSlot() = default;
    ErrorSlot(const ErrorSlot&) = delete;
    ErrorSlot& operator=(const ErrorSlot&) = delete;
    ~ErrorSlot() {
        if (error != nullptr) lib.g_error_free(error);
    }
    // GLib expects an empty slot on entry. connect() can use one slot for two calls because it
    // returns when the first yields no service.
    GError** out() { return &error; }
    std::string message() const { return error != nullptr ? error->message : "unknown error"; }
};

}  // namespace

std::unique_ptr<KeyringCredentialStore> KeyringCredentialStore::connect(DebugLog& log) {
    if (!loadKeyring(log)) return nullptr;
    ErrorSlot slot;
    SecretService* service = lib.secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, slot.out());
    if (service == nullptr) return nullptr;
    // Only the reference is given back; the password calls take no service argument.
    lib.g_object_unref(service);
    // The service object can exist without anyone behind it; a lookup proves someone answers.
    gchar* probe = lib.secret_password_lookup_sync(credentialSchema(), nullptr, slot.out(), "name",
                                                   "spectra.probe", nullptr);
    if (probe != nullptr) lib.secret_password_free(probe);
    // The probe normally finds nothing, which gives null without an error, so the error alone
    // decides.
    if (slot.error != nullptr) return nullptr;
    // The constructor is private, out of reach of make_unique.
    return std::unique_ptr<KeyringCredentialStore>(new KeyringCredentialStore(log));
}

std::optional<std::string> KeyringCredentialStore::get(std::string_view name) const {
    // Memory comes first: a secret the keyring refused is newer than whatever it may still hold
    // under that name.
    if (auto kept = refused_.get(name)) return kept;
    const std::string key(name);
    ErrorSlot slot;
    gchar* secret = lib.secret_password_lookup_sync(credentialSchema(), nullptr, slot.out(), "name",
                                                    key.c_str(), nullptr);
    if (secret == nullptr) {
        // Null without an error just means that nothing is stored under the name, so it is not
        // logged.
        if (slot.error != nullptr) log_.write("Keyring lookup failed: " + slot.message());
        return std::nullopt;
    }
    std::string value(secret);
    lib.secret_password_free(secret);
    return value;
}

bool KeyringCredentialStore::set(std::string_view name, std::string_view secret) {
    // A string_view need not end in a zero byte, which the C calls rely on, hence the copies.
    const std::string key(name);
    const std::string value(secret);
    const std::string label = "Spectra Tiles: " + key;
    ErrorSlot slot;
    const gboolean stored =
        lib.secret_password_store_sync(credentialSchema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                       value.c_str(), nullptr, slot.out(), "name", key.c_str(), nullptr);
    if (stored) {
        // The keyring now holds the newer secret; a copy left in memory would hide it from get().
        refused_.erase(name);
        return true;
    }
    log_.write("Keyring refused a secret (" + slot.message() + "); it is kept in memory for this run");
    // The result is the memory store's, so only the log tells the caller that the keyring refused.
    return refused_.set(name, secret);
}

bool KeyringCredentialStore::erase(std::string_view name) {
    // Removed from both places, and from memory even when the keyring then fails; otherwise get()
    // would still find it.
    refused_.erase(name);
    const std::string key(name);
    ErrorSlot slot;
    lib.secret_password_clear_sync(credentialSchema(), nullptr, slot.out(), "name", key.c_str(), nullptr);
    // Clearing reports false when nothing was there; only a real error is a failure.
    if (slot.error != nullptr) {
        log_.write("Keyring could not remove a secret: " + slot.message());
        return false;
    }
    return true;
}

std::unique_ptr<CredentialStore> openCredentialStore(DebugLog& log) {
    if (auto keyring = KeyringCredentialStore::connect(log)) return keyring;
    log.write("No keyring answers: secrets are kept in memory for this run only");
    return std::make_unique<MemoryCredentialStore>();
}

namespace {

// Forwards each call to the real store, which the first get, set or erase opens; that call bears
// the wait for the keyring.
class OnFirstUse final : public CredentialStore {
  public:
    explicit OnFirstUse(DebugLog& log) : log_(log) {}
    std::optional<std::string> get(std::string_view name) const override { return store().get(name); }
    bool set(std::string_view name, std::string_view secret) override { return store().set(name, secret); }
    bool erase(std::string_view name) override { return store().erase(name); }

  private:
    CredentialStore& store() const {
        // The choice is made once: after a fall back to memory, a keyring that appears later is
        // not used by this object.
        if (!store_) store_ = openCredentialStore(log_);
        return *store_;
    }
    // Kept by reference and used at the first call, so the log must outlive this store.
    DebugLog& log_;
    // Mutable because get() is const and may be the call that opens the store.
    mutable std::unique_ptr<CredentialStore> store_;
};

}  // namespace

std::unique_ptr<CredentialStore> openCredentialStoreOnFirstUse(DebugLog& log) {
    return std::make_unique<OnFirstUse>(log);
}

}  // namespace spectra::engine
