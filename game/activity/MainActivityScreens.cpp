/*
 * Makes the notice overlay: a new CLicenseScreen built on this activity and returned to the
 * caller.
 */
#include "MainActivity.h"

#include "CLicenseScreen.h"

CActivityOverlay* MainActivity::createNotice()
{
    return new CLicenseScreen(this);
}
