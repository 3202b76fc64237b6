#pragma once
// The magnet's trigger volume: while the magnet power-up is on, every coin inside starts a pull
// that draws the coin towards a point near the runner and shrinks it. The pull collects
// nothing; the coin counts when it touches the runner.
//
// All running pulls of one magnet share `b` and `isLoop`: each step moves whichever coin `b`
// names at that moment, and a pull that finds `isLoop` false at the start of a step ends.

#include "platform/Behaviour.h"
#include "platform/ObjectId.h"

namespace engine {
class GameObject;
}

class Magnet : public engine::Behaviour {
public:
    /// The point coins are pulled towards (scene data).
    engine::GameObject* magnetAbsorbPos = nullptr;
    /// A pull is in progress; running pulls go on while it is true.
    bool isLoop = false;
    /// The coin being pulled: the object of the collider that reported the latest contact
    /// (a checked handle: a coin picked up meanwhile resolves to nothing).
    engine::ObjectId b;

    /// Once per physics step for each collider inside: a coin starts a pull while the magnet
    /// is on and the game is not paused.
    void OnTriggerStay(engine::Collider& cc) override;
    /// A new pull sequence; its first step runs at once.
    engine::Task Com();
};
