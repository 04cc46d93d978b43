// The one seedable random generator of a World (--seed).
#pragma once
#include <cstdint>
#include <random>

namespace platform {

class Random {
public:
    explicit Random(uint64_t seed = 1) : gen_(seed) {}
    void seed(uint64_t s) { gen_.seed(s); }
    // Whole number in [low, high); low when high <= low.
    int range(int low, int high) {
        if (high <= low) return low;
        return std::uniform_int_distribution<int>(low, high - 1)(gen_);
    }
    // Float in [low, high].
    float range(float low, float high) {
        if (high <= low) return low;
        return std::uniform_real_distribution<float>(low, high)(gen_);
    }
    float value() { return range(0.0f, 1.0f); }

private:
    std::mt19937_64 gen_;
};

} // namespace platform
