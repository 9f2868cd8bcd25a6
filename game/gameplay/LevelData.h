#pragma once

// The times and places the levels are built on, in one table: the controller's sequences wait
// these times, and the scene generators read the same table, so the cut-scenes last as long as
// the waits and the city is laid out round the spawn point.
//
// scripts/gen-gameplay-scene.py and scripts/gen-levels.py read this file: keep each entry a
// `static constexpr` number or `{...}` list of numbers on one line.
struct LevelData {
    // Where the vehicle chosen in the garage is placed at scene start (world position).
    static constexpr float Spawn[] = {-935.04f, 33.33f, -306.8337f};
    // Seconds each level's start cut-scene runs, levels 1 to 5.
    static constexpr double StartCutScene[] = {30, 44, 41, 64.43, 38};
    // Level 1 only: seconds the vehicle then stands at the cut-scene marker.
    static constexpr double Level1MarkerWait = 9;
    // Seconds each level's end cut-scene runs before the complete panel, levels 1 to 5.
    static constexpr double EndCutScene[] = {13, 7, 5, 4, 4};
};
