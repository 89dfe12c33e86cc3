#pragma once
// What every loader returns: the thing it read, or a message that says what is wrong with which file, line or
// key. The caller logs the message once and carries on with a safe default (silence, a placeholder picture, an
// empty store); nothing that reads outside data throws at its caller or hands back a bare false.
//
//     Loaded<Recipe> recipe = parseRecipe(text, path);
//     if (!recipe) { logError("Audio: " + recipe.error); return AudioClip::silent(name); }
//     render(*recipe);
#include <optional>
#include <string>
#include <utility>

namespace korvalo {

// The failed side of a Loaded<T> of any T: `return LoadFailure{path + ": not a PNG file"};`.
struct LoadFailure {
    std::string error;
};

template <class T>
struct [[nodiscard]] Loaded {
    std::optional<T> value;  // set when the load worked
    // Otherwise what went wrong, naming the file (and line or key) it was read from. Empty only where there was
    // nothing to read and nothing to report: a cache without an entry for the key.
    std::string error;

    Loaded(T loaded) : value(std::move(loaded)) {}
    Loaded(LoadFailure failure) : error(std::move(failure.error)) {}

    explicit operator bool() const { return value.has_value(); }
    T& operator*() { return *value; }
    const T& operator*() const { return *value; }
    T* operator->() { return &*value; }
    const T* operator->() const { return &*value; }
};

// A load that yields nothing but success: a file written, a store filled in place.
struct Done {};
using LoadedDone = Loaded<Done>;

}  // namespace korvalo
