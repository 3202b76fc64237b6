/*
 * Plays a character's animation clips as a state machine whose state, `animationState`, is a
 * pointer to the routine that Update calls. Start chooses the first routine and finds the
 * components. A routine asks for its clip again on each call, and the one-shot ones hand over to a
 * successor once the clip is far enough along. Controller's static flags and speed steer some of
 * them. Routines that name no successor, such as Run, Fly or Die, stay current until
 * `animationState` is assigned elsewhere.
 */
#include "runner/AnimationManager.h"

#include "platform/Animation.h"
#include "platform/CharacterController.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/SceneDataCheck.h"
#include "runner/Controller.h"
#include "state/GameControllState.h"

void AnimationManager::Start() {
    // Set before the component check, so Update has a routine even without an animation; the
    // helpers below then do nothing.
    animationState = isMenu ? &AnimationManager::Idle2 : &AnimationManager::Run;
    cc = gameObject().GetComponent<engine::CharacterController>();
    animationComponent = gameObject().GetComponent<engine::Animation>();
    if (!animationComponent) {
        engine::Log::Error("AnimationManager on '" + gameObject().name() + "': no animation component");
        return;
    }
    // Report absent clips once here; the routines then skip them quietly instead of logging
    // every frame. Empty names are sets this scene does not use (the menu has no run clips).
    for (const AnimationSet* s : Sets()) {
        if (!s->animation.empty() && !animationComponent->GetState(s->animation))
            engine::Log::Error("AnimationManager on '" + gameObject().name() + "': no clip '" + s->animation + "'");
    }
}

void AnimationManager::Update() {
    if (animationState) (this->*animationState)();
    // A pause switches off the component, not the routine above, which goes on being called.
    if (animationComponent) animationComponent->SetEnabled(!GameControllState::pause);
}

// The speed is kept in the clip's state and stays there until it is written again.
void AnimationManager::SetSpeed(const AnimationSet& set, float speed) {
    if (!animationComponent) return;
    if (engine::AnimationState* state = animationComponent->GetState(set.animation)) state->speed = speed;
}

// Looks the clip up first, so a missing one returns false without a call to Play.
bool AnimationManager::PlaySet(const AnimationSet& set) {
    if (!animationComponent || !animationComponent->GetState(set.animation)) return false;
    return animationComponent->Play(set.animation);
}

bool AnimationManager::PlaySet(const AnimationSet& set, float speed) {
    SetSpeed(set, speed);
    return PlaySet(set);
}

// Gives 0 for a missing component or clip, which passes no threshold: a routine that waits on such
// a clip's time does not move on by it.
float AnimationManager::NormalizedTime(const AnimationSet& set) const {
    if (!animationComponent) return 0.0f;
    const engine::AnimationState* state = animationComponent->GetState(set.animation);
    return state ? state->normalizedTime() : 0.0f;
}

// The successor first runs at the next Update. With a threshold of 0.95, a clip at 0.95 stays and
// one at 0.96 moves on.
void AnimationManager::PlayThen(const AnimationSet& set, float threshold, AnimationHandle next) {
    PlaySet(set, set.speedAnimation);
    if (NormalizedTime(set) > threshold) animationState = next;
}

void AnimationManager::Idle() { PlaySet(idleAnimation, idleAnimation.speedAnimation); }

void AnimationManager::Idle2() { PlayThen(idleAnimation2, 0.95f, &AnimationManager::Idle); }

void AnimationManager::Run() {
    // Leaves the clip alone during these moves but remains the current state, so running resumes
    // by itself when the flags clear.
    if (Controller::iFly || Controller::iDie || Controller::iPlane || Controller::iRoll) return;
    // Ties the clip's pace to the running speed: a speed of 8 and a factor of 0.125 play it at 1.
    speed_Run = Controller::speed * runAnimation.speedAnimation;
    PlaySet(runAnimation, speed_Run);
}

void AnimationManager::TurnLeft() { PlayThen(turnLeftAnimation, 0.95f, &AnimationManager::Run); }

void AnimationManager::TurnRight() { PlayThen(turnRightAnimation, 0.95f, &AnimationManager::Run); }

// Lasts as long as `Controller::iRoll` is set, whatever the clip's own time.
void AnimationManager::Roll() {
    if (!Controller::iRoll) {
        // The roll is over (run out or cut short): back to running. The roll clip holds its last
        // pose and would otherwise count as playing, so the next roll would not start it afresh.
        if (animationComponent) animationComponent->Stop(rollAnimation.animation);
        animationState = &AnimationManager::Run;
        return;
    }
    PlaySet(rollAnimation, rollAnimation.speedAnimation);
}

void AnimationManager::JumpStart() {
    PlaySet(jumpStartAnimation); // keeps the state's own speed
    float n = NormalizedTime(jumpStartAnimation);
    // Tested first, so above 0.95 the loop still wins while both flags are set. At 0.92 without
    // `doubleJump` nothing changes yet; at 0.96 the jump ends.
    if (n > 0.9f && Controller::iJump && Controller::doubleJump)
        animationState = &AnimationManager::JumpLoop;
    else if (n > 0.95f)
        animationState = &AnimationManager::JumpEnd;
}

// Differs from JumpStart in setting the clip's speed and in entering the loop without asking for
// `doubleJump`.
void AnimationManager::JumpStart2() {
    PlaySet(jumpStartAnimation2, jumpStartAnimation2.speedAnimation);
    float n = NormalizedTime(jumpStartAnimation2);
    if (n > 0.9f && Controller::iJump)
        animationState = &AnimationManager::JumpLoop;
    else if (n > 0.95f)
        animationState = &AnimationManager::JumpEnd;
}

void AnimationManager::JumpLoop() { PlayThen(jumpLoopAnimation, 0.95f, &AnimationManager::JumpEnd); }

void AnimationManager::JumpEnd() {
    PlaySet(jumpEndAnimation); // keeps the state's own speed
    // Landing cuts the clip short; without a character controller only the clip's time ends it.
    if (NormalizedTime(jumpEndAnimation) > 0.9f || (cc && cc->isGrounded())) animationState = &AnimationManager::Run;
}

void AnimationManager::Die() { PlaySet(dieAnimation, dieAnimation.speedAnimation); }

void AnimationManager::Lava() {
    // Stops asking for the lava clip once the character is dying, so it does not compete with the
    // death clip.
    if (Controller::iDie) return;
    PlaySet(lavaAnimation, lavaAnimation.speedAnimation);
}

void AnimationManager::FlyUp() { PlayThen(flyUpAnimation, 0.95f, &AnimationManager::Fly); }

// The resting state of flight: FlyUp, FlyLeft and FlyRight all return here.
void AnimationManager::Fly() {
    speedFly = flyAnimation.speedAnimation;
    PlaySet(flyAnimation);
    SetSpeed(flyAnimation, speedFly);
}

void AnimationManager::FlyLeft() { PlayThen(flyLeftAnimation, 0.95f, &AnimationManager::Fly); }

void AnimationManager::FlyRight() { PlayThen(flyRightAnimation, 0.95f, &AnimationManager::Fly); }

// Waits for 0.99 instead of the 0.95 of the other PlayThen calls, so nearly the whole clip is
// shown.
void AnimationManager::Select() { PlayThen(selectAnimation, 0.99f, &AnimationManager::Idle); }

void AnimationManager::PlaneUp() { PlayThen(planeUpAnimation, 0.95f, &AnimationManager::Plane); }

void AnimationManager::Plane() {
    PlaySet(planeAnimation);
    SetSpeed(planeAnimation, planeAnimation.speedAnimation);
}

void AnimationManager::PlaneLeft() { PlayThen(planeLeftAnimation, 0.95f, &AnimationManager::Plane); }

void AnimationManager::PlaneRight() { PlayThen(planeRightAnimation, 0.95f, &AnimationManager::Plane); }

// The order matters: CheckSceneData takes the first `kMenuSetCount` entries as the menu's. A new
// set goes after those, and `kSetCount` must match the list, since an unfilled slot would be a
// null pointer that both loops dereference.
std::array<const AnimationSet*, AnimationManager::kSetCount> AnimationManager::Sets() const {
    return {&idleAnimation,       &idleAnimation2,     &selectAnimation,     &runAnimation,
            &turnLeftAnimation,   &turnRightAnimation, &rollAnimation,       &jumpStartAnimation,
            &jumpStartAnimation2, &jumpLoopAnimation,  &jumpEndAnimation,    &flyAnimation,
            &flyUpAnimation,      &flyLeftAnimation,   &flyRightAnimation,   &planeAnimation,
            &planeUpAnimation,    &planeLeftAnimation, &planeRightAnimation, &lavaAnimation,
            &dieAnimation};
}

void AnimationManager::CheckSceneData(engine::SceneDataCheck& out) const {
    // Looks the component up itself instead of using the member that Start fills, so the check
    // does not depend on Start having run.
    const auto* anim = gameObject().GetComponent<engine::Animation>();
    if (!anim) {
        out.Add(gameObject(), "no Animation");
        return;
    }
    // The menu character only idles and greets: the first three sets.
    const auto sets = Sets();
    const std::size_t used = isMenu ? kMenuSetCount : sets.size();
    for (std::size_t i = 0; i < used; ++i) {
        // Unlike Start, this does not pass over empty names: each set in the used range needs a
        // clip.
        if (!anim->GetClip(sets[i]->animation))
            out.Add(gameObject(),
                    "AnimationManager asks for clip \"" + sets[i]->animation + "\" that the Animation lacks");
    }
}
