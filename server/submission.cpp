// Decoding a submission with the same caps as the game's own loaders.
#include "server/submission.h"

#include <openssl/evp.h>

#include "core/json_document.h"
#include "core/record_verifier.h"

namespace spectra::server {

// Takes a submission's JSON body apart into typed fields and makes the digest that serves as a
// game's key. decodeSubmission tests one field after another and returns at the first fault with
// error set and no submission; on success error is empty. Of gameData it checks only that it is an
// object. gameKey encodes the game and passes the text to digestKey, so both give the same key for
// the same encoding.
bool isMarket(std::int64_t market) {
    return market >= 0 && market <= 1000000;
}

DecodedSubmission decodeSubmission(std::string_view body) {
    const auto decoded = decodeDocument(body);
    if (!decoded || !decoded->is_object()) return {std::nullopt, "the body is not a JSON object"};
    const nlohmann::json& v = *decoded;
    const auto application = readInteger(v, "applicationId");
    if (!application || *application != APPLICATION_ID) return {std::nullopt, "applicationId must be 1"};
    const auto market = readInteger(v, "market");
    if (!market || !isMarket(*market)) return {std::nullopt, "market must be a whole number"};
    const auto device = readString(v, "deviceId");
    if (!device || !isPlainText(*device, MAX_DEVICE_ID_BYTES))
        return {std::nullopt, "deviceId must be a text of 1 to 128 bytes"};
    const auto name = readString(v, "name");
    if (!name) return {std::nullopt, "name must be a text"};
    // The category may be absent, but one that is present must be a text. Its value is not passed
    // on.
    if (const auto* category = findField(v, "category"); category && !category->is_string())
        return {std::nullopt, "category must be a text"};
    const auto* game = findField(v, "gameData");
    if (game == nullptr || !game->is_object()) return {std::nullopt, "gameData must be an object"};
    return {Submission{*device, *market, *name, *game}, {}};
}

std::string gameKey(const nlohmann::json& gameData) {
    // Objects keep their keys sorted, so member order on the wire does not change the key.
    return digestKey(encodeDocument(gameData));
}

std::string digestKey(std::string_view text) {
    // The buffer fits the largest digest; SHA-256 sets length to 32, so the key has 64 characters.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr);
    static constexpr char hex[] = "0123456789abcdef";
    std::string key;
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: the byte 0xA3 becomes "a3".
        key += hex[digest[i] >> 4];
        key += hex[digest[i] & 0x0F];
    }
    return key;
}

}  // namespace spectra::server
