// Where typed text goes: the one text field attached to the keyboard. The host forwards text
// input and backspace here and shows or hides its keyboard when told.
#pragma once

#include <functional>
#include <string>

namespace engine {

class TextField;

class TextInput {
public:
    static TextInput* getInstance();

    // The field that receives text; attaching another detaches the previous one.
    void attach(TextField* field);
    // Only detaches when `field` is the attached one.
    void detach(TextField* field);
    TextField* getAttachedField() const { return _field; }

    // From the host: UTF-8 text typed or composed, and the erase key.
    void insertText(const std::string& text);
    void deleteBackward();

    // The host's keyboard: called with true when a field attaches, false when the last detaches.
    void setKeyboardHandler(std::function<void(bool show)> handler) { _keyboardHandler = std::move(handler); }

private:
    TextInput() = default;

    TextField* _field = nullptr;
    std::function<void(bool)> _keyboardHandler;
};

}  // namespace engine
