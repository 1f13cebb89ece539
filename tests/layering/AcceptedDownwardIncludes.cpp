// Compiled as part of the game: every layer of the engine lies below it.
#include "CGameScreen.h"
#include "CScene.h"
#include "CStateRenderer.h"
#include "CXmlDocument.h"
#include "GameActivity.h"
#include "Log.h"
