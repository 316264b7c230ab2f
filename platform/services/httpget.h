#pragma once
// One HTTP or HTTPS GET request, for the gateways the system hands a
// request to. Certificates are checked for HTTPS; redirects are not
// followed. The address is never logged nor put in a result, since its
// query may carry an account.
#include <QByteArray>
#include <QString>
#include <QUrl>

namespace zq::services {

struct HttpReply {
    bool ok = false;    // a reply with a status below 400 came back
    int status = 0;     // the HTTP status, 0 when none came
    QByteArray body;
    QString error;      // why not, without the address
};

HttpReply httpGet(const QUrl& url, int timeoutSeconds = 30);

}  // namespace zq::services
