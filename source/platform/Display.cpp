#include "Display.h"

DisplayWindow* displayWindow = nullptr;
DisplayScreen* pointerScreen = nullptr;
int16_t splashShownFlag = 0;
std::string windowTitle;

DisplayWindow* openDisplay(bool, const std::string&, int, int, int&, int&, int&, int) { return nullptr; }
void closeDisplay() {}
const unsigned char* splashPictureData() { return nullptr; }
uint32_t splashPictureSize() { return 0; }
const SplashPicture* pendingSplashPicture() { return nullptr; }
void releaseSplashPicture() {}
