// Achievements and the platform's callbacks of MainActivity.
#include "MainActivity.h"

#include "CTexture.h"

namespace {

// The last entry stands for having all the others, so its index bounds the loop in
// checkAllAchievements() and is itself left out of that test.
const int lastAchievement = MainActivity::achievementCount - 1;

// The achievements reached by a number above each threshold, lowest first.
struct ThresholdAchievement
{
    int index;
    int32_t above;
};

const ThresholdAchievement scoreAchievements[] = {{0, 99999}, {1, 249999}, {2, 499999}};
const ThresholdAchievement levelAchievements[] = {{5, 9}, {6, 19}, {7, 29}, {8, 39}};

}  // namespace

// Takes no lock itself: update() holds achievementMutex around the calls that lead here. An index
// out of range or an entry already at 100 is ignored, so repeated checks report nothing twice.
void MainActivity::reachAchievement(int index)
{
    if (index < 0 || index >= achievementCount || achievements[index].progress == 100)
        return;
    achievements[index].progress = 100;
    reportAchievement(&achievements[index], 100);
    checkAllAchievements();
}

// Thresholds are exclusive and tested independently: a score of 250000 passes 99999 and 249999 and
// reaches entries 0 and 1, but not 2.
void MainActivity::updateScoreAchievements(int32_t score)
{
    for (const ThresholdAchievement& a : scoreAchievements) {
        if (score > a.above)
            reachAchievement(a.index);
    }
}

void MainActivity::updateLevelAchievements(int32_t stageNumber)
{
    for (const ThresholdAchievement& a : levelAchievements) {
        if (stageNumber > a.above)
            reachAchievement(a.index);
    }
}

// One entry below 100 ends the check. The last entry is set here directly, and its own 100 stops
// later calls at the first test.
void MainActivity::checkAllAchievements()
{
    if (achievements[lastAchievement].progress == 100)
        return;
    for (int i = 0; i < lastAchievement; ++i) {
        if (achievements[i].progress != 100)
            return;
    }
    achievements[lastAchievement].progress = 100;
    reportAchievement(&achievements[lastAchievement], 100);
}

void MainActivity::onPlayerSignedIn(const std::string& name)
{
    GameActivity::onPlayerSignedIn(name);
    onPlayerSignedIn(name, nullptr);
}

// Progress and best values drop to zero first, so nothing of the previous player remains while the
// new player's records are requested.
void MainActivity::onPlayerSignedIn(const std::string& name, const std::vector<uint8_t>* picture)
{
    achievementMutex.lock();
    for (AchievementRecord& a : achievements)
        a.progress = 0;
    achievementMutex.unlock();
    signInHook();
    recordMutex.lock();
    storedRecords[0].bestValue = 0;
    storedRecords[1].bestValue = 0;
    // The keys are copied under the lock and requested after it is released, because
    // onRecordReceived() takes the same mutex.
    const std::string firstKey = storedRecords[0].key;
    const std::string secondKey = storedRecords[1].key;
    recordMutex.unlock();
    requestRecord(firstKey);
    requestRecord(secondKey);
    openUrl(playerPictureState);
    playerPicture = CTexture::destroy(playerPicture);
    if (picture && !picture->empty())
        playerPicture = CTexture::createFromMemory(picture->data(), static_cast<int>(picture->size()));
    playerName = name;
}

void MainActivity::onRecordReceived(const std::string& key, const std::string& data)
{
    StoredRecordSlot record;
    record.bytes.assign(data.begin(), data.end());
    record.key = key;
    onRecordReceived(record);
}

void MainActivity::onRecordReceived(const StoredRecordSlot& record)
{
    recordMutex.lock();
    for (StoredRecordSlot& slot : storedRecords) {
        // The first slot with this key is replaced whole; a record with an unknown key is dropped.
        if (slot.key == record.key) {
            slot = record;
            break;
        }
    }
    recordMutex.unlock();
}

void MainActivity::onAchievementProgress(const std::string& name, int progress)
{
    AchievementRecord record;
    record.name = name;
    record.progress = progress;
    onAchievementProgress(record);
}

void MainActivity::onAchievementProgress(const AchievementRecord& record)
{
    achievementMutex.lock();
    for (AchievementRecord& a : achievements) {
        if (a.name == record.name)
            a.progress = record.progress;
    }
    achievementMutex.unlock();
    // Each report restarts the five-second wait, so a burst of reports leads to one check in
    // update() after the last of them.
    achievementCheckTimer = 5.0f;
}
