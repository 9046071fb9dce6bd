/*
 * Packs a key and four translated texts into a JSON string and hands it to the platform side; the
 * key goes untranslated, because it names the event that brings the answer.
 */
#include "game/ui/NativeConfirm.h"

#include "game/base/SdkBridge.h"
#include "game/data/I18N.h"
#include "game/data/SimpleJsonObject.h"

namespace native_confirm {

void ask(const std::string& key, const TextKeys& texts) {
    // The platform side reads the members in this order.
    SimpleJsonObject request;
    request.addKeyValue("key", key);
    request.addKeyValue("title", I18N::getString(texts.title));
    request.addKeyValue("msg", I18N::getString(texts.message));
    request.addKeyValue("cancel", I18N::getString(texts.cancel));
    request.addKeyValue("confirm", I18N::getString(texts.confirm));
    SDK_Call("comfirmDialog", request.getString());
}

}  // namespace native_confirm
