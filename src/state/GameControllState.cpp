/*
 * Clears the coin count and three flags, leaving the time scale alone.
 */
#include "state/GameControllState.h"

void GameControllState::ResetStatics() {
    coin = 0;
    pause = SaveMe = loadS = false;
}
