#pragma once

#include "CObject.h"

#include <cstdint>
#include <string>
#include <vector>

class CLevel;
class CPlayer;

// What the balls smash or the paddle collects: the blocks of a level, the bonus items a smashed
// block releases, the one bonus wall below the paddle and the debris of a smashed block. The
// object class tells them apart.
class CStuff : public CObject
{
public:
    static constexpr int32_t classBlock = 0;
    static constexpr int32_t classBonusItem = 1;
    static constexpr int32_t classDebris = 99998745;  // also a debris piece's type

    static constexpr int32_t kindMultiBall = 12;
    static constexpr int32_t kindArmoured = 32;
    static constexpr int32_t kindFuse = 36;
    static constexpr int32_t kindBonusWall = 9000;

    static constexpr int32_t bonusTypeCount = 14;
    static constexpr int32_t shadowModelCount = 37;  // kinds 0 to 36
    static constexpr int32_t bonusNextLevel = 11;
    static constexpr int32_t bonusBlockWall = 8;

    // Name "bonusItem" makes a bonus item (kind = bonus type), "particle" a debris piece, any
    // other name a block.
    CStuff(CLevel* ownerLevel, int32_t kind, const Vector2D& tilePosition, const Vector3D& position,
           const Vector3D& size, const Vector3D& drawOffset, CScene* model, const std::string& name, int32_t flags);
    ~CStuff() override;

    void onTrigger() override {}
    void draw(int32_t pass, int32_t skipTransparent) override;
    // The model draw would draw now (the shadow model in a shadow pass), chosen as draw chooses
    // it; null while there is none to draw (a smashed block).
    CScene* modelToDraw();
    bool update(float dt) override;  // false only for a debris piece whose lifetime ran out
    void reset() override;           // back to the built state (level restart)

    // One hit; the caller reads health afterwards (0 or less: smashed). force (a fuse blast)
    // smashes at once without a model change.
    void hitBlock(bool force);
    // Releases this smashed block's bonus item into the level.
    void spawnBonus(CLevel* level);

    // Fills the bonus wall and the bonus templates; once, by the content loader.
    static void buildTemplates();
    // Fills the level's shared block model tables (one model per tile of the block tileset, the
    // armoured damage models and the shadow models) unless they are filled already.
    static void loadBlockTables(int32_t tileCount);
    // A next-stage item at the top of the field above the paddle's centre, into the activity's
    // current level.
    static void spawnNextLevelItem(CPlayer* player);
    static void raiseBonusWall();                 // bonus type 8
    static void linkMovingBlocks(CLevel* level);  // pairs moving blocks with their triggers

    int32_t bonusType = -1;
    int32_t objectClass = classBlock;
    int32_t kind = 0;
    CLevel* ownerLevel = nullptr;  // null for the bonus wall
    float fallSpeed = 5.0f;
    CObject* movingPartner = nullptr;  // the trigger a moving block travels against
    bool movingPositive = false;       // towards +x or +y
    CScene* debrisShadowModel = nullptr;

    // Shared tables, filled once and kept for the run (the block model tables are the level's).
    // An entry that failed to load stays null.
    static CScene* bonusTemplates[bonusTypeCount];
    static CScene* bonusShadowTemplates[bonusTypeCount];
    static CStuff* bonusWall;
    static CScene* bonusWallShadow;

private:
    void setUpBonusItem();
    void stepMovingBlock(float dt);
    static CStuff* makeBonusItem(CLevel* level, int32_t bonusType, const Vector3D& at);
};
