#pragma once
// The busy cursor over the application while it reads or writes a document, which may take
// a while: shown at once, taken back when the work ends, and put aside while the user
// answers an alert raised meanwhile. Without a GUI application it does nothing.

namespace quorvel {

class BusyCursor
{
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

    // The ordinary cursor while it lives, whatever busy cursors are shown; they come back after.
    class Suspension
    {
    public:
        Suspension();
        ~Suspension();
        Suspension(const Suspension&) = delete;
        Suspension& operator=(const Suspension&) = delete;

    private:
        int mSuspended;
    };

private:
    bool mShown;
};

}  // namespace quorvel
