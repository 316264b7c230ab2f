#pragma once
// One message sent through an SMTP service with authentication. The
// connection is TLS from the first byte, with the server's certificate and
// host name checked against the system's trusted certificates; plain SMTP
// is allowed only to this machine's loopback address.
#include <QString>
#include <QStringList>

namespace zq::mail {

enum class Transport {
    ImplicitTls,    // the SMTP-over-TLS port (465)
    PlainLoopback,  // no TLS; refused unless the host is the loopback
};

struct SmtpServer {
    QString host;
    int port = 465;
    Transport transport = Transport::ImplicitTls;
    int connectTimeoutSeconds = 30;
    int stallTimeoutSeconds = 60;  // the transfer stops after this long without progress
};

// The account; the password is never logged nor put in a result.
struct SmtpLogin {
    QString user;
    QString password;
};

struct SmtpMessage {
    QString from;            // one address, "addr" or "Name <addr>"
    QString to;              // the To header: addresses separated by "," or ";"
    QStringList bcc;         // further recipients that no header names
    QString subject;
    QString body;
    bool html = false;
    QStringList attachments;  // paths of readable files
};

struct SmtpResult {
    bool ok = false;
    int code = 0;      // the server's reply code when it refused, else the transfer's error number
    QString message;   // what went wrong, without the password
};

// The addresses of a list: "A <a@x>; b@y, \"Wang, X\" <w@x>" gives a@x, b@y,
// w@x. False with the reason when a part holds no address.
bool parseAddresses(const QString& list, QStringList* addresses, QString* error = nullptr);

// "127.0.0.1", "::1" and "localhost".
bool isLoopbackHost(const QString& host);

// A header text as MIME encoded words when it is not plain ASCII.
QByteArray encodeHeaderText(const QString& text);

SmtpResult sendSmtp(const SmtpServer& server, const SmtpLogin& login, const SmtpMessage& message);

}  // namespace zq::mail
