#pragma once
// The Azerbaijani texts of the string table LS.

namespace korvalo {

class Azeri {
  public:
    // Assigns every language entry of LS, arrays made anew.
    static void SetStringsToAzeri();
};

}  // namespace korvalo
