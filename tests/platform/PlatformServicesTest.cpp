// The activity's platform services: the language from the locale, the clock's unit.
#include "TestActivity.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Matching is case-sensitive, so "DE_de" falls back to "en", as do empty and unlisted locales.
TEST(PlatformServices, LanguageFromTheLocale)
{
    struct Case
    {
        const char* locale;
        const char* language;
    } cases[] = {{"de_DE.UTF-8", "de"}, {"ru_RU", "ru"}, {"bel", "ru"}, {"da_DK", "en"},
                 {"DE_de", "en"},       {"", "en"},      {"C", "en"}};
    for (const Case& c : cases)
        EXPECT_EQ(GameActivity::languageOf(c.locale), c.language) << c.locale;

    StartedActivity s;
    EXPECT_EQ(s.activity->language, "en");
    // Changing the system's locale takes effect at the next platformInit, which replaces the
    // language chosen at the start. The clock counts 1000000000 ticks a second, so one tick is a
    // nanosecond.
    s.system.language = "de_AT";
    s.activity->platformInit();
    EXPECT_EQ(s.activity->language, "de");
    EXPECT_EQ(s.activity->clockFrequency, 1000000000ull);
}

}  // namespace
