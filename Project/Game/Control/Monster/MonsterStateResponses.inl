// The shared responses of the monster states; included by MonsterState.h only.
