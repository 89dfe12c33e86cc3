#pragma once
// The English texts of the string table LS.

namespace korvalo {

class English {
  public:
    // Assigns every language entry of LS, arrays made anew.
    static void SetStringsToEng();
};

}  // namespace korvalo
