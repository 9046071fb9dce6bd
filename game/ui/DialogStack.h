// The open dialogs in order, the front-most last: opening one covers the one below, closing the
// top one uncovers the next. It does not own the dialogs; the scene graph does.
#pragma once

#include <functional>
#include <vector>

class Dialog;

class DialogStack : public std::vector<Dialog*> {
public:
    // Made on first use and held by GameObjects until the next reset. Needs nothing first: it
    // only points at dialogs, which the scene graph owns.
    static DialogStack* getInstance();

    virtual ~DialogStack() = default;

    // Covers the current top (push) and shows the dialog on top of it.
    void push(Dialog* dialog);
    // Hides and drops the top, then uncovers the new top. Nothing on an empty stack.
    void pop();
    // Hides and drops every dialog, top first; none is uncovered.
    void popAll();
    // Null when empty.
    Dialog* top() const;
    // Drops the first occurrence without running any effect; absent dialogs are ignored.
    void remove(Dialog* dialog);

    // Sees every dialog that joins or leaves the stack (by any of the calls above), after the
    // change, for logs and tools. Empty: none. Returns the previous observer.
    enum class Change { Pushed, Removed };
    using Observer = std::function<void(Change change, Dialog* dialog)>;
    Observer setObserver(Observer observer);

private:
    Observer _observer;
};

// The game's one DialogStack, asked for at each use and never kept: a reset of the game makes it
// anew (see GameObjects).
inline DialogStack& dialogStack() { return *DialogStack::getInstance(); }
