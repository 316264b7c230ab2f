#include "platform/services/httpget.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace zq::services {

namespace {

size_t collect(char* data, size_t size, size_t count, void* out) {
    static_cast<QByteArray*>(out)->append(data, qsizetype(size * count));
    return size * count;
}

}  // namespace

HttpReply httpGet(const QUrl& url, int timeoutSeconds) {
    HttpReply r;
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty()) {
        r.error = QStringLiteral("not an http or https address");
        return r;
    }
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> c(curl_easy_init(), &curl_easy_cleanup);
    if (!c) {
        r.error = QStringLiteral("no transfer handle");
        return r;
    }
    const QByteArray address = url.toEncoded();
    curl_easy_setopt(c.get(), CURLOPT_URL, address.constData());
    curl_easy_setopt(c.get(), CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c.get(), CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(c.get(), CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(c.get(), CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c.get(), CURLOPT_TIMEOUT, long(timeoutSeconds));
    curl_easy_setopt(c.get(), CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c.get(), CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c.get(), CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(c.get(), CURLOPT_WRITEDATA, &r.body);
    const CURLcode code = curl_easy_perform(c.get());
    if (code != CURLE_OK) {
        // curl's own text for the code names no address.
        r.error = QString::fromUtf8(curl_easy_strerror(code));
        return r;
    }
    long status = 0;
    curl_easy_getinfo(c.get(), CURLINFO_RESPONSE_CODE, &status);
    r.status = int(status);
    r.ok = status > 0 && status < 400;
    if (!r.ok) r.error = QStringLiteral("HTTP status %1").arg(status);
    return r;
}

}  // namespace zq::services
