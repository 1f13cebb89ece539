#pragma once

#include <cstdint>

// One index space for every input: keyboard codes 0 ... 246 (raw key + 127 for the raw keys
// 0x40 ... 0x77, otherwise the keymap character with letters upper-cased), gamepad and remote
// codes 256 ... 280 (265 unused).
constexpr int inputCodeCount = 281;

// Key codes, assigned by assignKeyCodes() at platform start.
extern int keyLeft, keyRight, keyUp, keyDown, keySpace, keyShiftLeft, keyShiftRight, keyControl, keyAlt, keyTab,
    keyEscape, keyReturn;
extern int keyF1, keyF2, keyF3, keyF4, keyF5, keyF6, keyF7, keyF8, keyF9, keyF10;
extern int key0, key1, key2, key3, key4, key5, key6, key7, key8, key9;
void assignKeyCodes();

// Gamepad and remote codes.
extern const int padButton0, padButton1, padButton2, padButton3, padButton4, padButton5, padButton6, padButton7,
    padButton8, padButton9, padButton10, padButton11;
extern const int padLeft, padRight, padUp, padDown, remoteButton8;
extern const int padAxisX, padAxisY, padAxis3, padAxis4;
extern const int remoteButton9, remoteButton10, remoteButton11;

// Key states written by the event loop: 1.0 while a key is down, 0.0 after its release.
constexpr int keyStateCount = 247;
extern float* keyStates;  // keyStateCount entries; null outside the program's run

// Set by the input roll one roll after a gamepad supplied input; cleared by pointer movement.
extern bool controllerInUse;
