#include "pickups/itemAbsorb.h"

void itemAbsorb::ResetStatics() {
    doubleCoin = getPotato = false;
    cointimer = 0.0f;
}
