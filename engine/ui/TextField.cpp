/*
 * Holds an editable UTF-8 string and shows it, or a placeholder, through an inner label. A tap
 * attaches the field to the shared TextInput, which feeds typed text and erasures back through
 * insertText and deleteBackward. While attached, two listeners watch for a touch elsewhere or
 * Enter and end the editing. Changes to text or looks end in refreshLabel, which redraws and
 * resizes; the callback hears of attaching, detaching and edits by the keyboard, but not of
 * setString.
 */
#include "engine/ui/TextField.h"

#include <algorithm>

#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/Touch.h"
#include "engine/text/OneLineFit.h"
#include "engine/ui/TextInput.h"

namespace engine {

namespace {

// Byte length of the first `count` code points of `text` (all of it when it has fewer).
std::size_t prefixBytes(const std::string& text, std::size_t count) {
    // Bytes of the form 10xxxxxx continue a code point, so each step takes one lead byte and the
    // continuation bytes after it. For the bytes 61 C3 A9 (an a and an accented e), a count of 1
    // gives 1 and a count of 2 gives 3, so a cut does not split a character.
    std::size_t bytes = 0;
    for (std::size_t seen = 0; bytes < text.size() && seen < count; ++seen) {
        ++bytes;
        while (bytes < text.size() && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) ++bytes;
    }
    return bytes;
}

std::size_t codePoints(const std::string& text) {
    std::size_t count = 0;
    // Counts the bytes that are not continuations: 61 C3 A9 gives 2.
    for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

}  // namespace

TextField* TextField::create() {
    auto* field = new TextField();
    field->init();
    field->autorelease();
    return field;
}

TextField* TextField::create(const std::string& placeholder, const std::string& fontName, float fontSize) {
    TextField* field = create();
    field->_placeholder = placeholder;
    field->_fontName = fontName;
    // Goes last: it picks the font from _fontName and refreshes the label with the placeholder.
    field->setFontSize(fontSize);
    return field;
}

bool TextField::init() {
    if (!Widget::init()) return false;
    _label = retained(Label::create());
    Node::addChild(_label.get());
    setTouchEnabled(true);
    refreshLabel();
    return true;
}

TextField::~TextField() {
    // TextInput and the listeners, whose lambdas capture this, must let go before the field is
    // destroyed. No DetachWithIME event is sent from here.
    TextInput::getInstance()->detach(this);
    stopListeningForTheEndOfEditing();
}

void TextField::setString(const std::string& text) {
    _text =
        _maxLengthEnabled ? text.substr(0, prefixBytes(text, static_cast<std::size_t>(_maxLength))) : text;
    refreshLabel();
}

void TextField::setPlaceHolder(const std::string& text) {
    _placeholder = text;
    refreshLabel();
}

void TextField::setPlaceHolderColor(const Color4B& color) {
    _placeholderColor = color;
    refreshLabel();
}

void TextField::setTextColor(const Color4B& color) {
    _textColor = color;
    refreshLabel();
}

void TextField::setFontName(const std::string& name) {
    _fontName = name;
    setFontSize(_fontSize);
}

void TextField::setFontSize(float size) {
    _fontSize = size;
    if (!_fontName.empty() && FileUtils::getInstance()->isFileExist(_fontName)) {
        _label->setTTFConfig(TTFConfig(_fontName, size));
    } else {
        _label->setSystemFontName(_fontName);
        _label->setSystemFontSize(size);
    }
    refreshLabel();
}

void TextField::setMaxLengthEnabled(bool enabled) {
    _maxLengthEnabled = enabled;
    // Cuts the present text to the limit, for good: switching the limit off later does not bring
    // the rest back. The length starts at 0, so enabling the limit before setting a length empties
    // the text.
    setString(_text);
}

void TextField::setMaxLength(int length) {
    // A negative length would become a huge value in the unsigned casts, so it counts as 0.
    _maxLength = std::max(0, length);
    setString(_text);
}

void TextField::attachWithIME() {
    // A second attach would overwrite the listener pointers and leave the first pair registered.
    if (isAttached()) return;
    TextInput::getInstance()->attach(this);
    listenForTheEndOfEditing();
    // Sent last, so the callback finds the field attached and may detach it again.
    notify(TextFieldEvent::AttachWithIME);
}

void TextField::detachWithIME() {
    // Touch, Enter and onExit all end here; the test keeps a second one from sending the event
    // again.
    if (!isAttached()) return;
    TextInput::getInstance()->detach(this);
    stopListeningForTheEndOfEditing();
    notify(TextFieldEvent::DetachWithIME);
}

void TextField::listenForTheEndOfEditing() {
    // As a phone keyboard goes: a touch anywhere off the field, or its Done key (Enter on a
    // computer). Asked before any other listener, so that a button in front that swallows the
    // touch still sees the edit finished; the touch itself goes on to whatever it was for.
    _touchOutside = retained(EventListenerTouchOneByOne::create());
    _touchOutside->onTouchBegan = [this](Touch* touch, Event*) {
        if (!hitTest(touch->getLocation())) detachWithIME();
        return false;
    };
    _doneKey = retained(EventListenerKeyboard::create());
    _doneKey->onKeyPressed = [this](KeyCode key, Event*) {
        if (key == KeyCode::Enter) detachWithIME();
    };
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithFixedPriority(_touchOutside.get(), kEndOfEditingPriority);
    dispatcher->addEventListenerWithFixedPriority(_doneKey.get(), kEndOfEditingPriority);
}

void TextField::stopListeningForTheEndOfEditing() {
    // Unknown listeners are ignored: the director may have started over since.
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    // Either pointer may be null, as the destructor also runs this for a field that was not being
    // edited.
    if (_touchOutside) dispatcher->removeEventListener(_touchOutside.get());
    if (_doneKey) dispatcher->removeEventListener(_doneKey.get());
    _touchOutside.reset();
    _doneKey.reset();
}

void TextField::onExit() {
    // A field that leaves the screen (its dialog closed) ends its editing as if the keyboard had
    // gone: whoever keeps the text hears of it.
    detachWithIME();
    Widget::onExit();
}

// TextInput holds the only record of who has the keyboard, so no flag here can disagree with it.
bool TextField::isAttached() const { return TextInput::getInstance()->getAttachedField() == this; }

void TextField::insertText(const std::string& text) {
    std::string accepted = text;
    if (_maxLengthEnabled) {
        const std::size_t have = codePoints(_text);
        // Compares before subtracting because the values are unsigned and would wrap below zero.
        // With a limit of 5 and 3 characters present, room is 2, and typing abcd adds ab.
        const std::size_t room = have >= static_cast<std::size_t>(_maxLength) ? 0 : _maxLength - have;
        accepted = text.substr(0, prefixBytes(text, room));
    }
    // A full field takes nothing and sends no event.
    if (accepted.empty()) return;
    _text += accepted;
    refreshLabel();
    notify(TextFieldEvent::InsertText);
}

void TextField::deleteBackward() {
    if (_text.empty()) return;
    // Steps back from the last byte to the lead byte of its code point: for 61 C3 A9, end goes
    // from 2 to 1, and erasing from there leaves 61.
    std::size_t end = _text.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(_text[end]) & 0xC0) == 0x80) --end;
    _text.erase(end);
    refreshLabel();
    notify(TextFieldEvent::DeleteBackward);
}

void TextField::onTouchEnded(Touch* touch, Event* event) {
    // Only a finger lifted on the field attaches it; sliding off first does not.
    if (hitTest(touch->getLocation())) attachWithIME();
    Widget::onTouchEnded(touch, event);
}

void TextField::setDisplayWidth(float width) {
    _displayWidth = std::max(0.0f, width);
    refreshLabel();
}

void TextField::refreshLabel() {
    const bool empty = _text.empty();
    const std::string& shown = empty ? _placeholder : _text;
    if (_displayWidth > 0.0f) {
        // The label serves as the ruler: each candidate is set on it and measured in the current
        // font. The last candidate tried need not be the one chosen, so the result is set again.
        _label->setString(fitOneLine(shown, _displayWidth, [this](const std::string& candidate) {
            _label->setString(candidate);
            return _label->getContentSize().width;
        }));
    } else {
        _label->setString(shown);
    }
    _label->setTextColor(empty ? _placeholderColor : _textColor);
    // Must follow the final setString, since trying candidates changes the label's size too.
    if (isIgnoreContentAdaptWithSize()) Widget::setContentSize(_label->getContentSize());
    _label->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
}

void TextField::notify(TextFieldEvent event) {
    // Calls a copy, so a callback that replaces itself through addEventListener does not destroy
    // the function being run.
    if (auto callback = _callback) callback(this, event);
}

void TextField::copySpecialProperties(const Widget& model) {
    const auto& field = static_cast<const TextField&>(model);
    _placeholder = field._placeholder;
    _fontName = field._fontName;
    _displayWidth = field._displayWidth;
    _textColor = field._textColor;
    _placeholderColor = field._placeholderColor;
    _maxLengthEnabled = field._maxLengthEnabled;
    _maxLength = field._maxLength;
    // The fields above must be in place first: setFontSize reads the font name, and setString
    // applies the length limit. Both refresh the label with the copied colours and width.
    setFontSize(field._fontSize);
    setString(field._text);
}

}  // namespace engine
