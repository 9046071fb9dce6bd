/*
 * Carries out one blocking GET with libcurl and turns the outcome into an HttpResponse. perform
 * sets up a handle of its own for each request and curl then calls back on the same thread:
 * receive collects the body and enforces the size limit, progress watches the abort flag. Both
 * reach the request's state through a Transfer on perform's stack. initialise has to run before
 * the first transfer.
 */
#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <string>

#include "engine/network/HttpTransfer.h"

namespace engine::http_transfer {
namespace {

// What the callbacks share with perform. The pointers are borrowed and need to hold only while
// curl_easy_perform runs.
struct Transfer {
    HttpResponse* response;
    const std::atomic<bool>* abort;
    std::size_t maxBodyBytes;
    // Tells a refusal by receive from other write errors, which curl reports with the same code.
    bool tooLarge = false;
};

// Curl hands over the body already unpacked (gzip, deflate), piece by piece: counting here stops
// a packed bomb as soon as it passes the limit, before it takes the memory.
std::size_t receive(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    // The body never grows past the limit, so the subtraction cannot wrap, whereas adding the
    // sizes might. With a limit of 100 and 90 bytes held, 10 more are taken and 11 are refused.
    if (bytes > transfer.maxBodyBytes - transfer.response->body.size()) {
        transfer.tooLarge = true;
        return 0;  // makes curl stop with a write error
    }
    transfer.response->body.insert(transfer.response->body.end(), data, data + bytes);
    return bytes;
}

int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // Any value but 0 makes curl give up the transfer.
    return static_cast<Transfer*>(user)->abort->load() ? 1 : 0;
}

struct EasyCleanup {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

}  // namespace

void initialise() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpResponse perform(const HttpRequest& request, const std::atomic<bool>& abort) {
    HttpResponse response;
    response.url = request.url;
    response.tag = request.tag;

    std::unique_ptr<CURL, EasyCleanup> curl(curl_easy_init());
    if (!curl) {
        response.errorText = "the HTTP library could not start a transfer";
        return response;
    }
    Transfer transfer{&response, &abort, request.maxBodyBytes};
    // Starts empty, so that the code below can tell whether curl wrote a message.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    // Signals and threads do not mix: time-outs must not use SIGALRM.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    // Redirects are followed, but the response keeps the URL that was asked for.
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeout.count()));
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(request.totalTimeout.count()));
    curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");
    // An announced length past the limit fails before any of the body is read.
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBodyBytes));
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, receive);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    // Curl calls the progress function only with this switched off; without it the abort flag
    // would go unseen.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);

    const CURLcode code = curl_easy_perform(handle);
    long status = 0;
    // Asked for after failures too: a transfer that broke off midway still reports its status, and
    // with no answer it stays 0.
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    response.statusCode = status;

    if (code != CURLE_OK) {
        // Checked first, since a cancelled transfer also ends with an error code. A transfer that
        // completed before the flag was noticed still counts as complete.
        if (abort.load()) {
            response.errorText = "cancelled";
        } else if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            response.errorText = "the answer is larger than the client accepts";
        } else {
            response.errorText = errorBuffer[0] != '\0' ? errorBuffer : curl_easy_strerror(code);
        }
        return response;
    }
    // Curl treats an answer such as 404 as a completed transfer, so the status is judged here; the
    // body stays in the response.
    if (status < 200 || status > 299) {
        response.errorText = "HTTP status " + std::to_string(status);
        return response;
    }
    response.succeeded = true;
    return response;
}

}  // namespace engine::http_transfer
