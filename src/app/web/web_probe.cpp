// The test page's probe (probe.html only; the player's page has none): tells a browser test where a
// named object or a text is on the page, which screen shows, how many frames were drawn, and which word
// the computer player would lay next, so the test can play a whole game by real clicks; and it runs
// web requests of given limits for the test of the browser's HTTP client. It never plays or changes
// the game.
#include "app/web/web_probe.h"

#include <SDL.h>
#include <emscripten.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/auto_player.h"
#include "engine/harness.h"
#include "engine/net/http_client.h"
#include "services/score_manager.h"

namespace spectra::app::web {
namespace {

struct Probe {
    engine::App* app = nullptr;
    scenes::GameContext* context = nullptr;
    std::unique_ptr<AutoPlayer> player;
    std::string answer;
    // Requests a test asked for, each on a client of its own limits, pumped every frame like the game's.
    std::vector<std::unique_ptr<engine::HttpClient>> clients;
    std::vector<engine::Subscription> requests;  // held, so every fetch is answered
    nlohmann::json fetched = nlohmann::json::array();
    engine::Subscription pumping;
    std::uint64_t loops = 0;  // turns of the game's loop, drawn or not
};

Probe& probe() {
    static Probe p;
    return p;
}

// How opaque the object is as drawn (0 when it or a group it is in is hidden); a disabled control is
// drawn at less than 1.
float opacity(const engine::DisplayObject& object) {
    float alpha = 1;
    for (const engine::DisplayObject* o = &object; o != nullptr; o = o->parent()) {
        if (!o->isVisible) return 0;
        alpha *= o->alpha;
    }
    return alpha;
}

// On the screen; a control that is not drawn but takes touches (isHitTestable) counts as shown when
// its groups are.
bool shown(const engine::DisplayObject& object) {
    if (object.isHitTestable && object.alpha <= 0)
        return object.isVisible && (object.parent() == nullptr || opacity(*object.parent()) > 0);
    return opacity(object) > 0;
}

// A screen left behind keeps its objects, so a name can be on more than one: the one shown wins.
engine::DisplayObject* findShown(engine::DisplayObject& object, std::string_view name) {
    if (object.name == name && shown(object)) return &object;
    if (auto* group = dynamic_cast<engine::Group*>(&object))
        for (std::size_t i = 0; i < group->numChildren(); ++i)
            if (engine::DisplayObject* found = findShown(group->child(i), name)) return found;
    return nullptr;
}

// The object's box in CSS pixels from the canvas's top-left corner.
nlohmann::json boxOf(const engine::DisplayObject& object) {
    engine::App& app = *probe().app;
    const engine::Bounds b = object.contentBounds();
    int windowW = 0, windowH = 0, outputW = 0, outputH = 0;
    SDL_GetWindowSize(app.window(), &windowW, &windowH);
    SDL_GetRendererOutputSize(app.renderer(), &outputW, &outputH);
    const float sx = outputW > 0 ? static_cast<float>(windowW) / static_cast<float>(outputW) : 1;
    const float sy = outputH > 0 ? static_cast<float>(windowH) / static_cast<float>(outputH) : 1;
    const engine::Vec2 topLeft = app.letterbox().toPixels({b.xMin, b.yMin});
    const engine::Vec2 bottomRight = app.letterbox().toPixels({b.xMax, b.yMax});
    return {{"x", topLeft.x * sx},
            {"y", topLeft.y * sy},
            {"w", (bottomRight.x - topLeft.x) * sx},
            {"h", (bottomRight.y - topLeft.y) * sy},
            {"shown", shown(object)},
            {"opacity", opacity(object)}};
}

nlohmann::json bestMove() {
    Probe& p = probe();
    if (!p.player) {
        const auto words = p.context->files().LoadText("dictionary/en-us.txt", Store::Resource);
        if (!words) return nullptr;
        p.player = std::make_unique<AutoPlayer>(*words);
    }
    const GameData& game = p.context->gameData();
    const auto move = p.player->FindBestMove(game.Data.TileStacks, game.SiteString);
    if (!move) return nullptr;
    return {{"word", move->word}, {"stacks", move->stacks}, {"score", move->score}};
}

// {"url", "connectMs", "totalMs", "maxBytes"}: a GET whose outcome "fetched" lists once it is in.
nlohmann::json startFetch(const std::string& argument) {
    Probe& p = probe();
    const auto request = nlohmann::json::parse(argument, nullptr, false);
    if (request.is_discarded() || !request.contains("url")) return nullptr;
    engine::HttpOptions options;
    options.connectTimeout = std::chrono::milliseconds(request.value("connectMs", 10'000));
    options.totalTimeout = std::chrono::milliseconds(request.value("totalMs", 30'000));
    options.maxReplyBytes = request.value("maxBytes", std::size_t{1024 * 1024});
    p.clients.push_back(std::make_unique<engine::HttpClient>(options));
    const std::size_t index = p.fetched.size();
    p.fetched.push_back({{"calls", 0}});
    p.requests.push_back(p.clients.back()->get(request["url"].get<std::string>(), {}, [index](const engine::HttpResponse& reply) {
        nlohmann::json& entry = probe().fetched[index];
        entry["calls"] = entry["calls"].get<int>() + 1;
        entry["isError"] = reply.isError;
        entry["status"] = reply.status;
        entry["bytes"] = reply.body.size();
        entry["error"] = reply.errorMessage;
    }));
    return index;
}

nlohmann::json answer(const std::string& command, const std::string& argument) {
    Probe& p = probe();
    if (command == "scene") return p.context->scenes().current();
    // A screen change is fading: the game takes no input until it ends.
    if (command == "fading") return p.context->scenes().isTransitioning();
    if (command == "bounds") {
        engine::DisplayObject* object = p.app->root().findByName(argument);
        return object ? boxOf(*object) : nlohmann::json(nullptr);
    }
    if (command == "shown") {
        engine::DisplayObject* object = findShown(p.app->root(), argument);
        return object ? boxOf(*object) : nlohmann::json(nullptr);
    }
    if (command == "text") {
        for (engine::Text* text : engine::textObjectsUnder(p.app->root()))
            if (text->text() == argument && shown(*text)) return boxOf(*text);
        return nullptr;
    }
    if (command == "move") return bestMove();
    // Games kept for the service, and submissions on their way.
    if (command == "unsent") {
        auto& scores = p.context->scoreManager();
        return {{"kept", scores.unsent()}, {"sending", scores.pending()}};
    }
    if (command == "frames") return p.app->framesRendered();
    if (command == "loops") return p.loops;
    if (command == "renderer") {
        SDL_RendererInfo info{};
        if (SDL_GetRendererInfo(p.app->renderer(), &info) != 0 || info.name == nullptr) return nullptr;
        return std::string(info.name);
    }
    if (command == "fetch") return startFetch(argument);
    if (command == "fetched") return p.fetched;
    if (command == "game") {
        const GameData& game = p.context->gameData();
        return {{"score", game.Data.Public.TotalScore}, {"words", game.Data.Public.Statistics.TotalWords},
                {"word", [&game] {
                     std::string word;
                     for (const WordTile& tile : game.Word) word += tile.character;
                     return word;
                 }()}};
    }
    return nullptr;
}

// clang-format off
EM_JS(void, exposeProbe, (), {
    Module.probe = (command, argument) => {
        const pass = (text) => {
            const size = lengthBytesUTF8(text) + 1;
            const ptr = _malloc(size);
            stringToUTF8(text, ptr, size);
            return ptr;
        };
        const c = pass(command), a = pass(argument || "");
        const result = JSON.parse(UTF8ToString(_spectraProbe(c, a)));
        _free(c);
        _free(a);
        if (result && typeof result === "object" && "x" in result) {
            const canvas = Module.canvas.getBoundingClientRect();
            result.x += canvas.left;
            result.y += canvas.top;
        }
        return result;
    };
});
// clang-format on

}  // namespace

void installProbe(engine::App& app, scenes::GameContext& context) {
    probe().app = &app;
    probe().context = &context;
    probe().pumping = app.addFrameListener([](double) {
        ++probe().loops;
        for (auto& client : probe().clients) client->pump();
    });
    exposeProbe();
}

}  // namespace spectra::app::web

extern "C" EMSCRIPTEN_KEEPALIVE const char* spectraProbe(const char* command, const char* argument) {
    auto& p = spectra::app::web::probe();
    p.answer = spectra::app::web::answer(command, argument).dump();
    return p.answer.c_str();
}
