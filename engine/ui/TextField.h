// An editable one-line text widget: a placeholder while empty, an optional length limit, and
// attach / detach events as it takes and gives up the keyboard (a tap on it attaches it).
#pragma once

#include <functional>
#include <string>

#include "engine/core/RefPtr.h"
#include "engine/event/EventListenerKeyboard.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/scene/Label.h"
#include "engine/ui/Widget.h"

namespace engine {

enum class TextFieldEvent { AttachWithIME, DetachWithIME, InsertText, DeleteBackward };

class TextField : public Widget {
public:
    using EventCallback = std::function<void(TextField* sender, TextFieldEvent event)>;

    // Autoreleased; touches on (a tap attaches the keyboard).
    static TextField* create();
    static TextField* create(const std::string& placeholder, const std::string& fontName, float fontSize);
    bool init() override;
    ~TextField() override;

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return _placeholder; }
    void setPlaceHolderColor(const Color4B& color);
    void setTextColor(const Color4B& color);
    void setFontName(const std::string& name);
    void setFontSize(float size);
    float getFontSize() const { return _fontSize; }

    // Limits the text to `length` characters (code points) when enabled.
    void setMaxLengthEnabled(bool enabled);
    bool isMaxLengthEnabled() const { return _maxLengthEnabled; }
    void setMaxLength(int length);
    int getMaxLength() const { return _maxLength; }

    // The text is shown on one line of at most `width` (cut with an ellipsis when longer; the
    // text itself stays whole); 0, the default, shows it as it is.
    void setDisplayWidth(float width);
    float getDisplayWidth() const { return _displayWidth; }

    // Takes the keyboard (AttachWithIME) or gives it up (DetachWithIME). While it has it, a touch
    // off the field, the Enter key, or the field leaving the scene gives it up.
    void attachWithIME();
    void detachWithIME();
    bool isAttached() const;

    void addEventListener(EventCallback callback) { _callback = std::move(callback); }

    // Typed text (cut at the length limit) and the erase key, from TextInput.
    void insertText(const std::string& text);
    void deleteBackward();

    void onTouchEnded(Touch* touch, Event* event) override;
    void onExit() override;
    Node* getVirtualRenderer() override { return _label.get(); }
    Size getVirtualRendererSize() const override { return _label->getContentSize(); }

protected:
    TextField() = default;
    Widget* createCloneInstance() const override { return TextField::create(); }
    void copySpecialProperties(const Widget& model) override;
    bool isCloneableChild(const Node* child) const override { return child != _label.get(); }

private:
    // Before every scene listener and every other fixed one the engine uses.
    static constexpr int kEndOfEditingPriority = -1000000;

    void listenForTheEndOfEditing();
    void stopListeningForTheEndOfEditing();
    void refreshLabel();
    void notify(TextFieldEvent event);

    RefPtr<Label> _label;
    std::string _text;
    std::string _placeholder;
    std::string _fontName;
    float _fontSize = 20.0f;
    Color4B _textColor{255, 255, 255, 255};
    Color4B _placeholderColor{166, 166, 166, 255};
    bool _maxLengthEnabled = false;
    int _maxLength = 0;
    float _displayWidth = 0.0f;
    EventCallback _callback;
    RefPtr<EventListenerTouchOneByOne> _touchOutside;
    RefPtr<EventListenerKeyboard> _doneKey;
};

}  // namespace engine
