#pragma once
// Where text sits inside its rectangle.

namespace korvalo {

enum class TextAlign { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
                       LowerCenter, LowerRight };

}  // namespace korvalo
