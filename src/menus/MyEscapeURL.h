#pragma once
// The escaping of the support e-mail's subject: form encoding in UTF-8 with every space as %20 instead of
// "+", which mail programs would show literally. A "+" typed in the text stays encoded as %2B.

#include <string>

namespace korvalo {

std::string MyEscapeURL(const std::string& url);

}  // namespace korvalo
