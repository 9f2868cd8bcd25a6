#pragma once

// The game's rule inside the health component: every character death is counted, and the third
// death of the current level-2 attempt ends that level.
class DeathCounter {
public:
    // Deaths counted since program start or since the last level-2 attempt began.
    static inline int Death = 0;

    // The death hook: counts the death and, in level 2, calls completeL2 on the third.
    static void OnDeath();
    // Installs OnDeath as the health component's death hook, and the count's restart at each
    // attempt at level 2 into the gameplay controller.
    static void Install();
};
