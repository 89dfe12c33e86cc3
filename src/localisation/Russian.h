#pragma once
// The Russian texts of the string table LS.

namespace korvalo {

struct LanguageSet;

class Russian {
  public:
    // Assigns every language entry of LS, the lists made anew.
    static void SetStringsToRus();
    // The set itself, every text checked when the game is compiled (tests compare the languages).
    static const LanguageSet& texts();
};

}  // namespace korvalo
