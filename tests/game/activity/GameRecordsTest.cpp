// The game's achievements, platform callbacks, settings file and high-score record.
#include "CStateRenderer.h"
#include "CTexture.h"
#include "CXmlDocument.h"
#include "CXmlElement.h"
#include "HostFakes.h"
#include "MainActivity.h"
#include "PackedFile.h"
#include "RecordingRenderer.h"
#include "ShaderPrelude.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The game with the platform's achievement and record services recorded.
class RecordingGame : public MainActivity
{
public:
    // Stores name and progress as one text, so "1=100" is the achievement named "1" at 100. The
    // tests compare whole lists, which makes the order and number of reports count as well.
    void reportAchievement(AchievementRecord* record, int progress) override
    {
        reports.push_back(record->name + "=" + std::to_string(progress));
    }
    void openUrl(const std::string& address) override { urls.push_back(address); }

    std::vector<std::string> reports;
    std::vector<std::string> urls;
};

// A program folder and a record folder of the test's own; nothing there until written.
class GameRecords : public ::testing::Test
{
protected:
    // Gives indices, not names: index 0 holds the achievement named "1". Partial progress such as
    // 30 is left out.
    std::vector<int> reached() const
    {
        std::vector<int> list;
        for (int i = 0; i < MainActivity::achievementCount; ++i) {
            if (game->achievements[i].progress == 100)
                list.push_back(i);
        }
        return list;
    }

    // The order of these members matters. The folder must exist before the working directory and
    // the environment variable point at it, and the game comes last so that it is built with all
    // of them in place. Destruction runs in reverse, so the game goes first.
    TempFolder folder;
    CurrentDirectory inFolder{folder.path()};
    ScopedEnv records{"XDG_DATA_HOME", folder.path().c_str()};
    HostFakes hosts;
    std::unique_ptr<RecordingGame> game = std::make_unique<RecordingGame>();
};

// The score and the stage each have their own thresholds. The pairs 99999 and 100000, and 9 and
// 10, sit on either side of the first one, and a high value reports every threshold it passes,
// lowest first.
TEST_F(GameRecords, ScoreAndStageThresholdsReachTheirAchievementsInOrder)
{
    struct Case
    {
        bool byScore;
        int32_t value;
        std::vector<std::string> reports;
    };
    const Case cases[] = {
        {true, 99999, {}},
        {true, 100000, {"1=100"}},
        {true, 600000, {"1=100", "2=100", "3=100"}},
        {true, -600000, {}},
        {false, 9, {}},
        {false, 10, {"6=100"}},
        {false, 40, {"6=100", "7=100", "8=100", "9=100"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // A new game per case, because a reached achievement is not reported twice. With a shared
        // game, 600000 after 100000 would report only "2" and "3".
        RecordingGame fresh;
        if (c.byScore)
            fresh.updateScoreAchievements(c.value);
        else
            fresh.updateLevelAchievements(c.value);
        EXPECT_EQ(fresh.reports, c.reports);
    }
}

TEST_F(GameRecords, AReachedAchievementIsReportedOnceUntilItsProgressDrops)
{
    // 300000 passes two score thresholds, giving "1=100" and "2=100". The repeat finds both at 100
    // and adds nothing.
    game->updateScoreAchievements(300000);
    game->updateScoreAchievements(300000);
    game->reachAchievement(3);
    game->reachAchievement(3);
    EXPECT_EQ(game->reports, (std::vector<std::string>{"1=100", "2=100", "4=100"}));

    // The name "4" belongs to index 3. Dropping it to 30 makes it reachable again, so the next
    // call adds a second "4=100" and brings the list to four entries.
    game->onAchievementProgress(AchievementRecord{"4", 30});
    EXPECT_EQ(game->achievements[3].progress, 30);
    game->reachAchievement(3);
    EXPECT_EQ(game->reports.back(), "4=100");
    EXPECT_EQ(game->reports.size(), 4u);
}

TEST_F(GameRecords, TheLastOfTheFirstThirteenReachesTheFourteenthRightAfterIt)
{
    // Reaches indices 0 to 11 and leaves 12 open, so the fourteenth achievement, index 13, must
    // still be at 0.
    for (int i = 0; i < 12; ++i)
        game->reachAchievement(i);
    EXPECT_EQ(game->achievements[13].progress, 0);
    game->reachAchievement(12);
    // Stops the test here if there are fewer than two reports, since size() is unsigned and size()
    // - 2 would wrap round to a huge index.
    ASSERT_GE(game->reports.size(), 2u);
    EXPECT_EQ(game->reports[game->reports.size() - 2], "13=100");
    EXPECT_EQ(game->reports.back(), "14=100");

    // From here only new reports count. Index 13 is already at 100, so neither check may report it
    // again, even with index 5 back at 0.
    game->reports.clear();
    game->checkAllAchievements();
    game->achievements[5].progress = 0;  // a lower progress reported later does not undo the fourteenth
    game->checkAllAchievements();
    EXPECT_TRUE(game->reports.empty());
}

TEST_F(GameRecords, ProgressReportsCopyByExactNameAndStartTheReevaluation)
{
    // "07" and "1 " would match as numbers but not as text, so they must change nothing. "7"
    // changes index 6, one below its name.
    const struct
    {
        std::string name;
        int changed;  // index that takes the progress, or -1
    } cases[] = {{"7", 6}, {"07", -1}, {"", -1}, {"14", 13}, {"1 ", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingGame fresh;
        fresh.onAchievementProgress(c.name, 55);  // the platform's form
        for (int i = 0; i < MainActivity::achievementCount; ++i)
            EXPECT_EQ(fresh.achievements[i].progress, i == c.changed ? 55 : 0);
        // The timer is set even when the name matches no achievement.
        EXPECT_FLOAT_EQ(fresh.achievementCheckTimer, 5.0f);
        // The report itself triggers no achievement report.
        EXPECT_TRUE(fresh.reports.empty());
    }
}

TEST_F(GameRecords, ReceivedRecordsFillTheSlotOfTheirKeyOnly)
{
    StoredRecordSlot record;
    record.bytes = {1, 2, 3};
    record.value = 7;
    // Too large for 32 bits, so a cut on the way into the slot would show.
    record.bestValue = 123456789012LL;
    record.firstText = "a";
    record.secondText = "b";
    record.key = "1";
    game->onRecordReceived(record);
    EXPECT_EQ(game->storedRecords[1].bestValue, 123456789012LL);
    EXPECT_EQ(game->storedRecords[1].bytes, record.bytes);
    EXPECT_EQ(game->storedRecords[1].secondText, "b");
    EXPECT_EQ(game->storedRecords[0].bestValue, 0);

    // None of these is exactly "0" or "1", although "00" and "1\n" would read as those numbers.
    // The 5 would turn up in a slot that was filled by mistake.
    for (const char* key : {"2", "", "00", "1\n"}) {
        record.key = key;
        record.bestValue = 5;
        game->onRecordReceived(record);
    }
    EXPECT_EQ(game->storedRecords[0].key, "0");
    EXPECT_EQ(game->storedRecords[0].bestValue, 0);
    EXPECT_EQ(game->storedRecords[1].key, "1");
    EXPECT_EQ(game->storedRecords[1].bestValue, 123456789012LL);

    game->onRecordReceived("0", "xy");  // the platform's form: the bytes and the key
    EXPECT_EQ(game->storedRecords[0].bytes, (std::vector<uint8_t>{'x', 'y'}));
    EXPECT_EQ(game->storedRecords[0].key, "0");
}

TEST_F(GameRecords, SignInClearsProgressAndBestValuesAndReplacesThePicture)
{
    // Brings indices 0 to 2 to 100, so that the sign-in has progress to clear.
    game->updateScoreAchievements(600000);
    game->storedRecords[0].bestValue = 900;
    game->storedRecords[1].bestValue = 61000;
    game->playerPicture = new CTexture();

    game->onPlayerSignedIn("Ada", nullptr);
    EXPECT_TRUE(reached().empty());
    EXPECT_EQ(game->storedRecords[0].bestValue, 0);
    EXPECT_EQ(game->storedRecords[1].bestValue, 0);
    // Only the best value is reset. The key has to stay, since received records find their slot by
    // it.
    EXPECT_EQ(game->storedRecords[1].key, "1");
    EXPECT_EQ(game->urls, std::vector<std::string>{"present"});
    EXPECT_EQ(game->playerPicture, nullptr);  // the old one is deleted (the leak check sees it)
    EXPECT_EQ(game->playerName, "Ada");

    // An empty byte list gives no picture, just as a null pointer does, and the name is still
    // replaced.
    std::vector<uint8_t> noBytes;
    game->onPlayerSignedIn("Bo", &noBytes);
    EXPECT_EQ(game->playerPicture, nullptr);
    EXPECT_EQ(game->playerName, "Bo");
}

// --- the settings file ---------------------------------------------------------------------

// A renderer that reports the limits of Mesa's: 8 samples, anisotropy 16, shadow quality 3.
class LimitedRenderer : public RecordingRenderer
{
public:
    using RecordingRenderer::RecordingRenderer;
    // These three limits are the upper bounds in the range test below: 64 samples become 8,
    // anisotropy 4096 becomes 16 and shadow quality 99 becomes 3.
    int getMaxSamples() override { return 8; }
    int getMaxAnisotropy() override { return 16; }
    int getMaxShadowQuality() override { return 3; }
    void setAnisotropyLevel(int level) override { calls.push_back("setAnisotropyLevel " + std::to_string(level)); }
};

class SettingsFile : public GameRecords
{
protected:
    // The settings are partly globals that outlive a test, so each test sets them to known values
    // first. The global shadowQuality is separate from the game's member of the same name.
    void SetUp() override
    {
        recorder = new LimitedRenderer(game.get(), 640, 360);
        renderer = recorder;
        vsyncMode = 1;
        multisampling = 0;
        anisotropyLevel = 1;
        ::shadowQuality = 3;
        bumpMappingEnabled = specularTextureEnabled = false;
    }
    // The game deletes the renderer when it goes.
    // The renderer calls of one load.
    std::vector<std::string> load()
    {
        // Drops the calls recorded so far, so the returned list holds only what loadSettings
        // caused.
        recorder->take();
        game->loadSettings();
        return recorder->take();
    }
    static bool has(const std::vector<std::string>& calls, const std::string& call)
    {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }

    RecordingRenderer* recorder = nullptr;
};

TEST_F(SettingsFile, WithoutTheFileVsyncIsOffAndShadowsAtTwoAndNothingIsWritten)
{
    // SetUp left vsync at 1 and the global shadow quality at 3, so the 0 and the 2 can only come
    // from the load.
    std::vector<std::string> calls = load();
    EXPECT_EQ(vsyncMode, 0);
    EXPECT_TRUE(has(calls, "setShadowQuality 2"));
    EXPECT_FLOAT_EQ(game->soundVolume, 1.0f);
    EXPECT_FLOAT_EQ(game->musicVolume, 0.5f);
    EXPECT_EQ(game->renderResolution, 4);
    EXPECT_EQ(game->pariclesQuality, 2);
    EXPECT_FALSE(fileExists(folder / "config.xml"));
}

TEST_F(SettingsFile, EveryAttributeIsReadWhateverTheRootIsCalled)
{
    // The root is "settings" here and "config" in the other tests. "TRUE", "1" and "true" all
    // switch a flag on.
    writeFileBytes(folder / "config.xml",
                   "<settings soundVolume=\"0.25\" musicVolume=\"0\" renderResolution=\"2\" multisampling=\"4\" "
                   "anisotropyLevel=\"8\" shadowQuality=\"3\" bumpMapping=\"TRUE\" specularTexture=\"1\" "
                   "enableBloom=\"true\" pariclesQuality=\"1\" textureQuality=\"2\" objectDetails=\"1\" "
                   "vsyncMode=\"2\" showFPS=\"true\"/>");
    std::vector<std::string> calls = load();
    EXPECT_FLOAT_EQ(game->soundVolume, 0.25f);
    EXPECT_FLOAT_EQ(game->musicVolume, 0.0f);
    EXPECT_EQ(game->renderResolution, 2);
    EXPECT_EQ(multisampling, 4);
    EXPECT_EQ(game->shadowQuality, 3);
    EXPECT_TRUE(has(calls, "setShadowQuality 3"));
    EXPECT_TRUE(bumpMappingEnabled);
    EXPECT_TRUE(specularTextureEnabled);
    EXPECT_TRUE(game->enableBloom);
    EXPECT_EQ(game->pariclesQuality, 1);
    EXPECT_EQ(game->textureQuality, 2);
    EXPECT_EQ(game->objectDetails, 1);
    EXPECT_EQ(vsyncMode, 2);
    EXPECT_TRUE(game->showFPS);
}

TEST_F(SettingsFile, AbsentOrDamagedValuesKeepWhatTheyHad)
{
    // "loud", an empty text and "x9" are not numbers, so the old values stay. "-2" is a number, so
    // it is used and raised to 1.
    writeFileBytes(folder / "config.xml",
                   "<config soundVolume=\"loud\" renderResolution=\"\" pariclesQuality=\"x9\" objectDetails=\"-2\"/>");
    game->soundVolume = 0.75f;
    vsyncMode = 1;
    load();
    EXPECT_FLOAT_EQ(game->soundVolume, 0.75f);
    EXPECT_EQ(game->renderResolution, 4);
    EXPECT_EQ(game->pariclesQuality, 2);
    EXPECT_EQ(game->objectDetails, 1);  // brought into range
    EXPECT_EQ(vsyncMode, 1);            // the activity's mode set again

    // None of these texts holds a complete root element, so the load ends as it does without a
    // file: vsync 0 and shadow quality 2. A readable file without vsyncMode keeps the mode
    // instead.
    for (const char* text : {"", "<config", "not xml at all", "<?xml version=\"1.0\"?>"}) {
        SCOPED_TRACE(text);
        writeFileBytes(folder / "config.xml", text);
        vsyncMode = 1;
        std::vector<std::string> calls = load();
        EXPECT_EQ(vsyncMode, 0);
        EXPECT_TRUE(has(calls, "setShadowQuality 2"));
    }
}

TEST_F(SettingsFile, ValuesOutsideTheirRangeAreBroughtIntoItBeforeTheyAreUsed)
{
    // The numbers are the values expected after the load, in the order of the checks below. An
    // attribute that a case leaves out must keep the starting value set before the load.
    struct Case
    {
        const char* attributes;
        float sound, music;
        int resolution, samples, anisotropy, shadow, particles, texture, details, vsync;
    } cases[] = {
        {"shadowQuality=\"99\" anisotropyLevel=\"4096\" multisampling=\"64\" vsyncMode=\"9\"", 1.0f, 0.5f, 4, 8, 16, 3,
         2, 3, 3, 2},
        {"shadowQuality=\"-4\" anisotropyLevel=\"-1\" multisampling=\"-8\" vsyncMode=\"-1\"", 1.0f, 0.5f, 4, 0, 1, 0, 2,
         3, 3, 0},
        {"soundVolume=\"7.5\" musicVolume=\"-2\" renderResolution=\"0\" pariclesQuality=\"7\" "
         "textureQuality=\"0\" objectDetails=\"12\"",
         1.0f, 0.0f, 4, 0, 1, 3, 3, 1, 3, 1},
        {"soundVolume=\"1e999\" renderResolution=\"3\" pariclesQuality=\"1\" textureQuality=\"2\"", 1.0f, 0.5f, 3, 0, 1,
         3, 1, 2, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        writeFileBytes(folder / "config.xml", std::string("<config ") + c.attributes + "/>");
        // Every setting is put back before each case because absent attributes keep what was
        // there. Otherwise the music volume 0 from the third case would remain in the fourth,
        // which expects 0.5.
        game->soundVolume = 1.0f;
        game->musicVolume = 0.5f;
        game->renderResolution = 4;
        game->pariclesQuality = 2;
        game->textureQuality = game->objectDetails = 3;
        multisampling = 0;
        anisotropyLevel = 1;
        ::shadowQuality = 3;
        vsyncMode = 1;
        std::vector<std::string> calls = load();
        EXPECT_FLOAT_EQ(game->soundVolume, c.sound);
        EXPECT_FLOAT_EQ(game->musicVolume, c.music);
        EXPECT_EQ(game->renderResolution, c.resolution);
        EXPECT_EQ(multisampling, c.samples);
        // Anisotropy is checked through the call the renderer receives, so the value must be in
        // range by the time it is passed on.
        EXPECT_TRUE(has(calls, "setAnisotropyLevel " + std::to_string(c.anisotropy)));
        EXPECT_EQ(game->shadowQuality, c.shadow);
        EXPECT_TRUE(has(calls, "setShadowQuality " + std::to_string(c.shadow))) << ::testing::PrintToString(calls);
        EXPECT_EQ(game->pariclesQuality, c.particles);
        EXPECT_EQ(game->textureQuality, c.texture);
        EXPECT_EQ(game->objectDetails, c.details);
        EXPECT_EQ(vsyncMode, c.vsync);
    }
}

TEST_F(SettingsFile, SavedSettingsReadBackAndShadowQualityOneIsWrittenAsTheRendererHasIt)
{
    // Quality 1 is kept as 1 in the game but reaches the renderer as 0. Saving writes the
    // renderer's value, so the file then says "0".
    writeFileBytes(folder / "config.xml", "<config shadowQuality=\"1\" soundVolume=\"1\"/>");
    std::vector<std::string> calls = load();
    EXPECT_EQ(game->shadowQuality, 1);
    EXPECT_TRUE(has(calls, "setShadowQuality 0"));
    ::shadowQuality = 0;  // what the renderer now has (the recording renderer keeps no state)

    game->musicVolume = 0.125f;
    game->enableBloom = true;
    game->pariclesQuality = 1;
    vsyncMode = 1;
    multisampling = 4;
    game->saveSettings();
    // Saving goes to the record folder under XDG_DATA_HOME and leaves the config.xml in the
    // program folder as it was.
    std::string text = readFileBytes(folder / "quorvantix/config.xml");
    EXPECT_NE(text.find("soundVolume=\"1.000000\""), std::string::npos) << text;
    EXPECT_NE(text.find("shadowQuality=\"0\""), std::string::npos) << text;
    EXPECT_LT(text.find("soundVolume"), text.find("showFPS"));
    EXPECT_LT(text.find("multisampling"), text.find("anisotropyLevel"));

    // Changes the settings away from what was saved, so the checks after the load pass only if the
    // values come from the file.
    vsyncMode = 0;
    multisampling = 0;
    game->musicVolume = 0.5f;
    game->enableBloom = false;
    game->pariclesQuality = 2;
    // Both files exist now. The saved one wins: shadow quality reads back as 0, not as the 1 still
    // in the program folder's file.
    load();
    EXPECT_FLOAT_EQ(game->musicVolume, 0.125f);
    EXPECT_TRUE(game->enableBloom);
    EXPECT_EQ(game->pariclesQuality, 1);
    EXPECT_EQ(game->shadowQuality, 0);
    EXPECT_EQ(vsyncMode, 1);
    EXPECT_EQ(multisampling, 4);
}

// --- the high-score record -----------------------------------------------------------------

TEST_F(GameRecords, HighScoresRoundTripThroughThePackedRecord)
{
    game->highScore = 1200;
    game->highLevel = 3;
    game->lastScore = 800;
    // A negative level checks that the sign survives the round trip.
    game->lastLevel = -5;
    game->saveHighscores();
    ASSERT_TRUE(fileExists(folder / "quorvantix/gamestatekey"));

    // A second game shares no memory with the first, so its values must come from the file.
    RecordingGame other;
    other.loadHighscores();
    EXPECT_EQ(other.highScore, 1200);
    EXPECT_EQ(other.highLevel, 3);
    EXPECT_EQ(other.lastScore, 800);
    EXPECT_EQ(other.lastLevel, -5);
}

TEST_F(GameRecords, HighScoreRecordsAreReadByAttributeAndBadOnesChangeNothing)
{
    struct Case
    {
        const char* label;
        std::string bytes;  // the file's content; packed when `packed`
        bool packed;
        // Expected values after the load. A 7 means the field kept what it was given beforehand,
        // as for attributes that are absent or content that cannot be read.
        int32_t high, last, highLevel, lastLevel;
    };
    // 4294967297 is 2 to the power 32 plus 1, so its low 32 bits give 1.
    const Case cases[] = {
        {"other root", "<best highScore=\"50\" lastScore=\"40\" highLevel=\"2\" lastLevel=\"1\"/>", true, 50, 40, 2, 1},
        {"missing attributes keep", "<score lastScore=\"40\"/>", true, 7, 40, 7, 7},
        {"low 32 bits", "<score highScore=\"4294967297\"/>", true, 1, 7, 7, 7},
        {"not xml", "garbage", true, 7, 7, 7, 7},
        {"not packed", "6GOOS6\0\0\0\0\0\0\0\0\xff junk", false, 7, 7, 7, 7},
        {"empty file", "", false, 7, 7, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string path = folder / "quorvantix/gamestatekey";
        writeFileBytes(path, "");
        // The packed length is one more than the text, to take in the closing zero that c_str()
        // provides: "garbage" has 7 characters and is packed as 8 bytes.
        if (c.packed)
            ASSERT_TRUE(writePackedFile(path, reinterpret_cast<const uint8_t*>(c.bytes.c_str()),
                                        static_cast<int32_t>(c.bytes.size() + 1)));
        else
            writeFileBytes(path, c.bytes);
        RecordingGame other;
        // No case has 7 as a value in its file, so a field that still holds 7 was not touched.
        other.highScore = other.lastScore = other.highLevel = other.lastLevel = 7;
        other.loadHighscores();
        EXPECT_EQ(other.highScore, c.high);
        EXPECT_EQ(other.lastScore, c.last);
        EXPECT_EQ(other.highLevel, c.highLevel);
        EXPECT_EQ(other.lastLevel, c.lastLevel);
    }
}

}  // namespace
