// HTTP in the browser: emscripten_fetch, which the page's fetch() carries out. Nothing blocks:
// the page has one thread, so every answer comes back through the browser's event loop.
#include <emscripten/fetch.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/core/Log.h"
#include "engine/network/HttpTransfer.h"

namespace engine::http_transfer {
namespace {

// Everything an answer needs once start() has returned. It travels through the C callbacks as the
// raw pointer userData, so exactly one place must take it back: finish(), or the refusal branch of
// start().
struct Pending {
    std::string url;
    std::string tag;
    std::shared_ptr<const std::atomic<bool>> abort;
    Completion done;
};

// Takes ownership first, so the record is freed on both ways out. A 404 keeps its status and body
// but counts as failed, with the text "HTTP status 404"; status 0 means that no answer came.
void finish(emscripten_fetch_t* fetch, bool transferred) {
    std::unique_ptr<Pending> pending(static_cast<Pending*>(fetch->userData));
    HttpResponse response;
    response.url = pending->url;
    response.tag = pending->tag;
    response.statusCode = fetch->status;
    // Copied because the bytes belong to the fetch and go with it at the close below.
    if (fetch->data != nullptr && fetch->numBytes > 0) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(fetch->data);
        response.body.assign(bytes, bytes + fetch->numBytes);
    }
    response.succeeded = transferred && fetch->status >= 200 && fetch->status < 300;
    if (!response.succeeded) {
        response.errorText = fetch->status == 0 ? "no answer (offline, refused, blocked or timed out)"
                                                : "HTTP status " + std::to_string(fetch->status);
    }
    emscripten_fetch_close(fetch);
    // Read only now, so an abort set while the transfer ran still keeps the completion from being
    // called.
    if (*pending->abort) return;
    pending->done(std::move(response));
}

}  // namespace

void initialise() {}

HttpResponse perform(const HttpRequest& request, const std::atomic<bool>&) {
    // The page's single thread cannot wait for its own event loop.
    HttpResponse response;
    response.url = request.url;
    response.tag = request.tag;
    response.errorText = "blocking transfers are not possible in the browser";
    return response;
}

void start(const HttpRequest& request, std::shared_ptr<const std::atomic<bool>> abort, Completion done) {
    emscripten_fetch_attr_t attributes;
    emscripten_fetch_attr_init(&attributes);
    std::strcpy(attributes.requestMethod, "GET");
    attributes.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attributes.timeoutMSecs = static_cast<unsigned>(request.totalTimeout.count());
    attributes.onsuccess = [](emscripten_fetch_t* fetch) { finish(fetch, true); };
    attributes.onerror = [](emscripten_fetch_t* fetch) { finish(fetch, false); };
    // The flag and the completion are moved out of the parameters: from here on they can be
    // reached only through this record.
    attributes.userData = new Pending{request.url, request.tag, std::move(abort), std::move(done)};
    if (emscripten_fetch(&attributes, request.url.c_str()) == nullptr) {
        // Shared rather than unique, so that the closure below can be copied; the record goes with
        // its last copy.
        std::shared_ptr<Pending> pending(static_cast<Pending*>(attributes.userData));
        logWarning("HttpClient: the browser refused to fetch '%s'", request.url.c_str());
        // Answered like any failed transfer, in a later frame.
        Director::getInstance()->getScheduler()->performFunctionInMainThread([pending] {
            if (*pending->abort) return;
            HttpResponse response;
            response.url = pending->url;
            response.tag = pending->tag;
            response.errorText = "the browser refused the request";
            pending->done(std::move(response));
        });
    }
}

}  // namespace engine::http_transfer
