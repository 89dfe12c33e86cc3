#pragma once
// The Russian texts of the string table LS.

namespace korvalo {

class Russian {
  public:
    // Assigns every language entry of LS, arrays made anew.
    static void SetStringsToRus();
};

}  // namespace korvalo
