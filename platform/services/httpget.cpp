/*
 * Makes one blocking GET with libcurl and gathers the outcome in the reply. After the address
 * check, a multi handle drives the single transfer in short steps, while the write callback
 * appends to the reply's body through the sink. The outcome is then sorted in a fixed order:
 * cancelled, fault of the multi interface, transfer error, HTTP status. Body bytes that arrived
 * before a failure stay in the reply.
 */
#include "platform/services/httpget.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace zq::services {

namespace {

struct Sink {
    QByteArray* body;
    qsizetype max;
    bool capped = false;
};

// Returning fewer bytes than offered makes curl end the transfer with CURLE_WRITE_ERROR, and
// capped records that the limit was the cause. With max 65536 and 65000 bytes held, a block of
// 1000 finds room for 536, which are kept. A body that exactly fills the limit is not capped.
size_t collect(char* data, size_t size, size_t count, void* out) {
    auto* sink = static_cast<Sink*>(out);
    const qsizetype n = qsizetype(size * count), room = sink->max - sink->body->size();
    if (n > room) {
        // Keep what fits; a short count ends the transfer.
        sink->body->append(data, std::max<qsizetype>(room, 0));
        sink->capped = true;
        return 0;
    }
    sink->body->append(data, n);
    return size * count;
}

bool stopped(const HttpLimits& limits) { return limits.stop && limits.stop->load(); }

}  // namespace

HttpReply httpGet(const QUrl& url, const HttpLimits& limits) {
    HttpReply r;
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty()) {
        r.error = QStringLiteral("not an http or https address");
        return r;
    }
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> c(curl_easy_init(), &curl_easy_cleanup);
    // Declared after c, so it is destroyed before the easy handle.
    std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> m(curl_multi_init(), &curl_multi_cleanup);
    if (!c || !m) {
        r.error = QStringLiteral("no transfer handle");
        return r;
    }
    Sink sink{&r.body, limits.maxBody};
    const QByteArray address = url.toEncoded();
    curl_easy_setopt(c.get(), CURLOPT_URL, address.constData());
    curl_easy_setopt(c.get(), CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c.get(), CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(c.get(), CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(c.get(), CURLOPT_FOLLOWLOCATION, 0L);
    // curl takes 0 as no time-out at all, hence the minimum of 1.
    curl_easy_setopt(c.get(), CURLOPT_TIMEOUT, long(std::max(1, limits.timeoutSeconds)));
    curl_easy_setopt(c.get(), CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c.get(), CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c.get(), CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(c.get(), CURLOPT_WRITEDATA, &sink);
    curl_multi_add_handle(m.get(), c.get());
    // Driven here rather than by curl_easy_perform, so a stop is seen at once.
    CURLcode code = CURLE_OK;
    for (int running = 1; running;) {
        if (stopped(limits)) {
            r.cancelled = true;
            break;
        }
        if (const CURLMcode mc = curl_multi_perform(m.get(), &running); mc != CURLM_OK) {
            r.error = QString::fromUtf8(curl_multi_strerror(mc));
            break;
        }
        // Sleeps until there is network activity, 100 ms at most, which bounds how late a stop is
        // noticed.
        if (running) curl_multi_poll(m.get(), nullptr, 0, 100, nullptr);
    }
    int left = 0;
    // The transfer's own result arrives through this queue; curl_multi_perform reports only faults
    // of the multi interface.
    while (CURLMsg* msg = curl_multi_info_read(m.get(), &left))
        if (msg->msg == CURLMSG_DONE) code = msg->data.result;
    curl_multi_remove_handle(m.get(), c.get());
    r.capped = sink.capped;
    if (r.cancelled) {
        r.error = QStringLiteral("cancelled");
        return r;
    }
    if (!r.error.isEmpty()) return r;
    // A transfer cut short by the cap goes on to the status check like a whole reply.
    if (code != CURLE_OK && !(code == CURLE_WRITE_ERROR && sink.capped)) {
        r.timedOut = code == CURLE_OPERATION_TIMEDOUT;
        // curl's own text for the code names no address.
        r.error = QString::fromUtf8(curl_easy_strerror(code));
        return r;
    }
    long status = 0;
    curl_easy_getinfo(c.get(), CURLINFO_RESPONSE_CODE, &status);
    r.status = int(status);
    // A redirect such as 302 counts as ok, as it lies below 400 and is not followed.
    r.ok = status > 0 && status < 400;
    if (!r.ok) r.error = QStringLiteral("HTTP status %1").arg(status);
    return r;
}

}  // namespace zq::services
