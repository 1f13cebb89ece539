#pragma once

// Times the drawing passes of a frame for the frame benchmark; the game runs without one, and
// then the marks cost a test of a null pointer.
class CPassTimer
{
public:
    virtual ~CPassTimer() = default;
    virtual void beginPass(const char* name) = 0;  // ends the open pass first; the name must outlive the timer
    virtual void endPass() = 0;                    // nothing when no pass is open
};

extern CPassTimer* passTimer;  // null: passes are not timed

inline void beginTimedPass(const char* name)
{
    if (passTimer)
        passTimer->beginPass(name);
}

inline void endTimedPass()
{
    if (passTimer)
        passTimer->endPass();
}
