// The high-score record "gamestatekey" of MainActivity: a packed XML document, root "score".
#include "MainActivity.h"

#include "CXmlDocument.h"
#include "CXmlElement.h"
#include "CXmlWriter.h"
#include "Display.h"
#include "Requester.h"

namespace {

struct ScoreField
{
    const char* name;
    int32_t MainActivity::*member;
};

// Loading and saving both walk this table, so a row added here is read and written alike; renaming
// a string loses touch with values stored under the old name.
const ScoreField scoreFields[] = {
    {"highScore", &MainActivity::highScore},
    {"lastScore", &MainActivity::lastScore},
    {"highLevel", &MainActivity::highLevel},
    {"lastLevel", &MainActivity::lastLevel},
};

}  // namespace

void MainActivity::loadHighscores()
{
    TiXmlDocument* document = CXmlDocument::loadPacked(highScoreRecordName);
    TiXmlElement* root = CXmlDocument::rootElement(document);
    for (const ScoreField& field : scoreFields) {
        int32_t& value = this->*field.member;
        // The member's present value goes in as the fallback. The casts keep the low 32 bits of
        // the stored number, so 4294967295 becomes -1.
        value = static_cast<int32_t>(static_cast<uint32_t>(CXmlElement::getInt64(root, field.name, value)));
    }
    CXmlDocument::free(document);
}

void MainActivity::saveHighscores()
{
    CXmlWriter* writer = CXmlWriter::create(highScoreRecordName, "score");
    for (const ScoreField& field : scoreFields)
        CXmlWriter::setAttribute(writer, field.name, static_cast<int64_t>(this->*field.member));
    std::string failure;
    // The save comes first in the condition, so it is tried on every call, while the flag limits
    // the message to the first failure.
    if (!CXmlDocument::savePacked(writer, highScoreRecordName, "score", nullptr, &failure) && !scoreSaveFailureTold) {
        scoreSaveFailureTold = true;
        showMessage(windowTitle, "The high scores could not be saved: " + failure);
    }
}
