// The registry of the rules layer, owned by the game context: the store roots and the injected
// services; each module is made the first time it is asked for and kept for the run, except
// GameData, which the menu drops before every new game. Every module is still an ordinary class:
// tests build modules from their constructors, or a whole fresh registry of their own.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "core/clock.h"
#include "core/credential_store.h"
#include "core/debug_log.h"
#include "core/dictionary_helper.h"
#include "core/file_manager.h"
#include "core/game_data.h"
#include "core/game_settings.h"
#include "core/pattern_engine.h"
#include "core/pending_result.h"
#include "core/random_source.h"
#include "core/word_definitions.h"

namespace spectra {

struct CoreConfig {
    std::filesystem::path documentRoot;
    std::filesystem::path resourceRoot;
    std::string deviceIdentifier;  // the platform's; empty when it has none
};

struct CoreServices {
    // Any left empty gets the plain one: system clock, Mersenne twister, silent log, memory-only secrets.
    std::unique_ptr<Clock> clock;
    std::unique_ptr<RandomSource> random;
    std::unique_ptr<DebugLog> log;
    std::unique_ptr<CredentialStore> credentials;
};

class CoreModules {
  public:
    static constexpr std::string_view WordListName = "dictionary/en-us.txt";

    explicit CoreModules(CoreConfig config, CoreServices services = {});
    ~CoreModules();
    CoreModules(const CoreModules&) = delete;
    CoreModules& operator=(const CoreModules&) = delete;

    const CoreConfig& config() const { return config_; }
    const Clock& clock() const { return *services_.clock; }
    RandomSource& random() { return *services_.random; }
    DebugLog& log() { return *services_.log; }
    CredentialStore& credentials() { return *services_.credentials; }

    FileManager& files();
    GameSettings& settings();
    PatternEngine& patternEngine();

    // Made (and its word list read from the resource store) on first use; loaded() tells whether
    // the list could be read.
    DictionaryHelper& dictionary();
    bool hasDictionary() const { return dictionary_ != nullptr; }
    // What the words mean; its file is read on the first look-up, not here.
    WordDefinitions& definitions();

    // The running game; a fresh one in the initial state after discardGameData().
    GameData& gameData();
    bool hasGameData() const { return gameData_ != nullptr; }
    void discardGameData();

    // A finished game's result until the player submits it or lets it go; kept for the run.
    PendingResult& pendingResult();

  private:
    CoreConfig config_;
    CoreServices services_;
    std::unique_ptr<FileManager> files_;
    std::unique_ptr<GameSettings> settings_;
    std::unique_ptr<PatternEngine> patternEngine_;
    std::unique_ptr<DictionaryHelper> dictionary_;
    std::unique_ptr<WordDefinitions> definitions_;
    std::unique_ptr<GameData> gameData_;
    std::unique_ptr<PendingResult> pendingResult_;
};

}  // namespace spectra
