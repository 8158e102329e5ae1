// Loading the settings with their defaults, and the setters that write them back.
#include "core/game_settings.h"

#include <climits>

#include "core/file_access.h"
#include "core/json_document.h"
#include "core/record_verifier.h"

namespace spectra {
namespace {

using nlohmann::json;

// The upper bound is INT_MAX because countOf hands these numbers out as int.
bool isCount(const json& v) {
    return asInteger(v, 0, INT_MAX).has_value();
}

// A value of the wrong type counts as absent and takes the default, like a missing one.
template <class Valid>
void applyDefault(json& object, const char* key, Valid valid, const json& fallback) {
    // find is used rather than operator[], which would insert a null under a missing key.
    const auto it = object.find(key);
    // A stored null is replaced as well, so after this call the key holds a value that passed the
    // check, or the fallback.
    if (it != object.end() && !it->is_null() && valid(*it)) return;
    object[key] = fallback;
}

// For keys that have no default: a value that fails the check is erased, so that absent stays the
// one way to say "not known". A null goes too, since neither isBool nor isString accepts it.
void dropUnless(json& object, const char* key, bool (*valid)(const json&)) {
    const auto it = object.find(key);
    if (it != object.end() && !valid(*it)) object.erase(it);
}

bool isBool(const json& v) {
    return v.is_boolean();
}
bool isString(const json& v) {
    return v.is_string();
}
bool isHand(const json& v) {
    return v.is_string() && (v == "left" || v == "right");
}
bool isTabIndex(const json& v) {
    return asInteger(v, 1, 4).has_value();
}
// False is the default that load writes when there is no expiration; true means nothing here and
// is refused, while a number passes.
bool isExpiration(const json& v) {
    return (v.is_boolean() && !v.get<bool>()) || asNumber(v).has_value();
}

// At most maxBytes of the text, cut before a character that would not fit whole.
void cutToBytes(std::string& text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return;
    // text[end] is the first byte to be dropped. While it is a UTF-8 continuation byte (10xxxxxx),
    // a cut there would split a character, so end steps back to that character's lead byte, which
    // is dropped too. With maxBytes 2, "aé" (61 C3 A9) starts at A9, steps back to C3 and keeps
    // just "a".
    std::size_t end = maxBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
}

// The range given to readInteger makes the cast to int lossless; a missing or unusable number
// gives the fallback.
int countOf(const json& object, const char* key, int fallback) {
    const auto n = readInteger(object, key, 0, INT_MAX);
    return n ? static_cast<int>(*n) : fallback;
}

}  // namespace

GameSettings::GameSettings(FileManager& files, CredentialStore& credentials, DebugLog& log,
                           std::string deviceIdentifier)
    : files_(files), credentials_(credentials), log_(log) {
    // Runs in the body, once the references are bound: load reads through files_ and, when it
    // finds a token in the file, also uses credentials_ and may write to log_.
    load(deviceIdentifier);
}

// Brings record_ into a state the getters and setters can rely on: each key with a default is
// present with a usable value, and "social" is an object. The repairs are made in memory; unless a
// token was moved, they reach the file with the next setter that saves.
void GameSettings::load(const std::string& deviceIdentifier) {
    auto loaded = files_.LoadFile(FileName, true);
    // A missing file, or one whose top level is not an object, becomes an empty object, and the
    // lines below then fill in every default. Indexing an array or a number by key would throw.
    record_ = loaded && loaded->is_object() ? std::move(*loaded) : json::object();

    applyDefault(record_, "soundOn", isBool, false);
    applyDefault(record_, "shareBox", isBool, true);
    // Checked before the platform's id is considered, so an id of the wrong type is erased and
    // makes room for it.
    dropUnless(record_, "deviceId", isString);
    dropUnless(record_, "deviceIdIssued", isBool);
    if (!record_.contains("deviceId") && !deviceIdentifier.empty()) record_["deviceId"] = deviceIdentifier;
    // Has to come before the cut below: get_ref<std::string&> throws when the value is not a
    // string.
    applyDefault(record_, "playerName", isString, "");
    // Bounded as the name field bounds it: a file edited elsewhere could hold megabytes of name,
    // written back on every save.
    cutToBytes(record_["playerName"].get_ref<std::string&>(), MAX_PLAYER_NAME_BYTES);
    applyDefault(record_, "handPosition", isHand, "left");
    applyDefault(record_, "highScoreTabIndex", isTabIndex, 1);
    applyDefault(record_, "animateMenu", isBool, true);
    applyDefault(record_, "blink", isBool, true);
    applyDefault(record_, "rated", isBool, false);
    applyDefault(record_, "theme", isString, "blue");
    applyDefault(
        record_, "social", [](const json& v) { return v.is_object(); }, json::object());

    // Taken after the check above has made "social" an object; find and the defaults below depend
    // on that.
    json& s = record_["social"];
    // A token left in the file by an earlier version moves to the credential store.
    bool tokenMoved = false;
    if (const auto it = s.find("accessToken"); it != s.end()) {
        // An empty string must not reach storeToken, which would take it as an order to erase the
        // credential already in the store.
        if (it->is_string() && !it->get_ref<const std::string&>().empty()) {
            storeToken(it->get<std::string>());
            tokenMoved = true;
        }
        // Comes after storeToken has taken its copy, and before erase frees this buffer with the
        // text still in it.
        if (it->is_string()) wipe(it->get_ref<std::string&>());
        s.erase(it);
    }
    // Otherwise the token is read from the store when first asked for: the store may be slow to open.
    applyDefault(s, "accessTokenExpiration", isExpiration, false);
    // The id gets no default, unlike the other social keys: absent means that no account is known.
    dropUnless(s, "id", isString);
    applyDefault(s, "url", isString, "");
    applyDefault(s, "fbGames", isCount, 0);
    applyDefault(s, "guestLogin", isBool, true);
    applyDefault(s, "guestGames", isCount, 0);
    applyDefault(s, "loginPrompt", isCount, 10);
    applyDefault(record_, "firstLaunch", isBool, true);

    // The clear-text token must not stay on disk until some later change happens to save.
    if (tokenMoved) Save();
}

// The setters don't look at the result. After a failed write the new value still holds in memory,
// and the next save writes the whole record again.
bool GameSettings::Save() {
    return files_.SaveFile(FileName, record_);
}

json& GameSettings::social() {
    return record_["social"];
}
// operator[] on a const json must not be given a missing key, so this looks the key up and falls
// back to a static empty object, which outlives the returned reference.
const json& GameSettings::social() const {
    static const json none = json::object();
    const auto it = record_.find("social");
    return it != record_.end() && it->is_object() ? *it : none;
}

// A null value means "remove the key"; the optional setters pass json() for that. Each call writes
// the file, even when the value is unchanged.
void GameSettings::setTop(const char* key, json value) {
    if (value.is_null()) {
        record_.erase(key);
    } else {
        record_[key] = std::move(value);
    }
    Save();
}

void GameSettings::setSocial(const char* key, json value) {
    if (value.is_null()) {
        social().erase(key);
    } else {
        social()[key] = std::move(value);
    }
    Save();
}

void GameSettings::storeToken(const std::optional<std::string>& token) {
    // The old token's buffer is freed by the assignment; it goes blank first.
    if (accessToken_) wipe(*accessToken_);
    accessToken_ = token;
    // Also set when the token is cleared or the store refuses it; otherwise the next
    // getAccessToken would read the store and overwrite what was just set.
    tokenRead_ = true;
    if (token && !token->empty()) {
        if (!credentials_.set(AccessTokenCredential, *token))
            log_.write("Access token kept for this run only");
    } else {
        // An absent token and an empty one both end here, so no empty credential is stored.
        credentials_.erase(AccessTokenCredential);
    }
}

// Sets the given value; despite the name, it does not flip the stored one.
void GameSettings::ToggleSound(bool value) {
    setTop("soundOn", value);
}
bool GameSettings::getIsSoundOn() const {
    // The fallback repeats the default in load. The two must be changed together, here and in the
    // other getters.
    return readBool(record_, "soundOn").value_or(false);
}
void GameSettings::ToggleShareBox(bool value) {
    setTop("shareBox", value);
}
bool GameSettings::getShareBox() const {
    return readBool(record_, "shareBox").value_or(true);
}

void GameSettings::ToggleHandPosition(std::string_view value) {
    if (value == "left" || value == "right") setTop("handPosition", std::string(value));
}
std::string GameSettings::getHandPosition() const {
    return readString(record_, "handPosition").value_or("left");
}

void GameSettings::setFirstLaunch(bool value) {
    setTop("firstLaunch", value);
}
bool GameSettings::getFirstLaunch() const {
    return readBool(record_, "firstLaunch").value_or(true);
}
void GameSettings::SetPlayerName(std::string_view value) {
    std::string name(value);
    // The limit counts bytes, not characters, and is the same one load applies, so a name saved
    // here is not shortened at the next start.
    cutToBytes(name, MAX_PLAYER_NAME_BYTES);
    setTop("playerName", name);
}
std::string GameSettings::getPlayerName() const {
    return readString(record_, "playerName").value_or("");
}

void GameSettings::SetHighScoreTabIndex(int value) {
    if (value >= 1 && value <= 4) setTop("highScoreTabIndex", value);
}
int GameSettings::getHighscoreTabIndex() const {
    // The 1..4 range is not checked here; it rests on load and the setter.
    return countOf(record_, "highScoreTabIndex", 1);
}

void GameSettings::SetAnimateMenu(bool value) {
    setTop("animateMenu", value);
}
bool GameSettings::getAnimateMenu() const {
    return readBool(record_, "animateMenu").value_or(true);
}
void GameSettings::SetBlinkAnimation(bool value) {
    setTop("blink", value);
}
bool GameSettings::getBlinkAnimation() const {
    return readBool(record_, "blink").value_or(true);
}
void GameSettings::SetRateClicked() {
    setTop("rated", true);
}
bool GameSettings::getRateClicked() const {
    return readBool(record_, "rated").value_or(false);
}

void GameSettings::setDeviceId(std::optional<std::string> value) {
    if (value) {
        // The flag is changed in memory first and setTop does the saving, so the id and its flag
        // go to disk in the same write.
        record_["deviceIdIssued"] = true;
    } else {
        record_.erase("deviceIdIssued");
    }
    setTop("deviceId", value ? json(*value) : json());
}
bool GameSettings::deviceIdIssued() const {
    return readBool(record_, "deviceIdIssued").value_or(false) && getDeviceId().has_value();
}
std::optional<std::string> GameSettings::getDeviceId() const {
    return readString(record_, "deviceId");
}

void GameSettings::SetTheme(std::string_view value) {
    setTop("theme", std::string(value));
}
std::string GameSettings::getTheme() const {
    return readString(record_, "theme").value_or("blue");
}

void GameSettings::setAccessToken(std::optional<std::string> value) {
    // The token never enters record_; the Save that follows writes the record without it.
    storeToken(value);
    Save();
}
std::optional<std::string> GameSettings::getAccessToken() const {
    if (!tokenRead_) {
        // A store without a token gives "", which is remembered too, so the store is asked at most
        // once. After setAccessToken with no value the result is absent instead: callers must take
        // both as "no token".
        accessToken_ = credentials_.get(AccessTokenCredential).value_or("");
        tokenRead_ = true;
    }
    return accessToken_;
}

void GameSettings::setAccessTokenExpiration(std::optional<double> value) {
    // With no value the key is removed, and the next load puts false in its place.
    setSocial("accessTokenExpiration", value ? json(*value) : json());
}
std::optional<double> GameSettings::getAccessTokenExpiration() const {
    return readNumber(social(), "accessTokenExpiration");
}

void GameSettings::setFacebookID(std::optional<std::string> value) {
    setSocial("id", value ? json(*value) : json());
}
std::optional<std::string> GameSettings::getFacebookID() const {
    return readString(social(), "id");
}
void GameSettings::setPictureUrl(std::optional<std::string> value) {
    // Clearing removes the key, but the next load restores it as "", whereas a cleared id stays
    // absent.
    setSocial("url", value ? json(*value) : json());
}
std::optional<std::string> GameSettings::getPictureUrl() const {
    return readString(social(), "url");
}

void GameSettings::setFBGames(int value) {
    setSocial("fbGames", value);
}
int GameSettings::getFBGames() const {
    return countOf(social(), "fbGames", 0);
}
void GameSettings::setGuestLogin(bool value) {
    setSocial("guestLogin", value);
}
bool GameSettings::getGuestLogin() const {
    return readBool(social(), "guestLogin").value_or(true);
}
void GameSettings::setGuestGames(int value) {
    setSocial("guestGames", value);
}
int GameSettings::getGuestGames() const {
    return countOf(social(), "guestGames", 0);
}
void GameSettings::setLoginPrompt(int value) {
    setSocial("loginPrompt", value);
}
int GameSettings::getLoginPrompt() const {
    return countOf(social(), "loginPrompt", 10);
}

void GameSettings::incrementFBGames() {
    const int old = getFBGames();
    log_.write("Settings Facebook Games Value: " + std::to_string(old) + " + 1.");
    // Stays at INT_MAX, since adding 1 there would be signed overflow. An unreadable count was
    // read as 0 and so becomes 1.
    setSocial("fbGames", old < INT_MAX ? old + 1 : old);
}

void GameSettings::incrementGuestGames() {
    const int old = getGuestGames();
    log_.write("Setting Guest Games Value: " + std::to_string(old) + " + 1.");
    setSocial("guestGames", old < INT_MAX ? old + 1 : old);
}

}  // namespace spectra
