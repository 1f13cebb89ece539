#pragma once

// What the main program and the window event loop drive: the run's one application object. The
// framework's GameActivity implements it and the game makes it (createGameActivity), so the port
// never needs the framework's header.
class CActivityPort
{
public:
    CActivityPort();  // the running one from now on
    virtual ~CActivityPort();
    CActivityPort(const CActivityPort&) = delete;
    CActivityPort& operator=(const CActivityPort&) = delete;

    static CActivityPort* running();  // the one made last and not yet deleted; null outside a run

    virtual void onCreate() = 0;  // platform start, renderer, audio, resources; may ask to quit
    virtual void onResume() = 0;
    virtual void step() = 0;                         // one frame; called once per event-loop turn
    virtual void resize(int width, int height) = 0;  // a new surface size from the window
    virtual void requestQuit() = 0;                  // the loop ends at its next turn
    virtual bool quitRequested() const = 0;
    virtual int exitStatus() const = 0;  // the program's exit code
    virtual void onExit() = 0;           // once, after the loop; the game saves what is running
};

// The program's application object, made by the game (one per run): the main program calls it
// once and deletes what it returns.
CActivityPort* createGameActivity();
