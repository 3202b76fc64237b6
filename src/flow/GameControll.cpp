#include "flow/GameControll.h"

void GameControll::ResetStatics() {
    coin = 0;
    pause = SaveMe = loadS = false;
}
