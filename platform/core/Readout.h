// Readout<T>: run-time state a component shows through a described field (for scenario queries
// and dumps) that the level designer cannot set. Reading it from a file is an error, and a copy
// of the object starts with a fresh value instead of the original's state.
#pragma once
#include "platform/core/FieldCodec.h"

namespace platform {

template <class T> struct Readout {
    T value{};

    Readout() = default;
    Readout(const Readout&) : value{} {}
    Readout& operator=(const Readout&) { return *this; } // copies do not inherit state
    Readout& operator=(const T& v) {
        value = v;
        return *this;
    }
    operator const T&() const { return value; }
};

template <class T> struct FieldCodec<Readout<T>> {
    static void read(const Json&, Readout<T>&, LoadContext& c) { c.fail("this value is set by the game, not the scene"); }
    static Json write(const Readout<T>& v) { return FieldCodec<T>::write(v.value); }
};

} // namespace platform
