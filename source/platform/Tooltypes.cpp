#include "Tooltypes.h"

uint32_t displayModeId = 0xFFFFFFFFu;
int32_t requestedScreenWidth = 0;
int32_t requestedScreenHeight = 0;
int32_t requestedScreenDepth = 0;
int16_t windowedFlag = 1;
uint8_t skipMesaFlag = 0;
