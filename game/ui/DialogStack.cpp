/*
 * Keeps the open dialogs in order and tells them when they are shown, covered, uncovered or
 * hidden. Opening covers the old top before the new one joins; closing hides the top, drops it and
 * then uncovers the next. The entries are bare pointers, so a dialog must leave the list before it
 * is deleted, which Dialog::onExit sees to.
 */
#include "game/ui/DialogStack.h"

#include <algorithm>
#include <utility>

#include "game/base/GameObjects.h"
#include "game/ui/Dialog.h"

namespace {

DialogStack* s_instance = nullptr;

}  // namespace

DialogStack* DialogStack::getInstance() {
    return GameObjects::instance(s_instance, "DialogStack", [] { return std::make_unique<DialogStack>(); });
}

void DialogStack::push(Dialog* dialog) {
    if (dialog == nullptr) return;
    if (!empty()) back()->push();
    push_back(dialog);
    dialog->show();
    if (_observer) _observer(Change::Pushed, dialog);
}

void DialogStack::pop() {
    if (empty()) return;
    Dialog* closing = back();
    closing->hide();
    // Removed by pointer, not by position: if the hide effect took the dialog out of the scene at
    // once, it has left the stack already and this does nothing.
    remove(closing);
    if (!empty()) back()->pull();
}

void DialogStack::popAll() {
    while (!empty()) {
        Dialog* closing = back();
        closing->hide();
        remove(closing);
    }
}

Dialog* DialogStack::top() const { return empty() ? nullptr : back(); }

void DialogStack::remove(Dialog* dialog) {
    const auto found = std::find(begin(), end(), dialog);
    if (found == end()) return;
    erase(found);
    if (_observer) _observer(Change::Removed, dialog);
}

DialogStack::Observer DialogStack::setObserver(Observer observer) {
    return std::exchange(_observer, std::move(observer));
}
