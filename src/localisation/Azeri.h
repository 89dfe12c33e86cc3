#pragma once
// The Azerbaijani texts of the string table LS.

namespace korvalo {

struct LanguageSet;

class Azeri {
  public:
    // Assigns every language entry of LS, the lists made anew.
    static void SetStringsToAzeri();
    // The set itself, every text checked when the game is compiled (tests compare the languages).
    static const LanguageSet& texts();
};

}  // namespace korvalo
