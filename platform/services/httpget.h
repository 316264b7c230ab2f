#pragma once
// One HTTP or HTTPS GET request, for the gateways the system hands a
// request to. Certificates are checked for HTTPS; redirects are not
// followed. The address is never logged nor put in a result, since its
// query may carry an account. The call blocks: run it off the main thread.
#include <QByteArray>
#include <QString>
#include <QUrl>

#include <atomic>

namespace zq::services {

struct HttpReply {
    bool ok = false;    // a reply with a status below 400 came back
    int status = 0;     // the HTTP status, 0 when none came
    QByteArray body;    // at most HttpLimits::maxBody bytes
    QString error;      // why not, without the address
    bool timedOut = false;   // no whole reply within the time-out
    bool cancelled = false;  // stopped through HttpLimits::stop
    bool capped = false;     // the body was longer: the rest was not read
};

struct HttpLimits {
    int timeoutSeconds = 30;           // for the whole request
    qsizetype maxBody = 64 * 1024;     // bytes of the body kept; the transfer ends there
    const std::atomic<bool>* stop = nullptr;  // set from another thread: the request ends within 0.1 s
};

HttpReply httpGet(const QUrl& url, const HttpLimits& limits = {});

}  // namespace zq::services
