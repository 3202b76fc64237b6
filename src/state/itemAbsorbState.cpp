/*
 * Switches double coins off, zeroes their timer and clears getPotato.
 */
#include "state/itemAbsorbState.h"

void itemAbsorbState::ResetStatics() {
    doubleCoin = getPotato = false;
    cointimer = 0.0f;
}
