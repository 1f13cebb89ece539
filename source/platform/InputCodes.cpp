/*
 * Defines the input codes and the shared input state. The gamepad and remote codes are constants,
 * but the key codes are 0 until assignKeyCodes() has run, so it must come before they are compared
 * with.
 */
#include "InputCodes.h"

int keyLeft, keyRight, keyUp, keyDown, keySpace, keyShiftLeft, keyShiftRight, keyControl, keyAlt, keyTab, keyEscape,
    keyReturn;
int keyF1, keyF2, keyF3, keyF4, keyF5, keyF6, keyF7, keyF8, keyF9, keyF10;
int key0, key1, key2, key3, key4, key5, key6, key7, key8, key9;

const int padButton0 = 256, padButton1 = 257, padButton2 = 258, padButton3 = 259, padButton4 = 260, padButton5 = 261,
          padButton6 = 262, padButton7 = 263, padButton8 = 264, padButton9 = 266, padButton10 = 267, padButton11 = 268;
const int padLeft = 269, padRight = 270, padUp = 271, padDown = 272, remoteButton8 = 273;
const int padAxisX = 274, padAxisY = 275, padAxis3 = 276, padAxis4 = 277;
const int remoteButton9 = 278, remoteButton10 = 279, remoteButton11 = 280;

float* keyStates = nullptr;
bool controllerInUse = false;

void assignKeyCodes()
{
    // Keys without a character get their raw key plus 127: cursor left is raw key 0x4F, which is
    // 79, and 79 + 127 = 206.
    keyLeft = 206;
    keyRight = 205;
    keyUp = 203;
    keyDown = 204;
    keySpace = 191;
    keyShiftLeft = 223;
    keyShiftRight = 224;
    keyControl = 226;
    keyAlt = 227;
    keyTab = 193;
    keyEscape = 196;
    keyReturn = 195;
    int* functionKeys[] = {&keyF1, &keyF2, &keyF3, &keyF4, &keyF5, &keyF6, &keyF7, &keyF8, &keyF9, &keyF10};
    // F1 to F10 are consecutive, 207 to 216.
    for (int i = 0; i < 10; ++i)
        *functionKeys[i] = 207 + i;
    int* digits[] = {&key0, &key1, &key2, &key3, &key4, &key5, &key6, &key7, &key8, &key9};
    for (int i = 0; i < 10; ++i)
        *digits[i] = '0' + i;
}
