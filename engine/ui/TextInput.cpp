/*
 * Routes the host's typed text and erase key to a single attached field, kept as a raw pointer, so
 * a field must detach before it is destroyed.
 */
#include "engine/ui/TextInput.h"

#include "engine/ui/TextField.h"

namespace engine {

TextInput* TextInput::getInstance() {
    static TextInput instance;
    return &instance;
}

void TextInput::attach(TextField* field) {
    if (field == _field) return;
    // The previous field reports its detach first.
    if (_field) _field->detachWithIME();
    // Set after the old field's detach, since a detach() call made there would clear _field.
    _field = field;
    if (_field && _keyboardHandler) _keyboardHandler(true);
}

void TextInput::detach(TextField* field) {
    if (!field || field != _field) return;
    _field = nullptr;
    if (_keyboardHandler) _keyboardHandler(false);
}

void TextInput::insertText(const std::string& text) {
    if (_field) _field->insertText(text);
}

void TextInput::deleteBackward() {
    if (_field) _field->deleteBackward();
}

}  // namespace engine
