// The base of every screen of the game: its name (NAME in each screen class) and what a visit to it
// is handed (Params, a plain struct of its own; NoParams for a screen that is handed nothing).
#pragma once

#include "engine/scenes.h"

namespace spectra::scenes {

struct NoParams {};

template <class P = NoParams>
class Screen : public engine::Scene {
  public:
    using Params = P;

  protected:
    // What this visit was handed: in place before create() on the first visit and before
    // show(Will) on every later one.
    const Params& params() const { return params_; }

  private:
    friend class Navigator;
    Params params_{};
};

}  // namespace spectra::scenes
