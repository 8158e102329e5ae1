// The seedable uniform generator behind the deal, the drop-site drawing and the digit strings.
#pragma once

#include <cstdint>
#include <random>

namespace spectra {

class RandomSource {
  public:
    virtual ~RandomSource() = default;
    virtual void seed(std::uint32_t value) = 0;
    // Uniform in [0, 1).
    virtual double real() = 0;
    // Uniform whole number in 1..n; 1 when n is below 1.
    virtual int whole(int n) = 0;
};

// Mersenne twister with our own mapping to reals and ranges, so that one seed gives the same game
// on every standard library (the std distributions are free to differ between them).
class MersenneRandom final : public RandomSource {
  public:
    explicit MersenneRandom(std::uint32_t initialSeed = 5489u) : engine_(initialSeed) {}
    void seed(std::uint32_t value) override { engine_.seed(value); }
    double real() override;
    int whole(int n) override;

  private:
    std::mt19937 engine_;
};

}  // namespace spectra
