#pragma once
// The hourglass while a routine works: set when the object is made, the cursor
// that was there before put back when it goes, on every way out. Nests: an
// inner routine's hourglass leaves the outer one in place. Without a GUI
// application (a command-line tool) it does nothing.

class WaitCursor
{
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

    // Puts the previous cursor back now (before a message box, say).
    void restore();

private:
    bool m_set = false;
};
