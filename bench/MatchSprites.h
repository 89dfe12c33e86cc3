#pragma once
// The pictures of a match with their world sizes, and how many of each a busy frame shows: two teams of
// figures with hands and feet, flippers, the ball with its glow, and sparks; 200 sprites. The drawing
// benchmarks share it so that their figures compare.

namespace korvalo::bench {

struct SpriteKind {
    const char* picture;  // under assets/art
    float width, height;  // world units
    int count;
};
constexpr SpriteKind kMatchSprites[] = {
    {"player_body.svg", 0.9f, 0.6f, 22},  {"player_hand.svg", 0.24f, 0.28f, 44},
    {"player_foot.svg", 0.2f, 0.34f, 44}, {"flipper.svg", 1.9f, 0.45f, 2},
    {"ball_level1.svg", 0.6f, 0.6f, 1},   {"ball_glow.svg", 1.2f, 1.2f, 7},
    {"spark.svg", 0.3f, 0.3f, 80},
};

}  // namespace korvalo::bench
