// The registry of the rules layer's modules.
#include "core/core_modules.h"

namespace spectra {

// Fills in whichever services the caller left empty, then makes each module the first time its
// accessor is called and returns that same object on later calls. Accessors call one another for
// what they need, so asking for the settings also makes the file manager. The destructor releases
// the file manager after the modules built on it.
CoreModules::CoreModules(CoreConfig config, CoreServices services)
    : config_(std::move(config)), services_(std::move(services)) {
    if (!services_.clock) services_.clock = std::make_unique<SystemClock>();
    if (!services_.random) {
        // The clock must be in place by now: the fallback generator is seeded from its seconds,
        // cut to 32 bits.
        services_.random =
            std::make_unique<MersenneRandom>(static_cast<std::uint32_t>(services_.clock->unixSeconds()));
    }
    if (!services_.log) services_.log = std::make_unique<DebugLog>();
    if (!services_.credentials) services_.credentials = std::make_unique<MemoryCredentialStore>();
}

// Modules hold references to the services, so they go first.
CoreModules::~CoreModules() {
    pendingResult_.reset();
    gameData_.reset();
    dictionary_.reset();
    settings_.reset();
    files_.reset();
}

FileManager& CoreModules::files() {
    if (!files_) files_ = std::make_unique<FileManager>(config_.documentRoot, config_.resourceRoot, log());
    return *files_;
}

GameSettings& CoreModules::settings() {
    if (!settings_)
        settings_ = std::make_unique<GameSettings>(files(), credentials(), log(), config_.deviceIdentifier);
    return *settings_;
}

PatternEngine& CoreModules::patternEngine() {
    if (!patternEngine_) patternEngine_ = std::make_unique<PatternEngine>();
    return *patternEngine_;
}

DictionaryHelper& CoreModules::dictionary() {
    if (!dictionary_) {
        dictionary_ = std::make_unique<DictionaryHelper>();
        // A failed read leaves the helper made but without its list, and later calls return it
        // without trying again.
        if (const auto text = files().LoadText(WordListName, Store::Resource)) dictionary_->Load(*text);
    }
    return *dictionary_;
}

WordDefinitions& CoreModules::definitions() {
    if (!definitions_) definitions_ = std::make_unique<WordDefinitions>(config_.resourceRoot / WordDefinitions::FileName);
    return *definitions_;
}

GameData& CoreModules::gameData() {
    if (!gameData_) gameData_ = std::make_unique<GameData>(files(), clock(), random());
    return *gameData_;
}

void CoreModules::discardGameData() {
    // References handed out earlier dangle from here on. The generator is not reseeded, so the
    // next game draws on from where this one stopped.
    gameData_.reset();
}

PendingResult& CoreModules::pendingResult() {
    if (!pendingResult_) pendingResult_ = std::make_unique<PendingResult>(files(), services_.clock.get());
    return *pendingResult_;
}

}  // namespace spectra
