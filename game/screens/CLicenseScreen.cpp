/*
 * Shows one of two notice pictures over the whole screen and turns a released touch into a choice.
 * build comes first: it picks a layout for the screen's shape and scales the two painted button
 * areas to the design size, and update then tests the touch against them. Accepting ends in close,
 * and so does a picture that cannot be used, so a failed load does not hold up the start of the
 * game.
 */
#include "CLicenseScreen.h"

#include "CQuadRect.h"
#include "CResourceManager.h"
#include "CSpriteBatch.h"
#include "CTexture.h"
#include "Color.h"
#include "TouchCollection.h"
#include "Vector2D.h"

// Opening a page does nothing on this platform; the address only matters where a browser opens.
const char* const CLicenseScreen::privacyPageAddress = "https://www.quorvantix.example/privacy";

namespace {

struct NoticeLayout
{
    const char* picture;
    float referenceWidth, referenceHeight;
    float page[4], accept[4];  // x, y, width, height on the reference size
};

const NoticeLayout wideLandscape = {"gfx/cookie_landscape", 800, 480, {316, 316, 170, 50}, {316, 380, 170, 50}};
const NoticeLayout squareLandscape = {"gfx/cookie_landscape", 2048, 1536, {846, 1027, 360, 93}, {865, 1156, 320, 93}};
const NoticeLayout portrait = {"gfx/cookie_portrait", 1536, 2048, {588, 1418, 360, 93}, {607, 1547, 320, 93}};

CQuadRect* scaledRect(const float (&r)[4], float sx, float sy)
{
    return new CQuadRect(r[0] * sx, r[1] * sy, r[2] * sx, r[3] * sy);
}

}  // namespace

CLicenseScreen::CLicenseScreen(GameActivity* activity) : activity(activity), batch(spriteBatch) {}

CLicenseScreen::~CLicenseScreen()
{
    delete pageButton;
    delete continueButton;
}

void CLicenseScreen::build(CResourceManager* manager)
{
    resources = manager ? manager : (activity ? activity->resourceManager : nullptr);
    const float ratio = designHeight > 0.0f ? designWidth / designHeight : 0.0f;
    // A landscape screen counts as wide above a ratio of 1.4: 800 by 480 gives 1.67 and the wide
    // layout, 2048 by 1536 gives 1.33 and the square one.
    const NoticeLayout& layout =
        activity && activity->landscape ? (ratio > 1.4f ? wideLandscape : squareLandscape) : portrait;
    picture = resources ? resources->acquireTexture(layout.picture) : nullptr;
    // For the 800 by 480 layout on a 1920 by 1080 design size, sx is 2.4 and sy 2.25, so the
    // accept area starts at (758.4, 855).
    const float sx = designWidth / layout.referenceWidth;
    const float sy = designHeight / layout.referenceHeight;
    delete pageButton;
    delete continueButton;
    pageButton = scaledRect(layout.page, sx, sy);
    continueButton = scaledRect(layout.accept, sx, sy);
    if (!picture || (picture->width == 0 && picture->height == 0))
        close();
}

void CLicenseScreen::draw()
{
    if (batch && picture)
        batch->addImage(picture, Vector2D(0.0f, 0.0f), Color(1.0f, 1.0f, 1.0f, 1.0f));
}

void CLicenseScreen::update(float)
{
    if (!activity)
        return;
    if (activity->isPaused())
        activity->requestQuit();
    TouchCollection* now = activity->pointerState;
    TouchCollection* before = activity->previousPointerState;
    // Acts in the frame of the release: a touch was down before and none is now, so the position
    // has to come from the earlier state.
    if (!now || !before || now->isAnyDown() || !before->isAnyDown())
        return;
    const Vector2D* at = before->getPosition(0);
    if (!at)
        return;
    if (pageButton && pageButton->contains(*at))
        activity->openUrl(privacyPageAddress);
    else if (continueButton && continueButton->contains(*at))
        close();
}

void CLicenseScreen::close()
{
    if (!activity)
        return;
    activity->requestStart();
    if (resources && picture)
        resources->releaseTexture(picture);
    // Cleared after the release, so draw stops using the texture.
    picture = nullptr;
    if (activity->overlay == this)
        activity->overlay = nullptr;
}
